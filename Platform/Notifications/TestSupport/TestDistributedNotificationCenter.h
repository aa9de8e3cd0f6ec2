#pragma once
// A stand-in for the session-bus centre in tests: it records every post and delivers broadcasts,
// and targeted posts to a bus name it registered, to its own observers at once on the calling thread.

#include "DistributedNotifying.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace notifications::detail {
class ObserverList;
}

class TestDistributedNotificationCenter final : public DistributedNotifying {
public:
    struct Post {
        QString busName;  // empty for a broadcast
        QString name;
        QVariantMap userInfo;
        bool operator==(const Post&) const = default;
    };

    TestDistributedNotificationCenter();
    ~TestDistributedNotificationCenter() override;

    NotificationResult post(const QString& name, const QVariantMap& userInfo = {}) override;
    NotificationResult postTargeted(const QString& busName, const QString& name,
                                    const QVariantMap& userInfo = {}) override;
    ObserverToken addObserver(const QString& name, NotificationCallback callback) override;
    NotificationResult registerService(const QString& busName) override;

    // Posts that succeeded, in order.
    const QList<Post>& posts() const { return posts_; }
    void clearPosts() { posts_.clear(); }
    const QSet<QString>& registeredServices() const { return services_; }

    // A notification from another program arriving here.
    void deliver(const QString& name, const QVariantMap& userInfo = {});

    // Every later operation fails with this (a missing bus, a taken name...) until cleared.
    void setFailure(std::optional<NotificationFailure> failure) { failure_ = failure; }

private:
    std::shared_ptr<notifications::detail::ObserverList> observers_;
    QList<Post> posts_;
    QSet<QString> services_;
    std::optional<NotificationFailure> failure_;
};
