#pragma once
// Which media player on the session bus is the desktop's own music player: the one the program follows
// in the place of the platform's built-in player (known by its bundle identifier, "com.apple.Music").
// Any player that is neither Spotify nor a browser's media session (the shared browser rule) can be it;
// among several the choice is made here once, so that the main program and the now-playing helper
// always take the same one.

#include "BrowserSessions.h"

#include <QString>

#include <optional>
#include <vector>

namespace DesktopPlayers {

// The identifier the program knows the desktop's music player by.
inline QString bundleID() { return QStringLiteral("com.apple.Music"); }

bool isSpotify(const BrowserSessions::Session& session);
// A name that only mirrors another player's (playerctld's), so the player would be seen twice.
bool isMirror(const QString& busName);
// Neither Spotify, nor a mirror, nor a browser's media session.
bool isDesktopPlayer(const BrowserSessions::Session& session);

// What the chooser knows of one desktop player.
struct Candidate {
    QString busName;
    bool playing = false;
    quint64 becamePlaying = 0;  // order number of its last change into playing; 0 when never seen
    quint64 changed = 0;        // order number of its last change of state
};

// The player to follow: the current one while it plays (a second player starting does not take the
// record away); else the playing one whose state changed last; else the current one while it is on
// the bus; else the one whose state changed last. Nothing without candidates. Ties go to the first.
std::optional<QString> choose(const std::vector<Candidate>& candidates, const std::optional<QString>& current);

}  // namespace DesktopPlayers
