/*
 * Passes calls from the session bus on to the handlers given at construction. Each exported slot
 * checks the caller before its handler runs, and a handler left empty is skipped. Other processes
 * reach the slots only after registerHost() has succeeded, and the destructor takes that
 * registration back. The static gallery request is the client side: it calls whichever process
 * holds the host's name.
 */
#include "WidgetHostService.h"

#include "Logger.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <unistd.h>

namespace {

const Logger& widgetHostServiceLog()
{
    static const Logger logger("widgets");
    return logger;
}

// One placed widget on the wire: (kind, family).
struct WireWidget {
    QString kind;
    QString family;
};

// The fields must go out in the order the reader below takes them in. On the wire the structure is
// (ss) and a list of them a(ss), so a change here also changes what the other end must read.
QDBusArgument& operator<<(QDBusArgument& argument, const WireWidget& widget)
{
    argument.beginStructure();
    argument << widget.kind << widget.family;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireWidget& widget)
{
    argument.beginStructure();
    argument >> widget.kind >> widget.family;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(WireWidget)

WidgetHostService::WidgetHostService(QDBusConnection connection, Handlers handlers, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), handlers_(std::move(handlers))
{
    // Qt can marshal the list in CurrentConfigurations() only once both the structure and its list
    // are registered, so this happens before the object can be exported.
    qDBusRegisterMetaType<WireWidget>();
    qDBusRegisterMetaType<QList<WireWidget>>();
}

WidgetHostService::~WidgetHostService()
{
    if (!registered_) return;
    connection_.unregisterService(WidgetCenter::hostBusName());
    connection_.unregisterObject(WidgetCenter::objectPath());
}

bool WidgetHostService::registerHost()
{
    if (!connection_.isConnected()) {
        widgetHostServiceLog().notice("No session bus: the widgets won't hear of changes");
        return false;
    }
    // The object goes up before the name, so a caller that sees the name also finds the object.
    // Only scriptable slots are exported.
    if (!connection_.registerObject(WidgetCenter::objectPath(), this, QDBusConnection::ExportScriptableSlots)) return false;
    // This fails when another process owns the name. The object is then withdrawn and registered_
    // stays false, which leaves the destructor nothing to undo.
    if (!connection_.registerService(WidgetCenter::hostBusName())) {
        connection_.unregisterObject(WidgetCenter::objectPath());
        return false;
    }
    registered_ = true;
    return true;
}

bool WidgetHostService::askRunningHostToShowGallery(const QDBusConnection& connection)
{
    QDBusMessage call = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                       WidgetCenter::interfaceName(), QStringLiteral("ShowGallery"));
    // Otherwise the bus might start a host to answer, and a reply would no longer show that one
    // was already running.
    call.setAutoStartService(false);
    // Blocks the calling thread for up to 3000 ms; an error reply, a missing owner and a timeout
    // all give false.
    return connection.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}

bool WidgetHostService::callerIsThisUser()
{
    // A direct C++ call has no message and so no sender to look up.
    if (!calledFromDBus()) return true;
    if (QDBusConnectionInterface* bus = connection().interface()) {
        // The bus itself names the sender's user. If it can't, for instance because the caller has
        // already disconnected, the call is refused below.
        const QDBusReply<uint> uid = bus->serviceUid(message().service());
        if (uid.isValid() && uid.value() == ::getuid()) return true;
    }
    widgetHostServiceLog().error("Refused a call from another user's connection");
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not allowed"));
    return false;
}

void WidgetHostService::ReloadAllTimelines()
{
    // The check stands first, so a refused caller gets its error even when no handler is set.
    if (callerIsThisUser() && handlers_.reloadAllTimelines) handlers_.reloadAllTimelines();
}

void WidgetHostService::ReloadTimelines(const QString& kind)
{
    if (callerIsThisUser() && handlers_.reloadTimelines) handlers_.reloadTimelines(kind);
}

void WidgetHostService::ReloadAllControls()
{
    if (callerIsThisUser() && handlers_.reloadAllControls) handlers_.reloadAllControls();
}

void WidgetHostService::CurrentConfigurations()
{
    // A direct call has no message to reply to. A refused one has already had its error, and a
    // second answer must not follow.
    if (!calledFromDBus() || !callerIsThisUser()) return;
    QList<WireWidget> list;
    if (handlers_.currentConfigurations)
        for (const WidgetInfo& info : handlers_.currentConfigurations()) list.append({info.kind, info.family});
    // The answer carries a list of structures, which a plain return type would not describe.
    setDelayedReply(true);
    // With the delayed reply set, Qt sends nothing by itself, so this is the call's one answer;
    // without a handler it carries an empty list.
    connection().send(message().createReply(QVariant::fromValue(list)));
}

void WidgetHostService::ReloadRegistration()
{
    if (callerIsThisUser() && handlers_.reloadRegistration) handlers_.reloadRegistration();
}

void WidgetHostService::ShowGallery()
{
    if (callerIsThisUser() && handlers_.showGallery) handlers_.showGallery();
}
