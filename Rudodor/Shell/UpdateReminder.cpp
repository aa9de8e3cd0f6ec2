/*
 * Tracks whether an update is waiting and passes the user's answers on to two optional callbacks.
 * An announcement sets the mark and may post a notification; the answer returns through respond(),
 * which picks the callback by the notification's identifier.
 */
#include "UpdateReminder.h"

#include <QTimer>

UpdateReminder::UpdateReminder(UserNotifying& notifications, QObject* parent) : QObject(parent), notifications_(notifications)
{
    notifications_.onResponse = [this](const UserNotificationResponse& response) { respond(response); };
}

void UpdateReminder::setPending(bool pending)
{
    if (pending == pending_) return;
    pending_ = pending;
    emit pendingChanged(pending);
}

void UpdateReminder::clearPending()
{
    setPending(false);
    notifications_.removeDelivered(updateIdentifier());
}

void UpdateReminder::updateAnnounced(bool updaterShowsIt, const QString& displayVersion, bool beingInstalled, bool critical)
{
    if (updaterShowsIt) return;
    setPending(true);
    // An update already being installed only sets the mark, unless it is critical; then the
    // notification is posted as well.
    if (beingInstalled && !critical) return;
    postUpdateNotification(QStringLiteral("Rudodor ") + displayVersion + QStringLiteral(" is available"));
}

void UpdateReminder::postUpdateNotification(const QString& title)
{
    notifications_.add(updateIdentifier(), title, QStringLiteral("Click to see what's new and install it."));
}

void UpdateReminder::respond(const UserNotificationResponse& response)
{
    // Answers run after the notification centre's own handling has returned.
    if (response.identifier == updateIdentifier()) {
        QTimer::singleShot(0, this, [this] {
            if (checkForUpdates) checkForUpdates();
        });
    } else if (response.identifier == feedbackIdentifier()) {
        // Read out now, because the response is only a reference and the timer fires after this
        // call has returned.
        const bool openingForm = response.isDefaultAction;
        QTimer::singleShot(0, this, [this, openingForm] {
            if (finishFeedbackAsk) finishFeedbackAsk(openingForm);
        });
    }
}
