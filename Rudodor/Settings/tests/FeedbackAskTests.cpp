// The feedback request's schedule on dates given by hand: the first use recorded once, nothing
// before a week, one notification at most and only where the desktop shows them, and every answer
// ending it for good.

#include "../../../Platform/Windows/tests/HostTestSupport.h"
#include "FeedbackAsk.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"

#include <FakeBusService.h>
#include <SessionBusPause.h>

#include <QTemporaryDir>
#include <QTimer>

namespace {

// In seconds and as a double, so tests can give parts of a day, such as 6.9.
constexpr double day = 86400;
const Date start(800'000'000);

// Each fixture has its own folder and defaults file, so no case sees another's flags. `dir` must
// stay declared before `defaults`, whose path is taken from it, and is then also destroyed after
// it.
struct FeedbackFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    TestUserNotificationCenter notifications;
    bool allowed = true;
    int asked = 0;
    std::vector<QUrl> opened;

    // Builds a new value on each call, but one that points back into this fixture: counts, opened
    // pages and flags add up over calls, and the result must not outlive the fixture.
    FeedbackAsk::Services services()
    {
        FeedbackAsk::Services s;
        s.defaults = &defaults;
        s.notifications = &notifications;
        // Answers before it returns, so a check has finished, posting included, when `check` comes
        // back and the tests need no waiting.
        s.notificationsAllowed = [this](std::function<void(bool)> answer) {
            ++asked;
            answer(allowed);
        };
        s.openURL = [this](const QUrl& url) { opened.push_back(url); };
        return s;
    }
    // Days count from `start`, not from the previous check: `check(7)` is at start + 604800
    // seconds, and a negative number is a clock set back.
    void check(double days) { askForFeedbackIfDue(start + days * day, services()); }
    bool flag(const QString& key) const { return defaults.boolForKey(key); }
};

}  // namespace

TEST(FeedbackSchedule, TheFirstCheckRecordsTheFirstUseAndNothingElse)
{
    FeedbackFixture f;
    f.check(0);
    EXPECT_EQ(f.defaults.dateForKey(FeedbackAsk::firstUseKey()), start);
    EXPECT_FALSE(f.flag(FeedbackAsk::notifiedKey()));
    f.check(3);
    EXPECT_EQ(f.defaults.dateForKey(FeedbackAsk::firstUseKey()), start) << "kept, not moved";
    EXPECT_DOUBLE_EQ(feedbackDaysSinceFirstUse(start + 1.5 * day, f.defaults), 1.5);
}

