/*
 * Picks one player by comparing order numbers, or by status and list position when there is no
 * history.
 */
#include "NowPlayingChoice.h"

namespace NowPlayingChoice {

std::optional<QString> nowPlaying(const std::vector<PlayerMarks>& players)
{
    const PlayerMarks* byPlaying = nullptr;
    const PlayerMarks* byChange = nullptr;
    for (const PlayerMarks& p : players) {
        // With A at becamePlaying 3, changed 9 and B at becamePlaying 7, changed 7, B wins: the
        // later change of A counts only when nobody has a becamePlaying.
        if (p.becamePlaying && (!byPlaying || *p.becamePlaying > *byPlaying->becamePlaying)) byPlaying = &p;
        if (!byChange || p.changed > byChange->changed) byChange = &p;
    }
    if (byPlaying) return byPlaying->name;
    if (byChange) return byChange->name;
    return std::nullopt;
}

std::optional<QString> atOnce(const std::vector<std::pair<QString, QString>>& players)
{
    for (const char* wanted : {"Playing", "Paused"})
        for (const auto& [name, status] : players)
            if (status == QLatin1StringView(wanted)) return name;
    if (!players.empty()) return players.front().first;
    return std::nullopt;
}

}  // namespace NowPlayingChoice
