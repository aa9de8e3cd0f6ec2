/*
 * Plays the session bus in memory. A set failure is answered first, then names and user info are
 * checked, and only a post that passes is recorded and handed to the observer list. Callbacks run
 * before the post returns and already find it in posts().
 */
#include "TestDistributedNotificationCenter.h"

#include "DistributedUserInfo.h"
#include "ObserverList.h"

#include <utility>

TestDistributedNotificationCenter::TestDistributedNotificationCenter()
    : observers_(std::make_shared<notifications::detail::ObserverList>())
{
}

TestDistributedNotificationCenter::~TestDistributedNotificationCenter() = default;

NotificationResult TestDistributedNotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    if (failure_) return std::unexpected(*failure_);
    if (auto checked = distributed::checkPost(name, userInfo); !checked) return checked;
    posts_.append(Post{QString(), name, userInfo});
    observers_->deliver(Notification{name, userInfo});
    return {};
}

NotificationResult TestDistributedNotificationCenter::postTargeted(const QString& busName, const QString& name,
                                                                  const QVariantMap& userInfo)
{
    if (failure_) return std::unexpected(*failure_);
    if (!distributed::isValidBusName(busName)) return std::unexpected(NotificationFailure::invalidBusName);
    if (auto checked = distributed::checkPost(name, userInfo); !checked) return checked;
    posts_.append(Post{busName, name, userInfo});
    // A post to a name not registered here is still recorded and succeeds, but no observer hears
    // it.
    if (services_.contains(busName)) observers_->deliver(Notification{name, userInfo});
    return {};
}

ObserverToken TestDistributedNotificationCenter::addObserver(const QString& name, NotificationCallback callback)
{
    // There is no error to return here; a refused observer shows as an empty token whose
    // isActive() is false.
    if (failure_ || !distributed::isValidNotificationName(name)) return {};
    const quint64 id = observers_->add(name, std::move(callback));
    return ObserverToken(observers_, id);
}

NotificationResult TestDistributedNotificationCenter::registerService(const QString& busName)
{
    if (failure_) return std::unexpected(*failure_);
    // Names starting with a colon are given out by the bus itself and cannot be requested.
    if (!distributed::isValidBusName(busName) || busName.startsWith(QChar(u':'))) {
        return std::unexpected(NotificationFailure::invalidBusName);
    }
    services_.insert(busName);
    return {};
}

// Bypasses the failure and the checks, and records nothing in posts().
void TestDistributedNotificationCenter::deliver(const QString& name, const QVariantMap& userInfo)
{
    observers_->deliver(Notification{name, userInfo});
}
