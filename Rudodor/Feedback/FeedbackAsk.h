#pragma once
// The one-time request for feedback after the first week of use: a desktop notification when the
// desktop shows notifications, and a card the Theme Gallery places. Any answer ends it for good;
// "Share Feedback…" and a click on the notification also open the feedback page. Main thread only.

#include "Date.h"

#include <State/ViewGraph.h>
#include <View.h>

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class UserDefaults;
class UserNotifying;

namespace FeedbackAsk {

inline QString identifier() { return QStringLiteral("feedbackAsk"); }
inline QString firstUseKey() { return QStringLiteral("feedbackFirstUse"); }
inline QString notifiedKey() { return QStringLiteral("feedbackAskNotified"); }
inline QString doneKey() { return QStringLiteral("feedbackAskDone"); }
inline QString title() { return QStringLiteral("How's Rudodor working for you?"); }
inline QString notificationBody() { return QStringLiteral("Click to tell us what you enjoy and what to improve."); }
constexpr double dueAfterDays = 7;

// What the request acts through; the program's own come from `live`.
struct Services {
    UserDefaults* defaults = nullptr;
    UserNotifying* notifications = nullptr;
    // Whether the desktop shows notifications now; answers later, on the main thread.
    std::function<void(std::function<void(bool)> answer)> notificationsAllowed;
    std::function<void(const QUrl&)> openURL;

    static Services live(UserNotifying& notifications);
};

// Changes once the request is answered, for the views that place the card: reading it while they are
// built draws them again then (the defaults themselves tell nobody).
views::Observable& answers();

// The feedback page: the maker's web site with "/help?topic=Feedback#contact"; nothing when the
// site is not an http(s) address with a host.
std::optional<QUrl> formURL(const QString& site);
// The page for this build, made once.
const std::optional<QUrl>& feedbackFormURL();

}  // namespace FeedbackAsk

// Records the first use and, a week on, posts the notification once.
void askForFeedbackIfDue(Date now, const FeedbackAsk::Services& services);
// Days since the first use, with their fraction; 0 before it is recorded (or when it is no date).
double feedbackDaysSinceFirstUse(Date now, const UserDefaults& defaults);
// Ends the request: marked done, the notification taken away, and the page opened when asked.
void finishFeedbackAsk(bool openingForm, const FeedbackAsk::Services& services);

// The gallery's card: "Share Feedback…" answers as a click on the notification does, the close
// button as a dismissal. It never hides itself; the gallery does once the request is done.
struct FeedbackCard {
    FeedbackAsk::Services services;
    views::View body(const views::Environment& env) const;
};
