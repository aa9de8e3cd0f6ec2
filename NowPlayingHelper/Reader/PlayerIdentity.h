#pragma once
// Which application a media player on the bus is, told by the identifier the main program knows it
// by: Spotify and the browsers built on Chromium by their usual identifiers (so a browser is seen as
// one), any other player by its media-player name.

#include <QString>
#include <QStringList>

#include <functional>

namespace PlayerIdentity {

inline QString namePrefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }

// "org.mpris.MediaPlayer2.chromium.instance123" → "chromium"; empty for a name without the prefix.
QString applicationName(const QString& busName);

// A browser's session by the rule the YouTube Music reader finds sessions by (BrowserSessions, with
// the owner's executable names asked only when that rule needs them); Spotify from its desktop entry
// or its bus name; any other player as the desktop's music player ("com.apple.Music"), except a
// mirror of another player, which keeps its bus name.
QString bundleIdentifier(const QString& busName, const QString& desktopEntry = QString(),
                         const std::function<QStringList()>& processNames = {});

}  // namespace PlayerIdentity
