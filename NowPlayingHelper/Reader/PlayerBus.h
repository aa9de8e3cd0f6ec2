#pragma once
// Calls to the media players on the session bus, each waiting a bounded time, with the bus's container
// values turned into plain maps, lists and texts.

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class PlayerBus {
public:
    static QString objectPath() { return QStringLiteral("/org/mpris/MediaPlayer2"); }
    static QString rootInterface() { return QStringLiteral("org.mpris.MediaPlayer2"); }
    static QString playerInterface() { return QStringLiteral("org.mpris.MediaPlayer2.Player"); }

    PlayerBus(QDBusConnection bus, int timeoutMs) : bus_(std::move(bus)), timeoutMs_(timeoutMs) {}

    // The media-player names with an owner, in name order; nothing when the bus does not answer.
    std::optional<QStringList> playerNames() const;
    QString owner(const QString& name) const;
    std::optional<QVariantMap> playerProperties(const QString& service) const;
    std::optional<QVariant> property(const QString& service, const QString& interface, const QString& name) const;
    std::optional<qint64> position(const QString& service) const;
    QString desktopEntry(const QString& service) const;
    // The process that owns the name, and the names of its executable (empty when the bus does not tell).
    std::optional<quint32> ownerProcess(const QString& name) const;
    QStringList ownerProcessNames(const QString& name) const;
    // The identifier the program knows the player by (PlayerIdentity), from what the bus tells of it.
    QString bundleIdentifier(const QString& name) const;

    // a{sv} as QVariantMap, "as" as QStringList, object paths as their text, variants unwrapped.
    static QVariant plain(const QVariant& value);

    const QDBusConnection& connection() const { return bus_; }

private:
    QDBusConnection bus_;
    int timeoutMs_;
};
