#pragma once
// Which of the players on the bus is the system's now-playing application: the one whose status most
// recently became "Playing"; when none has, the one that changed last.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct PlayerMarks {
    QString name;
    std::optional<quint64> becamePlaying;  // order number of its last change into "Playing"
    quint64 changed = 0;                   // order number of its last change of any kind
};

namespace NowPlayingChoice {

std::optional<QString> nowPlaying(const std::vector<PlayerMarks>& players);

// For a single reading without history: the first player that plays, else the first that is paused,
// else the first at all, in the order given (name, "PlaybackStatus").
std::optional<QString> atOnce(const std::vector<std::pair<QString, QString>>& players);

}  // namespace NowPlayingChoice
