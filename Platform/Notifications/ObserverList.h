#pragma once
// The observers of an in-process centre, by notification name, safe to change from any thread and
// from inside a callback.

#include "Notification.h"
#include "ObserverToken.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace notifications::detail {

class ObserverList final : public ObserverRegistry {
public:
    quint64 add(const QString& name, NotificationCallback callback);
    void remove(quint64 id) override;
    bool contains(quint64 id) const;

    // Calls every observer of the notification's name on the calling thread. Observers added while
    // this runs wait for the next post; observers removed while it runs are not called any more.
    void deliver(const Notification& notification) const;

private:
    struct Entry {
        QString name;
        std::shared_ptr<const NotificationCallback> callback;
    };
    mutable QMutex mutex_;
    QHash<quint64, Entry> entries_;
    quint64 nextId_ = 1;
};

}  // namespace notifications::detail
