/*
 * Wraps blocking D-Bus calls to the bus itself and to the players, and hands back ordinary Qt
 * values. Requests go through one helper that turns an error reply or a timeout into nothing, so
 * callers see a missing value and never an error text. Property values then pass through plain(),
 * which removes D-Bus wrappers; callers that test for a string or a map depend on that. The
 * process lookups go from name to process number to process names, and yield an empty list if a
 * step fails.
 */
#include "PlayerBus.h"

#include "BrowserSessions.h"
#include "PlayerIdentity.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

std::optional<QDBusMessage> call(const QDBusConnection& bus, QDBusMessage message, int timeoutMs)
{
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    // An error reply also carries arguments, so without this test its message text could be read
    // as a result.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

QDBusMessage propertiesCall(const QString& service, const char* method)
{
    return QDBusMessage::createMethodCall(service, PlayerBus::objectPath(),
                                          QStringLiteral("org.freedesktop.DBus.Properties"), QString::fromLatin1(method));
}

}  // namespace

// Calls itself for nested values. A "Metadata" map with an object path under "mpris:trackid" comes
// out as a QVariantMap with a QString there.
QVariant PlayerBus::plain(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>()) return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    if (value.userType() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) out.insert(it.key(), plain(it.value()));
        return out;
    }
    // Types that Qt has already demarshalled, such as numbers and strings, leave here unchanged.
    // What follows handles containers still in their raw form.
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return value;

    const QDBusArgument argument = value.value<QDBusArgument>();
    const QString signature = argument.currentSignature();
    if (signature == QLatin1StringView("a{sv}")) {
        QVariantMap out;
        argument.beginMap();
        // Reading consumes the argument, so key and value must be taken in that order and each
        // entry closed before the next is opened.
        while (!argument.atEnd()) {
            QString key;
            QVariant entry;
            argument.beginMapEntry();
            argument >> key >> entry;
            argument.endMapEntry();
            out.insert(key, plain(entry));
        }
        argument.endMap();
        return out;
    }
    if (signature == QLatin1StringView("as")) {
        QStringList out;
        argument >> out;
        return out;
    }
    // A container of another signature gives an invalid QVariant, which the type checks of the
    // callers then pass over.
    return {};
}

std::optional<QStringList> PlayerBus::playerNames() const
{
    const auto reply = call(bus_,
                            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")),
                            timeoutMs_);
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    QStringList names;
    for (const QString& name : reply->arguments().first().toStringList())
        if (name.startsWith(PlayerIdentity::namePrefix())) names << name;
    // The bus promises no order for its names; sorting makes a choice that depends on position
    // repeatable.
    names.sort();
    return names;
}

QString PlayerBus::owner(const QString& name) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    message << name;
    const auto reply = call(bus_, message, timeoutMs_);
    // An empty string means that the name has no owner or that the call failed; the two are not
    // told apart.
    if (!reply || reply->arguments().isEmpty()) return {};
    return reply->arguments().first().toString();
}

std::optional<quint32> PlayerBus::ownerProcess(const QString& name) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("GetConnectionUnixProcessID"));
    message << name;
    const auto reply = call(bus_, message, timeoutMs_);
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const uint pid = reply->arguments().first().toUInt(&ok);
    // Zero names no process, so it counts as a failed lookup.
    if (!ok || pid == 0) return std::nullopt;
    return pid;
}

QStringList PlayerBus::ownerProcessNames(const QString& name) const
{
    const auto pid = ownerProcess(name);
    return pid ? BrowserSessions::processNames(*pid) : QStringList();
}

QString PlayerBus::bundleIdentifier(const QString& name) const
{
    // The process names are passed as a function, so their extra bus call is made only if the
    // identification asks for them.
    return PlayerIdentity::bundleIdentifier(name, desktopEntry(name), [this, name] { return ownerProcessNames(name); });
}

std::optional<QVariantMap> PlayerBus::playerProperties(const QString& service) const
{
    QDBusMessage message = propertiesCall(service, "GetAll");
    message << playerInterface();
    const auto reply = call(bus_, message, timeoutMs_);
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    const QVariant all = plain(reply->arguments().first());
    // An empty map is a valid answer from a player and is returned as such; nothing is kept for a
    // failed call or a reply of another type.
    if (all.userType() != QMetaType::QVariantMap) return std::nullopt;
    return all.toMap();
}

std::optional<QVariant> PlayerBus::property(const QString& service, const QString& interface, const QString& name) const
{
    QDBusMessage message = propertiesCall(service, "Get");
    message << interface << name;
    const auto reply = call(bus_, message, timeoutMs_);
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    return plain(reply->arguments().first());
}

std::optional<qint64> PlayerBus::position(const QString& service) const
{
    const auto value = property(service, playerInterface(), QStringLiteral("Position"));
    if (!value) return std::nullopt;
    // Without ok, a value that is no number would pass for position 0, the start of the track.
    bool ok = false;
    const qint64 microseconds = value->toLongLong(&ok);
    if (!ok) return std::nullopt;
    return microseconds;
}

QString PlayerBus::desktopEntry(const QString& service) const
{
    const auto value = property(service, rootInterface(), QStringLiteral("DesktopEntry"));
    // This property is optional for players, so a missing one or one of another type is treated as
    // empty.
    return value && value->typeId() == QMetaType::QString ? value->toString() : QString();
}
