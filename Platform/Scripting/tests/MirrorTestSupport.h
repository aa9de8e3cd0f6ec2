#pragma once
// A mirror of the test's private session bus that has read every player already there.

#include "MprisMirror.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>

#include <memory>

inline std::shared_ptr<MprisMirror> syncedMirror()
{
    auto mirror = std::make_shared<MprisMirror>();
    const QDeadlineTimer deadline(20000);
    while (!mirror->isSynced() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return mirror;
}

// Waits until the mirror lists every media player on the bus and has read each of them, as it has
// soon after a player appears.
inline bool hasReadEveryPlayer(const MprisMirror& mirror)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QStringList onBus;
        for (const QString& name : QDBusConnection::sessionBus().interface()->registeredServiceNames().value())
            if (name.startsWith(QStringLiteral("org.mpris.MediaPlayer2."))) onBus << name;
        onBus.sort();
        bool read = mirror.names() == onBus;
        for (const QString& name : onBus) {
            bool answered = false;
            read = read && mirror.playerProperties(name, &answered) && answered;
        }
        if (read) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}
