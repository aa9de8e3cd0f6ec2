#pragma once
// What the helper prints: one stream line per change of the now-playing item, and the item at once
// (with its picture) for "get".

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One player as read from the bus.
struct PlayerReading {
    QString bundleID;
    QString status;        // "Playing", "Paused", "Stopped"
    QVariantMap metadata;  // "xesam:title", "xesam:artist", "xesam:album", "mpris:artUrl", ...
    std::optional<qint64> positionMicroseconds;
    double rate = 1.0;
};

namespace NowPlayingItem {

QString title(const QVariantMap& metadata);
// The artists joined with ", ".
QString artist(const QVariantMap& metadata);
QString album(const QVariantMap& metadata);
QString artUrl(const QVariantMap& metadata);

// The stream's payload: the application, the title, whether it plays, and the position read at
// `readAt` with that moment (UTC, to the millisecond).
QJsonObject streamPayload(const PlayerReading& reading, const QDateTime& readAt);
// One line: {"payload": …} and a line feed.
QByteArray line(const QJsonObject& payload);

// What tells two readings apart apart from the advancing position.
QString changeKey(const PlayerReading& reading);

// The "get" object: the application, title, artist, album, and the picture in base64 when there is one.
QByteArray item(const PlayerReading& reading, const std::optional<QByteArray>& artwork);

}  // namespace NowPlayingItem
