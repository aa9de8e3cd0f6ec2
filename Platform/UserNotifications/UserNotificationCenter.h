#pragma once
// The program's own notifications on the desktop (the freedesktop notification service on the session
// bus), each under an identifier of ours: posting again under an identifier replaces the notification
// shown for it, and the user's answer comes back with that identifier.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

struct UserNotificationResponse {
    QString identifier;
    // The user clicked the notification itself; otherwise it was dismissed.
    bool isDefaultAction = false;

    bool operator==(const UserNotificationResponse&) const = default;
};

class UserNotifying {
public:
    virtual ~UserNotifying() = default;

    virtual void add(const QString& identifier, const QString& title, const QString& body) = 0;
    virtual void removeDelivered(const QString& identifier) = 0;

    // Called on the main thread once per notification the user answers.
    std::function<void(const UserNotificationResponse&)> onResponse;
};

class UserNotificationCenter final : public QObject, public UserNotifying {
    Q_OBJECT
public:
    explicit UserNotificationCenter(const QDBusConnection& connection = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);

    static QString serviceName() { return QStringLiteral("org.freedesktop.Notifications"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/Notifications"); }

    void add(const QString& identifier, const QString& title, const QString& body) override;
    void removeDelivered(const QString& identifier) override;

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    void respond(uint id, bool isDefault);

    QDBusConnection connection_;
    QHash<QString, uint> shown_;  // identifier → the server's id of the notification on screen
};

// Records what the program posts; the test answers for the user.
class TestUserNotificationCenter final : public UserNotifying {
public:
    struct Post {
        QString identifier, title, body;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posts;
    std::vector<QString> removed;

    void add(const QString& identifier, const QString& title, const QString& body) override
    {
        posts.push_back({identifier, title, body});
    }
    void removeDelivered(const QString& identifier) override { removed.push_back(identifier); }
    void answer(const QString& identifier, bool isDefaultAction)
    {
        if (onResponse) onResponse({identifier, isDefaultAction});
    }
};
