#pragma once
// The times and texts of a progress bar: the seconds at a point of the bar, the song's span for
// self-updating count-downs, the seconds left, and the position as it is spoken.

#include "Date.h"
#include "Player/PlayerState.h"

#include <QString>

#include <optional>

struct DateRange {
    Date start;
    Date end;
    bool operator==(const DateRange&) const = default;
};

namespace Progress {

// The song's seconds at a fraction of the bar (the fraction kept within 0 … 1).
double seconds(const TrackProgress& progress, double at);

// From the song's start to its end (whole seconds of duration); nothing for a duration that is
// negative or not a number, which gives no range.
std::optional<DateRange> interval(const TrackProgress& progress);

// Whole seconds left after `after` seconds played; never negative.
qint64 secondsLeft(const TrackProgress& progress, double after);

// "1:05 of 3:30": the position projected to `at`, then the duration.
QString spokenPosition(const TrackProgress& progress, Date at, bool isPlaying);

// "m:ss", or "h:mm:ss" from an hour on; kept within 0 … 99:59:59.
QString clockText(double seconds);

}  // namespace Progress

namespace Seek {

// The state a widget shows right after a seek press: the position moved to the fraction, now.
// A state without a usable progress is returned unchanged.
PlayerState seeking(const PlayerState& state, double to, Date now);

}  // namespace Seek
