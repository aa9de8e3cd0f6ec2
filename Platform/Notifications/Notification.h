#pragma once
// A notification as observers receive it, and the callback type both notification centres deliver to.

#include <QString>
#include <QVariantMap>

#include <functional>

struct Notification {
    QString name;
    QVariantMap userInfo;
};

using NotificationCallback = std::function<void(const Notification&)>;
