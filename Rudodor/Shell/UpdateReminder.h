#pragma once
// The update reminder: marks an update as waiting for the menu, posts and clears its desktop
// notification, and routes the user's answers to the program's notifications ("updateAvailable" to
// the update check, "feedbackAsk" to the feedback request). This build has no updater, so nothing ever
// announces an update; the routing serves the program's other notifications all the same.

#include "UserNotificationCenter.h"

#include <QObject>
#include <QString>

#include <functional>

class UpdateReminder : public QObject {
    Q_OBJECT
public:
    // Makes itself the receiver of the centre's answers.
    explicit UpdateReminder(UserNotifying& notifications, QObject* parent = nullptr);

    static QString updateIdentifier() { return QStringLiteral("updateAvailable"); }
    static QString feedbackIdentifier() { return QStringLiteral("feedbackAsk"); }

    bool isPending() const { return pending_; }
    void clearPending();

    // An updater announces an update it leaves to the program to show.
    void updateAnnounced(bool updaterShowsIt, const QString& displayVersion, bool beingInstalled, bool critical);
    void postUpdateNotification(const QString& title);

    // The update check with the updater's own interface; nothing without an updater.
    std::function<void()> checkForUpdates;
    // The end of the one-time feedback request; nothing until it exists.
    std::function<void(bool openingForm)> finishFeedbackAsk;

    void respond(const UserNotificationResponse& response);

signals:
    void pendingChanged(bool pending);

private:
    void setPending(bool pending);

    UserNotifying& notifications_;
    bool pending_ = false;
};
