/*
 * Talks to media players over D-Bus in one of two ways: by blocking calls on a connection, or
 * through a mirror's copy when the object was built with one. The queries and commands look at
 * mirror_ first and return from that branch, so the code below it is the bus path. There a message
 * goes through send(), which waits for the reply and turns error names into script error numbers,
 * and replied values pass through plain() before callers see them. Nothing is kept between calls,
 * so two reads in a row can describe different moments.
 */
#include "MprisBus.h"

#include "MprisMirror.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Addressed to the bus daemon itself, not to a player. The message is only built here; the caller
// adds arguments and sends it.
QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

ScriptError numbered(int number, const QString& message) { return ScriptError{number, message}; }

// For the mirror branches, which have no error reply to quote. The number is the one send() gives
// for a name without owner, so callers need not know which way the answer came.
ScriptError notRunning(const QString& name) { return numbered(ScriptErrorNumber::applicationNotRunning, name + QStringLiteral(" has no owner")); }

}  // namespace

// The connection only fills the member: each method that would use it returns from its mirror
// branch first. The timeout stays 0 for the same reason.
MprisBus::MprisBus(std::shared_ptr<const MprisMirror> mirror) : connection_(QString()), mirror_(std::move(mirror)) {}

// Works inwards by recursion: a variant holding an a{sv} whose "Metadata" is another a{sv} comes
// out as a QVariantMap within a QVariantMap.
QVariant MprisBus::plain(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>()) return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return value;
    const QDBusArgument argument = value.value<QDBusArgument>();
    const QString signature = argument.currentSignature();
    if (signature == QLatin1StringView("a{sv}")) {
        QVariantMap map;
        argument >> map;
        // Extraction leaves nested containers as QDBusArgument, so each value has to be unwrapped
        // in its turn.
        for (auto it = map.begin(); it != map.end(); ++it) it.value() = plain(it.value());
        return map;
    }
    if (signature == QLatin1StringView("as")) {
        QStringList list;
        argument >> list;
        return list;
    }
    // An invalid value, not an error: inside a map the key stays and its value is invalid.
    return {};
}

// A second question to the bus, asked by send() after a call went unanswered. A failed or empty
// answer counts as no owner.
bool MprisBus::hasOwner(const QString& name) const
{
    QDBusMessage ask = busCall(QStringLiteral("NameHasOwner"));
    ask << name;
    // Waits 250 ms at least, also when the player's own timeout is shorter: with 100 the limit
    // here is 250, with 1000 it is 1000.
    const QDBusMessage reply = connection_.call(ask, QDBus::Block, std::max(timeoutMs_, 250));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() && reply.arguments().constFirst().toBool();
}

