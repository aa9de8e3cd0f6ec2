#pragma once
// The in-process notification centre: windows and models tell each other about events by name.
// Observers are always called on the main thread; a post made there is delivered before post()
// returns, a post from another thread is queued to the main thread.

#include "Notification.h"
#include "ObserverToken.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace notifications::detail {
class ObserverList;
}

class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariantMap& userInfo = {});
    void post(const Notification& notification);

    ObserverToken addObserver(const QString& name, NotificationCallback callback);
    void removeObserver(ObserverToken& token);

private:
    std::shared_ptr<notifications::detail::ObserverList> observers_;
};
