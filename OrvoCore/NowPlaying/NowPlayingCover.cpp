/*
 * Judges a printed item in two stages: its album and picture hash are first held against the
 * reference from earlier readings, and then its track against the one asked for. The reference
 * moves on even when the track does not match, so the order of readings matters.
 */
#include "NowPlaying/NowPlayingCover.h"

#include "Json.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

qint64 NowPlayingCover::hash(const QString& artworkText)
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(artworkText.constData()),
                                                artworkText.size() * qsizetype(sizeof(QChar))),
                                 QCryptographicHash::Sha256);
    qint64 value = 0;
    // Takes the digest's first eight bytes in the machine's own byte order, which is enough for
    // comparing pictures within one process.
    std::memcpy(&value, digest.constData(), sizeof value);
    return value;
}

std::optional<QByteArray> NowPlayingCover::cover(const QByteArray& output, const QString& bundleID,
                                                 const QString& title, const QString& artist,
                                                 const std::optional<QString>& album)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const json::ObjectReader item(document.object());
    const auto text = [&item](const char* key) { return item.lossy<QString>(QString::fromLatin1(key)); };
    if (text("bundleIdentifier") != bundleID) return std::nullopt;
    const auto artwork = text("artworkData");
    if (!artwork) return std::nullopt;

    const Reference printed{text("album"), hash(*artwork)};
    if (!last_) {
        last_ = printed;  // a first picture is only remembered
        return std::nullopt;
    }
    // The picture seen for another album: the player has not caught up with the new track yet.
    if (printed.cover == last_->cover && printed.album != last_->album) return std::nullopt;
    // With A/h1 remembered, a reading of B/h1 leaves the reference alone, and a following B/h2
    // replaces it and may yield its picture.
    last_ = printed;

    if (!album || title.isEmpty()) return std::nullopt;
    if (text("title") != title || printed.album != album) return std::nullopt;
    const auto printedArtist = text("artist");
    // A prefix is enough, so a printed "X & Y" matches the asked "X".
    if (!printedArtist || !printedArtist->startsWith(artist)) return std::nullopt;

    // Characters beyond Latin-1 have no faithful form in toLatin1(), so non-ASCII text is refused
    // before the conversion.
    for (QChar c : *artwork)
        if (c.unicode() > 0x7f) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(artwork->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}
