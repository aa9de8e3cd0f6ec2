/*
 * Posts, replaces and closes desktop notifications with asynchronous D-Bus calls and turns the
 * server's signals back into answers. The reply to a post brings the id the server chose, which is
 * kept in `shown_` under our identifier; later posts, removals and signals are matched through
 * that table. An entry leaves it once its notification is answered, closed or removed, so a later
 * signal with that id finds nothing and is dropped. Replies and signals arrive through the event
 * loop, so an id is known only after the loop has run.
 */
#include "UserNotificationCenter.h"

#include "Logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {

const Logger& userNotificationCenterLog()
{
    static const Logger logger("notifications");
    return logger;
}

QString interfaceName() { return QStringLiteral("org.freedesktop.Notifications"); }

// The server's reason code for a notification the user dismissed.
constexpr uint dismissedByUser = 2;

}  // namespace

UserNotificationCenter::UserNotificationCenter(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection)
{
    // Naming the service makes the bus deliver only the signals of that name's current owner.
    connection_.connect(serviceName(), objectPath(), interfaceName(), QStringLiteral("ActionInvoked"), this,
                        SLOT(actionInvoked(uint, QString)));
    // SLOT signatures are matched at run time: renaming the slot or changing its parameter types
    // without changing this text loses the signal with no compile error.
    connection_.connect(serviceName(), objectPath(), interfaceName(), QStringLiteral("NotificationClosed"), this,
                        SLOT(notificationClosed(uint, uint)));
}

void UserNotificationCenter::add(const QString& identifier, const QString& title, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), QStringLiteral("Notify"));
    // 0 asks for a new notification; with 42 stored for the identifier, 42 is sent and the server
    // changes that one in place.
    const uint replaces = shown_.value(identifier, 0);
    QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("com.brovik.rudodor")}};
    call << QStringLiteral("Rudodor") << replaces << QStringLiteral("com.brovik.rudodor") << title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << qint32(-1);
    // The watcher is our child, so it goes when we do; otherwise it deletes itself after its reply
    // is handled.
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    QPointer<UserNotificationCenter> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [self, identifier](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (!self) return;
        if (reply.isError()) {
            userNotificationCenterLog().notice("Couldn't show a notification: %{public}s", reply.error().name());
            return;
        }
        self->shown_[identifier] = reply.value();
    });
}

void UserNotificationCenter::removeDelivered(const QString& identifier)
{
    const auto it = shown_.find(identifier);
    if (it == shown_.end()) return;
    const uint id = it.value();
    // Forgotten before the call, so the closing signal that follows matches no entry and is not
    // taken for an answer.
    shown_.erase(it);
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                       QStringLiteral("CloseNotification"));
    call << id;
    connection_.asyncCall(call);
}

void UserNotificationCenter::actionInvoked(uint id, const QString& actionKey)
{
    respond(id, actionKey == QLatin1StringView("default"));
}

void UserNotificationCenter::notificationClosed(uint id, uint reason)
{
    if (reason == dismissedByUser) {
        respond(id, false);
        return;
    }
    // Expired or closed by us: no answer, and the id is free again.
    for (auto it = shown_.begin(); it != shown_.end(); ++it)
        if (it.value() == id) {
            shown_.erase(it);
            return;
        }
}

void UserNotificationCenter::respond(uint id, bool isDefault)
{
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        if (it.value() != id) continue;
        // Copied first, because erasing the entry destroys its key.
        const QString identifier = it.key();
        // Servers close a notification after its action: one answer per notification.
        shown_.erase(it);
        // The entry is gone and the loop is left right after this, so the handler may itself post
        // or remove notifications.
        if (onResponse) onResponse({identifier, isDefault});
        return;
    }
}