// The destination is already in the message; `name` serves only the owner check after a missing
// reply. The order of the tests matters, because a lost connection has to be recognised before an
// error is put down to the player.
std::expected<QDBusMessage, ScriptError> MprisBus::send(QDBusMessage message, const QString& name) const
{
    if (!connection_.isConnected()) return std::unexpected(numbered(ScriptErrorNumber::connectionInvalid, QStringLiteral("no session bus")));
    // A read must never start a player that the bus could activate.
    message.setAutoStartService(false);
    const QDBusMessage reply = connection_.call(message, QDBus::Block, timeoutMs_);
    if (reply.type() == QDBusMessage::ReplyMessage) return reply;

    const QString error = reply.errorName();
    const QString text = error + QStringLiteral(": ") + reply.errorMessage();
    if (!connection_.isConnected() || error == QLatin1StringView("org.freedesktop.DBus.Error.Disconnected"))
        return std::unexpected(numbered(ScriptErrorNumber::connectionInvalid, text));
    if (error == QLatin1StringView("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1StringView("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return std::unexpected(numbered(ScriptErrorNumber::applicationNotRunning, text));
    if (error == QLatin1StringView("org.freedesktop.DBus.Error.NoReply") || error == QLatin1StringView("org.freedesktop.DBus.Error.Timeout") ||
        error == QLatin1StringView("org.freedesktop.DBus.Error.TimedOut")) {
        // The bus says "no reply" both when time ran out and when the player left mid-call.
        if (!connection_.isConnected() || !hasOwner(name))
            return std::unexpected(numbered(ScriptErrorNumber::connectionInvalid, text));
        return std::unexpected(numbered(ScriptErrorNumber::timedOut, text));
    }
    if (error == QLatin1StringView("org.freedesktop.DBus.Error.AccessDenied"))
        return std::unexpected(numbered(ScriptErrorNumber::notPermitted, text));
    // Whatever else came back, such as an error the player itself raised, keeps its name and text
    // but gets no number.
    return std::unexpected(ScriptError{std::nullopt, text});
}

std::expected<QStringList, ScriptError> MprisBus::names() const
{
    if (mirror_) return mirror_->names();
    auto reply = send(busCall(QStringLiteral("ListNames")), QStringLiteral("org.freedesktop.DBus"));
    if (!reply) return std::unexpected(reply.error());
    QStringList out;
    if (reply->arguments().isEmpty()) return out;
    for (const QString& name : reply->arguments().constFirst().toStringList())
        if (name.startsWith(namePrefix())) out << name;
    // Sorted so that the order does not depend on the bus; the mirror's list is in name order too.
    out.sort();
    return out;
}

// An empty map means that the player answered without properties. A player that is gone or silent
// gives an error instead.
std::expected<QVariantMap, ScriptError> MprisBus::playerProperties(const QString& name) const
{
    if (mirror_) {
        bool read = false;
        auto properties = mirror_->playerProperties(name, &read);
        if (!properties) return std::unexpected(notRunning(name));
        // A player that has not answered its first reading yet reads as one that did not answer in time.
        if (!read) return std::unexpected(numbered(ScriptErrorNumber::timedOut, name + QStringLiteral(" has not answered yet")));
        return *properties;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(), kPropertiesInterface, QStringLiteral("GetAll"));
    call << playerInterface();
    auto reply = send(call, name);
    if (!reply) return std::unexpected(reply.error());
    if (reply->arguments().isEmpty()) return QVariantMap{};
    return plain(reply->arguments().constFirst()).toMap();
}

// With a mirror, any interface other than the root one is looked up among the player properties,
// and a property missing there gives an invalid QVariant rather than an error.
std::expected<QVariant, ScriptError> MprisBus::property(const QString& name, const QString& interface, const QString& property) const
{
    if (mirror_) {
        if (interface == rootInterface()) {
            auto value = mirror_->rootProperty(name, property);
            if (!value) return std::unexpected(notRunning(name));
            return *value;
        }
        // Goes through playerProperties() so that a player still silent gives the same timeout
        // error here.
        auto properties = playerProperties(name);
        if (!properties) return std::unexpected(properties.error());
        return properties->value(property);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(), kPropertiesInterface, QStringLiteral("Get"));
    call << interface << property;
    auto reply = send(call, name);
    if (!reply) return std::unexpected(reply.error());
    if (reply->arguments().isEmpty()) return QVariant();
    return plain(reply->arguments().constFirst());
}

std::expected<void, ScriptError> MprisBus::setPlayerProperty(const QString& name, const QString& property, const QVariant& value) const
{
    if (mirror_) {
        // False covers both a name the mirror does not hold and a message that could not be handed
        // to the connection.
        if (!mirror_->setPlayerProperty(name, property, value)) return std::unexpected(notRunning(name));
        return {};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(), kPropertiesInterface, QStringLiteral("Set"));
    // "Set" takes its value as a D-Bus variant; without the QDBusVariant wrapper it would travel
    // under its own type and the signature would not match.
    call << playerInterface() << property << QVariant::fromValue(QDBusVariant(value));
    auto reply = send(call, name);
    if (!reply) return std::unexpected(reply.error());
    return {};
}

// On the bus path the reply is waited for, so a refusal by the player reaches the caller; its
// contents are dropped. With a mirror, success means only that the message was sent.
std::expected<void, ScriptError> MprisBus::callPlayer(const QString& name, const QString& method, const QVariantList& arguments) const
{
    if (mirror_) {
        if (!mirror_->callPlayer(name, method, arguments)) return std::unexpected(notRunning(name));
        return {};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(name, objectPath(), playerInterface(), method);
    call.setArguments(arguments);
    auto reply = send(call, name);
    if (!reply) return std::unexpected(reply.error());
    return {};
}

// Failures of all kinds end as nothing, so the caller cannot tell a missing owner from a bus that
// did not answer.
std::optional<quint32> MprisBus::ownerProcess(const QString& name) const
{
    if (mirror_) return mirror_->ownerProcess(name);
    QDBusMessage ask = busCall(QStringLiteral("GetConnectionUnixProcessID"));
    ask << name;
    auto reply = send(ask, name);
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const uint pid = reply->arguments().constFirst().toUInt(&ok);
    if (!ok) return std::nullopt;
    return pid;
}
