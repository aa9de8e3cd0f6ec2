#pragma once
// The media players' interface on the session bus, with every bus failure turned into the script
// error number it stands for: no owner of the name -600, name lost or bus gone during the call -609,
// no reply in time -1712, access denied -1743; any other error is a failure without number.

#include "ScriptError.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class MprisMirror;

class MprisBus {
public:
    static QString namePrefix() { return QStringLiteral("org.mpris.MediaPlayer2."); }
    static QString objectPath() { return QStringLiteral("/org/mpris/MediaPlayer2"); }
    static QString rootInterface() { return QStringLiteral("org.mpris.MediaPlayer2"); }
    static QString playerInterface() { return QStringLiteral("org.mpris.MediaPlayer2.Player"); }

    // Every call waits at most `timeoutMs` for its answer.
    MprisBus(QDBusConnection connection, int timeoutMs) : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}
    // Reads answered from the mirror's copy and commands sent without waiting: no call ever waits.
    explicit MprisBus(std::shared_ptr<const MprisMirror> mirror);

    // The media-player names that have an owner now.
    std::expected<QStringList, ScriptError> names() const;
    // All properties of the player interface, bus containers turned into maps, lists and texts.
    std::expected<QVariantMap, ScriptError> playerProperties(const QString& name) const;
    std::expected<QVariant, ScriptError> property(const QString& name, const QString& interface, const QString& property) const;
    std::expected<void, ScriptError> setPlayerProperty(const QString& name, const QString& property, const QVariant& value) const;
    std::expected<void, ScriptError> callPlayer(const QString& name, const QString& method, const QVariantList& arguments = {}) const;
    // The process that owns the name; nothing when the bus does not tell.
    std::optional<quint32> ownerProcess(const QString& name) const;

    // A value read from the bus with its containers unwrapped: a{sv} as QVariantMap, "as" as
    // QStringList, object paths kept as QDBusObjectPath, other containers dropped.
    static QVariant plain(const QVariant& value);

private:
    std::expected<QDBusMessage, ScriptError> send(QDBusMessage message, const QString& name) const;
    bool hasOwner(const QString& name) const;

    QDBusConnection connection_;
    int timeoutMs_ = 0;
    std::shared_ptr<const MprisMirror> mirror_;
};
