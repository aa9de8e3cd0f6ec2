/*
 * Turns a player state into a small record, and that record into JSON, a line of text and a cover
 * file name. lastPlayed() decides which states count. toJson and fromJson share the same six keys,
 * so a key changed in one must change in the other.
 */
#include "Artwork/LastPlayed.h"

#include "Log/ListeningLog.h"
#include "Player/PlayerState.h"

#include <QCryptographicHash>

QString LastPlayed::quietLine() const
{
    return QStringLiteral("Last played \u00B7 ") + title + QStringLiteral(" \u2014 ") + artist;
}

QString LastPlayed::coverName() const
{
    const QString key = ListeningLog::key(artist, album.value_or(trackID));
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    // The first 8 bytes of the digest give the 16 digits. A change to the key or to this cut would
    // leave covers stored under earlier names unfound.
    return QString::fromLatin1(digest.left(8).toHex()) + QStringLiteral(".jpg");
}

json::Result<LastPlayed> LastPlayed::fromJson(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    LastPlayed song;
    song.trackID = reader.required<QString>(QStringLiteral("trackID"));
    song.title = reader.required<QString>(QStringLiteral("title"));
    song.artist = reader.required<QString>(QStringLiteral("artist"));
    if (const auto player = reader.optional<QString>(QStringLiteral("player")))
        song.player = json::fromRawValue<MusicPlayer>(*player);
    song.album = reader.optional<QString>(QStringLiteral("album"));
    song.wearLevel = reader.optional<qint64>(QStringLiteral("wearLevel"));
    return reader.finish(std::move(song));
}

json::Result<QJsonObject> LastPlayed::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("trackID"), trackID)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("artist"), artist)
        .set(QStringLiteral("player"), player)
        .set(QStringLiteral("album"), album)
        .set(QStringLiteral("wearLevel"), wearLevel)
        .result();
}

std::optional<LastPlayed> lastPlayed(const PlayerState& state)
{
    if (!state.trackID || state.trackID->startsWith(QLatin1String("spotify:ad:"))) return std::nullopt;
    // Values are matched to fields by position, so this list must follow the declaration order in
    // LastPlayed; swapping title and artist would still compile.
    return LastPlayed{*state.trackID, state.title, state.artist, state.player, state.album, state.wearLevel};
}
