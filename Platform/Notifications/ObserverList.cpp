/*
 * Keeps callbacks under ascending numbers and calls those whose name matches. The table is touched
 * only under the mutex, but delivery holds it just while copying the matches, so a callback can
 * add, remove or post without deadlocking on the non-recursive mutex.
 */
#include "ObserverList.h"

#include <QMutexLocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace notifications::detail {

quint64 ObserverList::add(const QString& name, NotificationCallback callback)
{
    QMutexLocker lock(&mutex_);
    const quint64 id = nextId_++;
    entries_.insert(id, Entry{name, std::make_shared<const NotificationCallback>(std::move(callback))});
    return id;
}

void ObserverList::remove(quint64 id)
{
    QMutexLocker lock(&mutex_);
    entries_.remove(id);
}

bool ObserverList::contains(quint64 id) const
{
    QMutexLocker lock(&mutex_);
    return entries_.contains(id);
}

void ObserverList::deliver(const Notification& notification) const
{
    std::vector<std::pair<quint64, std::shared_ptr<const NotificationCallback>>> targets;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
            if (it->name == notification.name) targets.emplace_back(it.key(), it->callback);
        }
    }
    // Registration order, so observers hear a notification in the order they signed up.
    std::sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, callback] : targets) {
        // An earlier callback may have removed this observer since the copy was taken. The shared
        // pointer in targets keeps the callback alive even if it removes itself while running.
        if (!contains(id)) continue;
        if (*callback) (*callback)(notification);
    }
}

}  // namespace notifications::detail
