#pragma once
// The rules on what a distributed notification may carry: names a bus match rule can hold (printable
// ASCII without quotes, at most 255 characters), bus names, and user-info values the bus can marshal (strings, numbers, booleans, string lists and
// nested maps of these).

#include "DistributedNotifying.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace distributed {

bool isValidNotificationName(const QString& name);
bool isValidBusName(const QString& busName);
bool isCarriable(const QVariant& value);
bool isCarriable(const QVariantMap& userInfo);

// The checks every post makes, in the order a caller would want to hear about them.
NotificationResult checkPost(const QString& name, const QVariantMap& userInfo);

// The user info as the bus delivered it, with nested maps and variants unwrapped; values of other
// programs that are not of a carriable kind are left out.
QVariantMap userInfoFromBus(const QVariant& argument);

}  // namespace distributed
