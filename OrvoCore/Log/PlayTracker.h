#pragma once
// Decides when the track that is playing counts as a play of its album: adds up the time actually
// heard, tells seeks and pauses from listening, notices a track that starts over, and reports each
// listen once. Only `lastCounted` outlives the process (through the listening log).

#include "Date.h"
#include "Log/ListeningLog.h"

#include <QString>

#include <optional>

class PlayerState;

struct PlayTracker {
    // A track of this length or shorter never counts.
    static constexpr double shortestCountable = 30;
    static constexpr double shareToHear = 0.5;
    static constexpr double mostToHear = 240;
    // A move forward this much beyond the time that passed is a seek.
    static constexpr double seekTolerance = 3;
    static constexpr double startOverFrom = 0.9;
    static constexpr double startOverTo = 0.1;
    // finish() ignores a moment this long after the track would have ended.
    static constexpr double endGrace = 30;

    std::optional<QString> trackID;
    std::optional<CountedPlay> lastCounted;
    bool counted = false;
    std::optional<double> lastPosition;
    std::optional<Date> lastReport;
    bool lastPlaying = false;
    double listened = 0;

    PlayTracker() = default;
    explicit PlayTracker(std::optional<CountedPlay> resuming) : lastCounted(std::move(resuming)) {}

    bool operator==(const PlayTracker&) const = default;

    // Feeds one reading; true exactly when this reading makes the current listen count.
    bool update(const QString& trackID, double duration, double position, bool isPlaying, Date at);

    // Carries the state's last reading forward to `at`; true when its track counts by then.
    bool finish(const PlayerState& state, Date at);
};
