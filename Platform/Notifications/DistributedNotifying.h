#pragma once
// Notifications between the programs of one user: what product code posts and observes, so that
// it can be handed the session-bus centre or a test double.

#include "Notification.h"
#include "ObserverToken.h"

#include <QString>
#include <QVariantMap>

#include <expected>

enum class NotificationFailure {
    noSessionBus,        // no session bus to talk to
    invalidName,         // empty, too long, or not printable ASCII without quotes
    invalidBusName,      // not a well-formed bus name
    unsupportedUserInfo, // a value the bus cannot carry (see DistributedUserInfo.h)
    sendFailed,          // the bus refused the message
    nameTaken,           // another connection owns the bus name
    registrationFailed,  // the bus did not answer the request for the name
};

QString describe(NotificationFailure failure);

using NotificationResult = std::expected<void, NotificationFailure>;

class DistributedNotifying {
public:
    virtual ~DistributedNotifying() = default;

    // To every observer of the name in every program of this user.
    virtual NotificationResult post(const QString& name, const QVariantMap& userInfo = {}) = 0;
    // Only to the program that owns the bus name; a name nobody owns loses the notification.
    virtual NotificationResult postTargeted(const QString& busName, const QString& name,
                                            const QVariantMap& userInfo = {}) = 0;

    // Observers hear broadcasts and the targeted notifications sent to this program, on the main thread.
    // An invalid name or a missing bus gives an inactive token.
    virtual ObserverToken addObserver(const QString& name, NotificationCallback callback) = 0;
    virtual void removeObserver(ObserverToken& token) { token.reset(); }

    // Takes the bus name so that targeted notifications to it reach this program.
    virtual NotificationResult registerService(const QString& busName) = 0;
};
