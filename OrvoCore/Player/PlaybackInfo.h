#pragma once
// One reading of a player: what plays and whether it plays. Lives in memory only.

#include <QString>

#include <optional>

struct PlaybackInfo {
    enum class Status { playing, paused, stopped };

    Status status = Status::stopped;
    std::optional<QString> trackID;
    QString title;
    QString artist;
    std::optional<QString> album;          // absent when not reported or empty
    std::optional<qint64> trackNumber;     // absent when not reported or 0
    std::optional<QString> station;        // the radio station of an Apple Music stream

    // The reading of a player that plays nothing.
    static PlaybackInfo stopped() { return PlaybackInfo{}; }

    bool operator==(const PlaybackInfo&) const = default;
};
