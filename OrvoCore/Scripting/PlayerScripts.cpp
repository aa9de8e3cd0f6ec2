/*
 * Writes the AppleScript bodies sent to Spotify and Apple Music, and wraps them in an envelope
 * with bundle identifier and timeout. The bodies that read values return lists whose order
 * PlayerReaders relies on by index. LinuxScripting calls the same functions to recognise a script
 * by comparing whole texts, so equal input has to give equal text each time.
 */
#include "Scripting/PlayerScripts.h"

#include "AppleScriptText.h"

#include <cmath>

namespace PlayerScripts {

namespace {

bool isAppleMusic(MusicPlayer player) { return player == MusicPlayer::appleMusic; }

QString idExpression(MusicPlayer player)
{
    return isAppleMusic(player) ? QStringLiteral("persistent ID of current track") : QStringLiteral("id of current track");
}

QString modesExpression(MusicPlayer player)
{
    return isAppleMusic(player) ? QStringLiteral("shuffle enabled, song repeat is not off") : QStringLiteral("shuffling, repeating");
}

// Both tails close the brace that the calling body opens, and both follow directly after the track
// identifier.
const QString kDurationAndPositionTail = QStringLiteral(", duration of current track, player position}");
const QString kPositionTail = QStringLiteral(", player position}");

}  // namespace

// A player without a bundle identifier has no application to address and so gets no script.
std::optional<QString> source(MusicPlayer player, const QString& body, int timeoutSeconds)
{
    const auto id = bundleID(player);
    if (!id) return std::nullopt;
    return AppleScriptText::enveloped(*id, timeoutSeconds, body);
}

QString currentTrackBody(MusicPlayer player)
{
    QString body = QStringLiteral("{player state as string, name of current track, artist of current track, ") + idExpression(player) +
                   QStringLiteral(", ") + QStringLiteral("album of current track, track number of current track");
    // Added last, so the first six items keep the same positions for both players.
    if (isAppleMusic(player)) body += QStringLiteral(", current stream title");
    return body + QStringLiteral("}");
}

QString modesBody(MusicPlayer player) { return QStringLiteral("{") + modesExpression(player) + QStringLiteral("}"); }

QString progressBody(MusicPlayer player) { return QStringLiteral("{") + idExpression(player) + kDurationAndPositionTail; }

QString modesAndProgressBody(MusicPlayer player)
{
    return QStringLiteral("{") + modesExpression(player) + QStringLiteral(", ") + idExpression(player) + kDurationAndPositionTail;
}

QString positionBody(MusicPlayer player) { return QStringLiteral("{") + idExpression(player) + kPositionTail; }

QString storeCheckBody() { return QStringLiteral("{persistent ID of current track, cloud status of current track as string}"); }

// For Apple Music the list has one item when the track has no artwork and two otherwise, so the
// count tells the cases apart.
QString artworkBody(MusicPlayer player)
{
    if (isAppleMusic(player))
        return QStringLiteral("set t to current track\n"
                              "if (count of artworks of t) is 0 then return {persistent ID of t}\n"
                              "return {persistent ID of t, raw data of artwork 1 of t}");
    return QStringLiteral("{id of current track, artwork url of current track}");
}

// Rounds to three decimals and keeps at least one: 0.12345 gives "0.123", 0.5 gives "0.5" and 1
// gives "1.0". LinuxScripting's seek pattern needs that decimal point with a digit after it. NaN
// and infinity give nothing.
std::optional<QString> fractionText(double fraction)
{
    if (!std::isfinite(fraction)) return std::nullopt;
    double rounded = std::round(fraction * 1000) / 1000;
    // An input of -0.0001 rounds to negative zero, which compares equal to 0 and is replaced by
    // positive zero.
    if (rounded == 0) rounded = 0;  // no "-0.0"
    // With three decimals at most, the fixed form trimmed of trailing zeros is the shortest one.
    QString text = QString::number(rounded, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1StringView(".0"))) text.chop(1);
    return text;
}

std::optional<QString> commandBody(MusicPlayer player, const PlaybackCommand& command)
{
    using Kind = PlaybackCommand::Kind;
    const bool music = isAppleMusic(player);
    switch (command.kind()) {
    case Kind::playPause: return QStringLiteral("playpause");
    case Kind::next: return QStringLiteral("next track");
    case Kind::previous: return QStringLiteral("previous track");
    case Kind::toggleShuffle:
        return music ? QStringLiteral("set shuffle enabled to not shuffle enabled") : QStringLiteral("set shuffling to not shuffling");
    case Kind::toggleRepeat:
        return music ? QStringLiteral("if song repeat is off then\nset song repeat to all\nelse\nset song repeat to off\nend if")
                     : QStringLiteral("set repeating to not repeating");
    // At fraction 0.25 a Spotify track of 200000 ms gives 200000 / 1000 * 0.25 = 50 seconds. The
    // fraction must stay at the very end, where LinuxScripting reads it back.
    case Kind::seek: {
        const auto f = fractionText(command.fraction());
        if (!f) return std::nullopt;
        // Spotify counts the duration in milliseconds, Apple Music in seconds.
        return (music ? QStringLiteral("set player position to (duration of current track) * ")
                      : QStringLiteral("set player position to (duration of current track) / 1000 * ")) +
               *f;
    }
    // These kinds have no script text, so callers must handle an empty result.
    case Kind::seekForward:
    case Kind::seekBack: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace PlayerScripts
