/*
 * Asks the user for feedback once, after a set number of days of use, by a desktop notification
 * and by a card with a share and a dismiss button. A check records the first use, then stops at
 * the first of several stored marks or limits that rules the notification out. Either button on
 * the card ends the asking for good through the same finishing step, which stores the done mark,
 * withdraws the notification and signals observers. Defaults, notifications and the URL opener
 * come in through Services, and the functions that use them skip a missing one.
 */
#include "FeedbackAsk.h"

#include "Bundle.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <TextView.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>

#include <cmath>

using namespace views;

namespace FeedbackAsk {

// Keeps only the address of `notifications`, so that object must outlive the returned Services and
// any bus answer still pending.
Services Services::live(UserNotifying& notifications)
{
    Services s;
    s.defaults = &UserDefaults::standard();
    s.notifications = &notifications;
    // This desktop asks no permission for notifications: they show while a notification service
    // answers on the session bus, or can be started for it.
    // Asked without waiting: the bus answers later, on the main thread.
    s.notificationsAllowed = [](std::function<void(bool)> answer) {
        const QString name = UserNotificationCenter::serviceName();
        // Error replies reach `then` as well as good ones, so each caller checks the message type
        // before reading arguments.
        auto ask = [](const QString& method, const QVariantList& arguments, std::function<void(const QDBusMessage&)> then) {
            QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                               QStringLiteral("org.freedesktop.DBus"), method);
            call.setArguments(arguments);
            // The application owns the watcher, so a call still unanswered at exit is freed with
            // it; an answered one deletes itself.
            auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), QCoreApplication::instance());
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [then = std::move(then)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                then(w->reply());
            });
        };
        ask(QStringLiteral("NameHasOwner"), {name}, [ask, name, answer = std::move(answer)](const QDBusMessage& owned) {
            if (owned.type() == QDBusMessage::ReplyMessage && owned.arguments().value(0).toBool()) {
                answer(true);
                return;
            }
            ask(QStringLiteral("ListActivatableNames"), {}, [name, answer](const QDBusMessage& listed) {
                // A failed call counts as a no, so `answer` is called with false rather than left
                // waiting.
                answer(listed.type() == QDBusMessage::ReplyMessage && listed.arguments().value(0).toStringList().contains(name));
            });
        });
    };
    s.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return s;
}

views::Observable& answers()
{
    static views::Observable observable;
    return observable;
}

// Builds the form's address from the site's: a path of "/app/" becomes "/app/help", and any query
// or fragment the site had is replaced. Gives nothing unless the site is a valid http or https
// address with a host.
std::optional<QUrl> formURL(const QString& site)
{
    QUrl url(site.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QStringLiteral("https") && url.scheme() != QStringLiteral("http")))
        return std::nullopt;
    // A bare "/" shrinks to an empty path here, so the result is "/help" and not "//help".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    url.setPath(path + QStringLiteral("/help"));
    url.setQuery(QStringLiteral("topic=Feedback"));
    url.setFragment(QStringLiteral("contact"));
    return url;
}

const std::optional<QUrl>& feedbackFormURL()
{
    // Worked out on the first call and kept, even when there is no usable address. A value that
    // isn't a string goes in as an empty one, which formURL turns down.
    static const std::optional<QUrl> url = [] {
        const QVariant site = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("SHARE_WEB_ADDRESS"));
        return formURL(site.typeId() == QMetaType::QString ? site.toString() : QString());
    }();
    return url;
}

}  // namespace FeedbackAsk

// Fractional days: 129600 seconds give 1.5. A clock set back before the first use gives a negative
// count, which is never due.
double feedbackDaysSinceFirstUse(Date now, const UserDefaults& defaults)
{
    const std::optional<Date> first = defaults.dateForKey(FeedbackAsk::firstUseKey());
    if (!first) return 0;
    return (now - *first) / 86400.0;
}

void askForFeedbackIfDue(Date now, const FeedbackAsk::Services& services)
{
    using namespace FeedbackAsk;
    if (!services.defaults) return;
    UserDefaults& defaults = *services.defaults;
    // Anything already under the key, date or not, is left alone: a value that is no date keeps the
    // count at 0, so the request never falls due rather than starting the week again.
    if (!defaults.contains(firstUseKey())) (void)defaults.set(now, firstUseKey());
    if (defaults.boolForKey(doneKey())) return;
    const double days = feedbackDaysSinceFirstUse(now, defaults);
    if (!(days >= dueAfterDays)) return;
    if (defaults.boolForKey(notifiedKey())) return;
    // Marked before the desktop answers, so a second check meanwhile stops above; and a desktop
    // that shows nothing now is never asked again.
    (void)defaults.set(true, notifiedKey());
    // The answer may come after this function has returned, so the lambda copies the pointer and
    // doesn't touch `services`.
    UserNotifying* notifications = services.notifications;
    if (!notifications || !services.notificationsAllowed) return;
    services.notificationsAllowed([notifications](bool allowed) {
        if (!allowed) return;
        notifications->add(identifier(), title(), notificationBody());
    });
}

void finishFeedbackAsk(bool openingForm, const FeedbackAsk::Services& services)
{
    using namespace FeedbackAsk;
    // Stored whether or not the form opens, so a missing address still ends the asking.
    if (services.defaults) (void)services.defaults->set(true, doneKey());
    if (services.notifications) services.notifications->removeDelivered(identifier());
    if (openingForm && services.openURL) {
        if (const std::optional<QUrl>& url = feedbackFormURL()) services.openURL(*url);
    }
    // Signalled last, so an observer that rereads the defaults finds the done mark already set.
    answers().changed();
}

View FeedbackCard::body(const Environment&) const
{
    // The buttons capture this copy, not the card, so a press doesn't depend on the card still
    // existing.
    const FeedbackAsk::Services s = services;
    return HStack(VerticalAlignment::center(), 14,
                  {View(Image::systemName(QStringLiteral("bubble.left.and.text.bubble.right"))).font(Font::title2()).foregroundColor(Color::secondary()),
                   VStack(HorizontalAlignment::leading(), 2,
                          {Text(FeedbackAsk::title()).font(Font::headline()),
                           Text("Tell us what you enjoy and what to improve.").foregroundColor(Color::secondary())})
                       .layoutPriority(1),
                   Spacer(),
                   Button(QStringLiteral("Share Feedback\u2026"), [s] { finishFeedbackAsk(true, s); }).tag(QStringLiteral("share-feedback")),
                   Button([s] { finishFeedbackAsk(false, s); }, View(Image::systemName(QStringLiteral("xmark"))))
                       .buttonStyle(ButtonStyleKind::borderless)
                       .accessibilityLabel(QStringLiteral("Dismiss"))
                       .help(QStringLiteral("Don't ask again"))
                       .tag(QStringLiteral("dismiss-feedback"))})
        .padding(16)
        .background(RoundedRectangle(12, RoundedCornerStyle::continuous).fill(Color::primary().opacity(0.05)));
}
