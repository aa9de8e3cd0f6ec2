#pragma once
// The script texts sent to Spotify and Apple Music: the reading bodies, the transport bodies and the
// envelope every one of them travels in.

#include "Commands/PlaybackCommand.h"
#include "Player/MusicPlayer.h"

#include <QString>

#include <optional>

namespace PlayerScripts {

// Reading and transport wait 2 seconds; the permission follow-up 5.
inline constexpr int readTimeout = 2;
inline constexpr int permissionTimeout = 5;

// "with timeout of N seconds", "tell application id" and the player's bundle identifier, the body,
// "end tell", "end timeout", joined by line feeds. Nothing for YouTube Music, which has no application.
std::optional<QString> source(MusicPlayer player, const QString& body, int timeoutSeconds);

// Reading bodies (Spotify and Apple Music).
QString currentTrackBody(MusicPlayer player);       // 6 items for Spotify, 7 for Apple Music
QString modesBody(MusicPlayer player);              // shuffling, repeating
QString progressBody(MusicPlayer player);           // identifier, duration, position
QString modesAndProgressBody(MusicPlayer player);   // the two above in one list
QString positionBody(MusicPlayer player);           // identifier, position
QString storeCheckBody();                           // Apple Music: identifier and cloud status
QString artworkBody(MusicPlayer player);            // Spotify: identifier and cover address; Apple Music: identifier and picture
inline QString playerStateBody() { return QStringLiteral("player state"); }
inline QString playerStateTextBody() { return QStringLiteral("player state as string"); }
inline QString playBody() { return QStringLiteral("play"); }

// The transport body of a command; `seekForward` and `seekBack` have none (they become seeks first),
// and neither has a seek to a fraction that is not a finite number.
std::optional<QString> commandBody(MusicPlayer player, const PlaybackCommand& command);

// A seek fraction in script form: three decimals, halves away from zero, always with a decimal
// point ("0.5", "1.0", "0.333"). Nothing for a value that is not finite.
std::optional<QString> fractionText(double fraction);

}  // namespace PlayerScripts
