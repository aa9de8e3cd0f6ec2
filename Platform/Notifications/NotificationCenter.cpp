#include "NotificationCenter.h"

#include "ObserverList.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

NotificationCenter::NotificationCenter() : observers_(std::make_shared<notifications::detail::ObserverList>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    post(Notification{name, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no main loop to queue to; the caller's thread is the only one.
    if (!app || QThread::currentThread() == app->thread()) {
        observers_->deliver(notification);
        return;
    }
    // A weak reference, so a centre destroyed before the main loop gets round to it is left alone.
    std::weak_ptr<notifications::detail::ObserverList> weak = observers_;
    QMetaObject::invokeMethod(
        app,
        [weak, notification] {
            if (auto observers = weak.lock()) observers->deliver(notification);
        },
        Qt::QueuedConnection);
}

ObserverToken NotificationCenter::addObserver(const QString& name, NotificationCallback callback)
{
    const quint64 id = observers_->add(name, std::move(callback));
    return ObserverToken(observers_, id);
}

void NotificationCenter::removeObserver(ObserverToken& token) { token.reset(); }
