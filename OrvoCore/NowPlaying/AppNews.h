#pragma once
// What the now-playing helper last told about an application that is not a browser: its item, whether
// it plays, and where it was at a moment, so the position can be projected to any later time.

#include "Date.h"

#include <QString>

#include <optional>

struct AppNews {
    QString bundleID;
    std::optional<QString> title;
    bool isPlaying = false;
    std::optional<double> elapsed;  // seconds into the item at `date`
    std::optional<Date> date;

    // Seconds into the item at `at`; nothing without both a position and its time. A clock that runs
    // behind the report's time projects no further than the report.
    std::optional<double> position(Date at) const;

    bool operator==(const AppNews&) const = default;
};

namespace NowPlayingDates {
// An ISO 8601 date-time with a time-zone designator ("2025-03-01T12:00:05Z", also with fractional
// seconds or an offset such as "+01:00"); nothing for anything else, a bare date or local time included.
std::optional<Date> parse(const QString& text);
}  // namespace NowPlayingDates
