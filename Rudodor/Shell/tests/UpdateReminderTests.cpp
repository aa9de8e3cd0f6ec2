/*
 * Drives UpdateReminder through a test notification centre, in both directions. Answers given to
 * the centre must reach the right callback by identifier, and announced updates must set the
 * pending flag and post a notification, each under its own conditions. Every announcement case
 * gets a new centre and reminder, so nothing carries over.
 */
#include "UpdateReminder.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

TEST(UpdateReminder, AnswersAreRoutedByIdentifier)
{
    TestUserNotificationCenter center;
    UpdateReminder reminder(center);
    std::vector<QString> calls;
    reminder.checkForUpdates = [&] { calls.push_back(QStringLiteral("check")); };
    reminder.finishFeedbackAsk = [&](bool form) { calls.push_back(form ? QStringLiteral("feedback form") : QStringLiteral("feedback done")); };

    center.answer(QStringLiteral("updateAvailable"), true);
    center.answer(QStringLiteral("feedbackAsk"), true);
    center.answer(QStringLiteral("feedbackAsk"), false);
    // An unknown identifier calls nothing, so four answers give three calls.
    center.answer(QStringLiteral("somethingElse"), true);
    EXPECT_TRUE(calls.empty());  // after the centre's own handling
    testsupport::waitUntil([&] { return calls.size() == 3; });
    // The condition is never met, so this just serves events a little longer and gives an unwanted
    // fourth call time to show up.
    testsupport::waitUntil([] { return false; }, 50);
    EXPECT_THAT(calls, ElementsAre("check", "feedback form", "feedback done"));
}

TEST(UpdateReminder, AnnouncedUpdates)
{
    struct Case {
        const char* name;
        bool updaterShowsIt, installing, critical;
        bool pending, posted;
    };
    // Pending and posted differ in one case: an update being installed is pending but posts
    // nothing, unless it is critical.
    const Case cases[] = {
        {"left to the program", false, false, false, true, true},
        {"shown by the updater", true, false, false, false, false},
        {"being installed", false, true, false, true, false},
        {"being installed, critical", false, true, true, true, true},
    };
    for (const Case& c : cases) {
        TestUserNotificationCenter center;
        UpdateReminder reminder(center);
        reminder.updateAnnounced(c.updaterShowsIt, QStringLiteral("2.1"), c.installing, c.critical);
        EXPECT_EQ(reminder.isPending(), c.pending) << c.name;
        EXPECT_EQ(!center.posts.empty(), c.posted) << c.name;
        if (c.posted) {
            EXPECT_EQ(center.posts[0], (TestUserNotificationCenter::Post{QStringLiteral("updateAvailable"), QStringLiteral("Rudodor 2.1 is available"),
                                                                         QStringLiteral("Click to see what's new and install it.")}));
        }
        reminder.clearPending();
        EXPECT_FALSE(reminder.isPending());
        // Clearing withdraws the notification once in each case, even where none was posted.
        EXPECT_THAT(center.removed, ElementsAre("updateAvailable"));
    }
}
