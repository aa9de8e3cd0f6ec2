/*
 * Reads track, modes, progress and position from a player and checks the results before they
 * become typed values. For Spotify and Apple Music, a body from PlayerScripts is run and gives a
 * list whose items are taken by position, counted from 1; the order of that body and the indexes
 * here must agree. YouTube Music takes its values from the browser tab reading instead. A closed
 * player, a failed script or a list of the wrong length gives an empty result.
 */
#include "Scripting/PlayerReaders.h"

#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptRunner.h"
#include "Scripting/ScriptingEnvironment.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>

namespace MusicPlayerScripting {

namespace {

using Failure = BrowserTabBridge::Failure;

bool runs(MusicPlayer player) { return isRunning(player, *scriptingEnvironment().workspace); }

// The list a reading script gave, when it has exactly `count` items.
std::optional<ScriptValue> items(MusicPlayer player, const QString& body, int count)
{
    // Checked before any script is sent, so reading does not address a closed player.
    if (!runs(player)) return std::nullopt;
    auto result = runScript(player, body, PlayerScripts::readTimeout);
    // The exact count guards the fixed indexes used by the callers: a shorter or longer list is
    // dropped whole instead of being read with shifted fields.
    if (!result || result->numberOfItems() != count) return std::nullopt;
    return *result;
}

// A missing item and one without a string value both become an empty string, so callers cannot
// tell them from real empty text.
QString text(const ScriptValue& list, int index)
{
    const auto item = list.item(index);
    return item ? item->stringValue().value_or(QString()) : QString();
}

bool truth(const ScriptValue& list, int index)
{
    const auto item = list.item(index);
    return item && item->booleanValue().value_or(false);
}

std::optional<QString> identifier(MusicPlayer player, const ScriptValue& list, int index)
{
    const auto item = list.item(index);
    const auto value = item ? item->stringValue() : std::nullopt;
    // A missing value goes in as an invalid QVariant, leaving it to normalizedTrackID to decide
    // what counts as no identifier.
    return normalizedTrackID(player, value ? QVariant(*value) : QVariant());
}

// Spotify counts the duration in milliseconds, Apple Music in seconds.
std::optional<PlaybackProgress> progressFrom(MusicPlayer player, const ScriptValue& list, int first)
{
    const auto durationItem = list.item(first + 1);
    const auto duration = durationItem ? durationItem->doubleValue() : std::nullopt;
    // A duration that is missing, infinite, NaN, zero or negative voids the whole progress, which
    // keeps the stored duration positive.
    if (!duration || !std::isfinite(*duration) || *duration <= 0) return std::nullopt;
    PlaybackProgress p;
    p.trackID = identifier(player, list, first);
    // A Spotify duration of 215000 becomes 215 seconds.
    p.duration = player == MusicPlayer::spotify ? *duration / 1000 : *duration;
    const auto positionItem = list.item(first + 2);
    const auto position = positionItem ? positionItem->doubleValue() : std::nullopt;
    // An unreadable position does not void the progress; it counts as the start of the track.
    p.position = position && std::isfinite(*position) ? *position : 0;
    return p;
}

}  // namespace

// Splits at the first separator only: "Artist - Song - Live" gives the artist "Artist" and the
// title "Song - Live". The hyphen or en dash needs a space on both sides, so "Jay-Z" alone does
// not split. If either half is empty after trimming, the reading stays as it was.
PlaybackInfo applyingStreamTitle(PlaybackInfo reading, const QString& streamTitle)
{
    static const QRegularExpression separator(QStringLiteral(" [-\u2013] "));
    static const QRegularExpression edges(QStringLiteral("\\A[ \\t]+|[ \\t]+\\z"));
    const QRegularExpressionMatch m = separator.match(streamTitle);
    if (!m.hasMatch()) return reading;
    QString artist = streamTitle.left(m.capturedStart()), title = streamTitle.mid(m.capturedEnd());
    artist.remove(edges);
    title.remove(edges);
    if (artist.isEmpty() || title.isEmpty()) return reading;
    // The station's name is still in the title here, so it has to be saved before the title is
    // overwritten.
    reading.station = reading.title;
    reading.title = title;
    reading.artist = artist;
    return reading;
}

std::optional<PlaybackInfo> currentInfo(MusicPlayer player, bool fresh)
{
    if (player == MusicPlayer::youTubeMusic) {
        const auto outcome = readYouTubeMusic(fresh);
        if (outcome) return outcome->reading.info;
        const auto kind = outcome.error().kind();
        // A missing tab or an unanswered request counts as stopped playback; other failures mean
        // that nothing is known.
        if (kind == Failure::Kind::noTab || kind == Failure::Kind::unanswered) return PlaybackInfo::stopped();
        return std::nullopt;
    }
    const bool music = player == MusicPlayer::appleMusic;
    // Apple Music's list has the stream title as a seventh item.
    const auto list = items(player, PlayerScripts::currentTrackBody(player), music ? 7 : 6);
    if (!list) return std::nullopt;

    const auto number = list->item(6);
    // Builds the dictionary that playbackInfo takes, with the identifier under a different key for
    // each player. An unreadable track number becomes 0.
    const QVariantMap dictionary{
        {QStringLiteral("Player State"), text(*list, 1)},
        {QStringLiteral("Name"), text(*list, 2)},
        {QStringLiteral("Artist"), text(*list, 3)},
        {music ? QStringLiteral("Persistent ID") : QStringLiteral("Track ID"), text(*list, 4)},
        {QStringLiteral("Album"), text(*list, 5)},
        {QStringLiteral("Track Number"), QVariant(int((number ? number->int32Value() : std::nullopt).value_or(0)))},
    };
    PlaybackInfo reading = playbackInfo(player, dictionary);
    // Radio streams report no album; their stream title names the song that plays.
    if (music && !reading.album) reading = applyingStreamTitle(std::move(reading), text(*list, 7));
    return reading;
}

std::optional<PlaybackModes> playbackModes(MusicPlayer player)
{
    if (player == MusicPlayer::youTubeMusic) {
        const auto outcome = readYouTubeMusic(false);
        if (!outcome) return std::nullopt;
        return PlaybackModes{outcome->reading.shuffling, outcome->reading.repeating};
    }
    const auto list = items(player, PlayerScripts::modesBody(player), 2);
    if (!list) return std::nullopt;
    return PlaybackModes{truth(*list, 1), truth(*list, 2)};
}

std::optional<PlaybackProgress> progress(MusicPlayer player)
{
    if (player == MusicPlayer::youTubeMusic) {
        const auto outcome = readYouTubeMusic(false);
        // Without a duration there is no progress, though position() can still answer from the
        // same reading.
        if (!outcome || !outcome->reading.duration) return std::nullopt;
        return PlaybackProgress{outcome->reading.info.trackID, *outcome->reading.duration, youTubeMusicPosition(outcome->reading)};
    }
    const auto list = items(player, PlayerScripts::progressBody(player), 3);
    if (!list) return std::nullopt;
    return progressFrom(player, *list, 1);
}

std::pair<std::optional<PlaybackModes>, std::optional<PlaybackProgress>> modesAndProgress(MusicPlayer player)
{
    if (player == MusicPlayer::youTubeMusic) return {playbackModes(player), progress(player)};
    if (const auto list = items(player, PlayerScripts::modesAndProgressBody(player), 5))
        return {PlaybackModes{truth(*list, 1), truth(*list, 2)}, progressFrom(player, *list, 3)};
    // When the combined script fails, the two halves are asked for separately, so one can still
    // arrive without the other.
    return {playbackModes(player), progress(player)};
}

std::optional<PlaybackPosition> position(MusicPlayer player)
{
    if (player == MusicPlayer::youTubeMusic) {
        const auto outcome = readYouTubeMusic(false);
        if (!outcome) return std::nullopt;
        return PlaybackPosition{outcome->reading.info.trackID, youTubeMusicPosition(outcome->reading)};
    }
    const auto list = items(player, PlayerScripts::positionBody(player), 2);
    if (!list) return std::nullopt;
    const auto item = list->item(2);
    const auto seconds = item ? item->doubleValue() : std::nullopt;
    // Unlike progress, which falls back to 0, a bare position without a finite number is no
    // answer.
    if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
    return PlaybackPosition{identifier(player, *list, 1), *seconds};
}

bool isInStore(MusicPlayer player, const QString& trackID)
{
    // Ads, episodes and local files are ruled out by their prefix before any player is asked.
    for (const char* prefix : {"spotify:ad:", "spotify:episode:", "spotify:local:"})
        if (trackID.startsWith(QLatin1StringView(prefix))) return false;
    switch (player) {
    case MusicPlayer::spotify: return true;
    case MusicPlayer::youTubeMusic: {
        const auto outcome = readYouTubeMusic(false);
        // The tab may have moved on since the caller got the identifier, so the reading only
        // counts if it is about the same track.
        return outcome && outcome->reading.info.trackID == trackID && outcome->reading.isMusic;
    }
    case MusicPlayer::appleMusic: break;
    }
    const auto list = items(player, PlayerScripts::storeCheckBody(), 2);
    if (!list) return false;
    // The script reports on the current track, not on the one asked for; without this comparison
    // another song's status could be returned.
    if (identifier(player, *list, 1) != trackID) return false;
    const auto status = list->item(2) ? list->item(2)->stringValue() : std::nullopt;
    if (!status) return false;
    // Only these four cloud states count as being in the store; any other text, or none, gives
    // false.
    for (const char* word : {"purchased", "matched", "subscription", "prerelease"})
        if (*status == QLatin1StringView(word)) return true;
    return false;
}

}  // namespace MusicPlayerScripting
