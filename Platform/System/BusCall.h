#pragma once
// A method call whose answer is handed over later, on the thread of an object that waits for it, so
// that nobody waits for the bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>

// `answered` runs on `context`'s thread with the reply, or with the error (a time-out after
// `timeoutMs`, the bus's default when negative); never once `context` is gone.
void callLater(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& answer)> answered, int timeoutMs = -1);
