#pragma once
// Which application a media player on the bus is, told by the identifier the main program knows it
// by: Spotify and the Chromium browsers by their usual identifiers (so a browser is seen as one), any
// other player by its media-player name.

#include <QString>

namespace PlayerIdentity {

inline QString namePrefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }

// "org.mpris.MediaPlayer2.chromium.instance123" → "chromium"; empty for a name without the prefix.
QString applicationName(const QString& busName);

// From the player's desktop entry (preferred: browsers built on Chromium share one player name) or
// its bus name.
QString bundleIdentifier(const QString& busName, const QString& desktopEntry = QString());

}  // namespace PlayerIdentity
