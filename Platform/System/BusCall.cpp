/*
 * Sends a D-Bus call without blocking and passes the answer to a callback through a watcher owned
 * by the context object.
 */
#include "BusCall.h"

#include <QDBusPendingCallWatcher>

void callLater(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& answer)> answered, int timeoutMs)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, answered = std::move(answered)] {
        // Deleted later, not at once: the watcher is still emitting this signal, and its reply is
        // read on the next line.
        watcher->deleteLater();
        answered(watcher->reply());
    });
}
