/*
 * Sorts the desktop's own players from the other sessions, then picks the one to follow. The tests
 * work on names and the choice on order numbers, so nothing here keeps state between calls; the
 * caller passes the current player back in each time.
 */
#include "DesktopPlayers.h"

#include <QStringList>

namespace DesktopPlayers {

namespace {

const Candidate* find(const std::vector<Candidate>& candidates, const QString& name)
{
    for (const Candidate& c : candidates)
        if (c.busName == name) return &c;
    return nullptr;
}

}  // namespace

bool isSpotify(const BrowserSessions::Session& session)
{
    static const QStringList entries{QStringLiteral("spotify"), QStringLiteral("com.spotify.client"),
                                     QStringLiteral("spotify_spotify")};
    if (entries.contains(BrowserSessions::entryName(session.desktopEntry))) return true;
    return BrowserSessions::applicationName(session.busName) == QLatin1StringView("spotify");
}

bool isMirror(const QString& busName) { return BrowserSessions::applicationName(busName) == QLatin1StringView("playerctld"); }

bool isDesktopPlayer(const BrowserSessions::Session& session)
{
    if (BrowserSessions::applicationName(session.busName).isEmpty()) return false;
    // These two tests need names alone; browserOf comes last because it may have to ask for the
    // owner's process.
    if (isSpotify(session) || isMirror(session.busName)) return false;
    return !BrowserSessions::browserOf(session).has_value();
}

std::optional<QString> choose(const std::vector<Candidate>& candidates, const std::optional<QString>& current)
{
    const Candidate* now = current ? find(candidates, *current) : nullptr;
    if (now && now->playing) return now->busName;
    const Candidate* best = nullptr;
    // The strict comparison leaves a tie with the earlier candidate. With playing candidates at 3,
    // 5 and 5, the second is taken; a paused one is skipped even at 9.
    for (const Candidate& c : candidates)
        if (c.playing && (!best || c.becamePlaying > best->becamePlaying)) best = &c;
    if (best) return best->busName;
    if (now) return now->busName;
    for (const Candidate& c : candidates)
        if (!best || c.changed > best->changed) best = &c;
    if (best) return best->busName;
    return std::nullopt;
}

}  // namespace DesktopPlayers
