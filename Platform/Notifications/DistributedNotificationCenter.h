#pragma once
// Distributed notifications over the user's session bus. A broadcast is one signal that every
// program observing its name hears; a targeted post goes only to the program owning a bus name,
// so what it carries is not shown to every client of the bus. Observers run on the main thread.

#include "DistributedNotifying.h"

#include <QDBusConnection>

#include <atomic>
#include <memory>

class DistributedNotificationCenter final : public DistributedNotifying {
public:
    // On the session bus.
    DistributedNotificationCenter();
    // On a connection the caller opened to the session bus (never the system bus).
    explicit DistributedNotificationCenter(const QDBusConnection& sessionConnection);
    ~DistributedNotificationCenter() override;
    DistributedNotificationCenter(const DistributedNotificationCenter&) = delete;
    DistributedNotificationCenter& operator=(const DistributedNotificationCenter&) = delete;

    // The process's centre on the session bus; lives until the process ends.
    static DistributedNotificationCenter& defaultCenter();

    // Where the notifications travel: signal "Posted" (s name, a{sv} user info).
    static QString interfaceName();  // "com.brovik.rudodor.Notifications"
    static QString objectPath();     // "/com/brovik/rudodor/Notifications"
    static QString signalName();     // "Posted"

    bool isConnected() const;

    NotificationResult post(const QString& name, const QVariantMap& userInfo = {}) override;
    NotificationResult postTargeted(const QString& busName, const QString& name,
                                    const QVariantMap& userInfo = {}) override;
    // Once this returns, the bus knows the observer: anything posted afterwards reaches it.
    ObserverToken addObserver(const QString& name, NotificationCallback callback) override;
    NotificationResult registerService(const QString& busName) override;

private:
    class Registry;

    NotificationResult send(const QString& busName, const QString& name, const QVariantMap& userInfo);
    bool checkConnected();

    QDBusConnection connection_;
    std::shared_ptr<Registry> registry_;
    std::atomic<bool> reportedNoBus_ = false;
};