// Each case runs its checks in order on a fresh fixture, then looks at the totals. In the fourth,
// day 7 asks the desktop, gets a no and still sets the notified flag; days 8 and 40 then post
// nothing although the desktop would now say yes.
TEST(FeedbackSchedule, Table)
{
    struct Case {
        const char* name;
        std::vector<double> checks;  // days after the first check (the first is day 0)
        bool allowed;
        int posts;
        bool notified;
    };
    const std::vector<Case> cases{
        {"6.9 days is not yet due", {0, 6.9}, true, 0, false},
        {"the first check past a week posts once", {0, 6.9, 7.0, 8, 30}, true, 1, true},
        {"a program left running posts from its daily check", {0, 1, 2, 3, 4, 5, 6, 7.2}, true, 1, true},
        {"not shown on the due day: never later", {0, 7, 8, 40}, false, 0, true},
        {"a clock set back before the first use stays silent", {0, -3}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackFixture f;
        f.allowed = c.allowed;
        for (double d : c.checks) {
            // 7.5 lies between the due check on day 7 and the next on day 8, so the answer changes
            // only after the refusal has been recorded.
            if (d > 7.5 && !c.allowed) f.allowed = true;  // allowed afterwards changes nothing
            f.check(d);
        }
        EXPECT_EQ(int(f.notifications.posts.size()), c.posts);
        EXPECT_EQ(f.flag(FeedbackAsk::notifiedKey()), c.notified);
        EXPECT_LE(f.asked, 1) << "the desktop is asked once at most";
        if (c.posts) {
            EXPECT_EQ(f.notifications.posts[0].identifier, QStringLiteral("feedbackAsk"));
            EXPECT_EQ(f.notifications.posts[0].title, QStringLiteral("How's Rudodor working for you?"));
            EXPECT_EQ(f.notifications.posts[0].body, QStringLiteral("Click to tell us what you enjoy and what to improve."));
        }
    }
}

// A text stored under the first-use key must be neither overwritten nor read as a date. The days
// since then count as 0, so even the check on day 100 stays below a week.
TEST(FeedbackSchedule, AFirstUseThatIsNoDateIsKeptAndNeverFallsDue)
{
    FeedbackFixture f;
    ASSERT_TRUE(f.defaults.set(QStringLiteral("yesterday"), FeedbackAsk::firstUseKey()));
    f.check(0);
    f.check(100);
    EXPECT_EQ(f.defaults.stringForKey(FeedbackAsk::firstUseKey()), QStringLiteral("yesterday"));
    EXPECT_EQ(feedbackDaysSinceFirstUse(start, f.defaults), 0);
    EXPECT_TRUE(f.notifications.posts.empty());
}

TEST(FeedbackSchedule, EveryAnswerEndsTheRequestAndTakesTheNotificationAway)
{
    struct Case {
        const char* name;
        std::function<void(FeedbackFixture&)> answer;
        bool opensPage;
    };
    const std::vector<Case> cases{
        {"click on the notification", [](FeedbackFixture& f) { finishFeedbackAsk(true, f.services()); }, true},
        {"notification dismissed", [](FeedbackFixture& f) { finishFeedbackAsk(false, f.services()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackFixture f;
        f.check(0);
        f.check(7);
        // Stops here if nothing was posted, since the removal expected below would then prove
        // little.
        ASSERT_EQ(f.notifications.posts.size(), 1u);
        c.answer(f);
        EXPECT_TRUE(f.flag(FeedbackAsk::doneKey()));
        EXPECT_EQ(f.notifications.removed, std::vector<QString>{QStringLiteral("feedbackAsk")});
        EXPECT_EQ(f.opened.size(), c.opensPage ? 1u : 0u);
        // The count is kept because the notified flag is removed next. With that flag left in
        // place it could stop the check on day 50 by itself, and the done flag would go untested.
        const int asked = f.asked;
        (void)f.defaults.removeObject(FeedbackAsk::notifiedKey());
        f.check(50);
        EXPECT_EQ(f.asked, asked) << "a done request stops before anything else";
        EXPECT_EQ(f.notifications.posts.size(), 1u);
    }
}

// The address is the same with or without a slash at the end of the site. The refused ones are an
// empty text, two other schemes, a host without a scheme and a scheme without a host.
TEST(FeedbackSchedule, TheFormAddressIsTheSitesHelpPageAndOnlyAWebAddressMakesOne)
{
    EXPECT_EQ(FeedbackAsk::formURL(QStringLiteral("https://rudodor.brovik.com"))->toString(),
              QStringLiteral("https://rudodor.brovik.com/help?topic=Feedback#contact"));
    EXPECT_EQ(FeedbackAsk::formURL(QStringLiteral("https://rudodor.brovik.com/"))->toString(),
              QStringLiteral("https://rudodor.brovik.com/help?topic=Feedback#contact"));
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "rudodor.brovik.com", "https://"})
        EXPECT_FALSE(FeedbackAsk::formURL(QString::fromLatin1(bad))) << bad;
}

namespace {

// Places the card as the gallery does: until the request is done.
struct CardPlace {
    FeedbackAsk::Services services;
    views::View body() const
    {
        // Comes before the flag is read, so it is noted on both paths. The redraw after an answer
        // depends on it, because the flag itself is looked up in plain defaults.
        FeedbackAsk::answers().access();
        if (services.defaults->boolForKey(FeedbackAsk::doneKey())) return views::EmptyView();
        return views::View(FeedbackCard{services});
    }
};

}  // namespace

TEST(FeedbackCardPlace, DismissingTheCardEndsTheRequestTakesTheNotificationAwayAndTheCardGoes)
{
    // Declared before the host, and so destroyed after it: the card's services point into this
    // fixture.
    FeedbackFixture f;
    f.check(0);
    f.check(8);
    ASSERT_EQ(f.notifications.posts.size(), 1u);
    auto host = hosttest::shown(views::View(CardPlace{f.services()}).frame(640, 100), QSize(640, 100));
    // Shows that the card was there first; otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(host->layout().frame(QStringLiteral("share-feedback")));
    hosttest::click(*host, hosttest::centerOf(*host, QStringLiteral("dismiss-feedback")));
    // Draws at once, so the last expectation sees the place as it is after the click without
    // running the event loop.
    host->updateNow();
    EXPECT_TRUE(f.flag(FeedbackAsk::doneKey()));
    EXPECT_EQ(f.notifications.removed, std::vector<QString>{QStringLiteral("feedbackAsk")});
    EXPECT_TRUE(f.opened.empty()) << "Dismiss opens nothing";
    EXPECT_FALSE(host->layout().frame(QStringLiteral("share-feedback"))) << "the place drew again without the card";
}

// The program's own check of whether the desktop shows notifications, against a notification service
// of the test's own on a bus of its own: it answers once the bus does, never while the bus is silent,
// so a stalled bus never holds up the window that asked.
TEST(FeedbackSchedule, TheDesktopIsAskedWithoutWaitingForTheBus)
{
    TestUserNotificationCenter notifications;
    const FeedbackAsk::Services live = FeedbackAsk::Services::live(notifications);
    std::vector<bool> answers;
    // Answers are collected by reference and may arrive long after `ask` returns, so each one is
    // waited for before the test goes on.
    auto ask = [&] { live.notificationsAllowed([&](bool shown) { answers.push_back(shown); }); };
    {
        // The pause lasts until the closing brace, so the bus runs again before the first answer
        // is waited for.
        SessionBusPause pause;
        ASSERT_TRUE(pause.paused());
        ask();
        bool turned = false;
        // A zero timer fires only when the event loop turns, so this shows the loop still runs
        // while the bus is stopped and a question is pending.
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return turned; }));
        EXPECT_TRUE(answers.empty()) << "answered while the bus was stopped: it waited for the bus and gave up";
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.empty(); }, 20000));
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no notification service on this bus";

    // Takes the notification service's name on the test's bus. The second question must now give
    // true, which also shows that the earlier false was not kept and reused.
    FakeBusService service(UserNotificationCenter::serviceName(), QStringLiteral("/org/freedesktop/Notifications"));
    ask();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.size() == 2; }, 20000));
    EXPECT_TRUE(answers[1]);
}
