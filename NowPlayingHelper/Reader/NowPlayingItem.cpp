/*
 * Turns a PlayerReading into compact JSON, one object per line, and into a key for comparing
 * readings. Metadata is looked up by its MPRIS names through one tolerant reader, so a missing or
 * oddly typed entry becomes empty text and does not fail the output. A stream line is made in two
 * steps, streamPayload and then line, while item builds the single answer by itself.
 */
#include "NowPlayingItem.h"

#include <QJsonDocument>
#include <QStringList>

#include <cmath>

namespace NowPlayingItem {

namespace {

// Players differ in whether they send a plain string or a list, so both are accepted for any key:
// ["A", "B"] becomes "A, B".
QString text(const QVariantMap& metadata, const char* key)
{
    const QVariant v = metadata.value(QString::fromLatin1(key));
    if (v.typeId() == QMetaType::QString) return v.toString();
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return {};
}

void putText(QJsonObject& object, const char* key, const QString& value)
{
    if (!value.isEmpty()) object.insert(QLatin1StringView(key), value);
}

}  // namespace

QString title(const QVariantMap& metadata) { return text(metadata, "xesam:title"); }
QString artist(const QVariantMap& metadata) { return text(metadata, "xesam:artist"); }
QString album(const QVariantMap& metadata) { return text(metadata, "xesam:album"); }
QString artUrl(const QVariantMap& metadata) { return text(metadata, "mpris:artUrl"); }

QJsonObject streamPayload(const PlayerReading& reading, const QDateTime& readAt)
{
    QJsonObject payload;
    payload.insert(QLatin1StringView("bundleIdentifier"), reading.bundleID);
    putText(payload, "title", title(reading.metadata));
    const bool playing = reading.status == QLatin1StringView("Playing");
    payload.insert(QLatin1StringView("playing"), playing);
    // elapsedTime and timestamp are written together or not at all, since a position means little
    // without the moment it was read. A position of 1500000 becomes 1.5 seconds.
    if (reading.positionMicroseconds && readAt.isValid()) {
        // The moment is written with its milliseconds: taking the position back to a whole second made
        // it negative near a track's start, and the 0 it was raised to ran up to a second ahead.
        double elapsed = double(*reading.positionMicroseconds) / 1e6;
        if (!std::isfinite(elapsed) || elapsed < 0) elapsed = 0;
        payload.insert(QLatin1StringView("elapsedTime"), elapsed);
        payload.insert(QLatin1StringView("timestamp"), readAt.toUTC().toString(Qt::ISODateWithMs));
    }
    return payload;
}

QByteArray line(const QJsonObject& payload)
{
    QJsonObject object;
    object.insert(QLatin1StringView("payload"), payload);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString changeKey(const PlayerReading& reading)
{
    const QVariantMap& m = reading.metadata;
    // The art address is not part of the key, so a change of picture alone does not make two
    // readings differ.
    const QStringList parts{reading.bundleID,
                            reading.status,
                            QString::number(reading.rate),
                            title(m),
                            artist(m),
                            album(m),
                            m.value(QStringLiteral("mpris:trackid")).toString(),
                            QString::number(m.value(QStringLiteral("mpris:length")).toLongLong())};
    // The unit separator is unlikely in names, so title "a b" with artist "c" does not give the
    // same key as title "a" with artist "b c".
    return parts.join(QChar(0x1f));
}

QByteArray item(const PlayerReading& reading, const std::optional<QByteArray>& artwork)
{
    QJsonObject object;
    object.insert(QLatin1StringView("bundleIdentifier"), reading.bundleID);
    // Title and artist are present even when empty, whereas an empty album is left out by putText.
    object.insert(QLatin1StringView("title"), title(reading.metadata));
    object.insert(QLatin1StringView("artist"), artist(reading.metadata));
    putText(object, "album", album(reading.metadata));
    if (artwork) object.insert(QLatin1StringView("artworkData"), QString::fromLatin1(artwork->toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace NowPlayingItem
