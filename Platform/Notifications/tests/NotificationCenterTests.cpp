/*
 * Exercises the in-process centre from the main thread, where post() has called the observers by
 * the time it returns and the checks can follow at once. Tests that post from a worker join it
 * first, so the notification is certainly queued, and then let the event loop run. They need a
 * QCoreApplication on the thread running the tests; without one, the worker's post would be
 * delivered on the worker itself.
 */
#include "NotificationCenter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameBeforePostReturns)
{
    NotificationCenter center;
    QList<Notification> heard;
    int otherCalls = 0;
    auto token = center.addObserver("com.brovik.rudodor.playerStateChanged",
                                    [&](const Notification& n) { heard.append(n); });
    auto other = center.addObserver("OrvoShowGallery", [&](const Notification&) { ++otherCalls; });

    center.post("com.brovik.rudodor.playerStateChanged", {{"reason", "track"}});

    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].name, "com.brovik.rudodor.playerStateChanged");
    EXPECT_EQ(heard[0].userInfo.value("reason").toString(), "track");
    EXPECT_EQ(otherCalls, 0);
}

TEST(NotificationCenter, EveryWayOfRemovingStopsDelivery)
{
    NotificationCenter center;
    int byReset = 0, byCenter = 0, byScope = 0, kept = 0;
    auto resetToken = center.addObserver("n", [&](const Notification&) { ++byReset; });
    auto centerToken = center.addObserver("n", [&](const Notification&) { ++byCenter; });
    auto keptToken = center.addObserver("n", [&](const Notification&) { ++kept; });
    {
        // This observer hears the first post and is removed at the closing brace. All four
        // therefore count one call, and the second post raises only kept, to 2.
        auto scoped = center.addObserver("n", [&](const Notification&) { ++byScope; });
        center.post("n");
    }
    resetToken.reset();
    center.removeObserver(centerToken);
    EXPECT_FALSE(resetToken.isActive());
    EXPECT_FALSE(centerToken.isActive());
    EXPECT_TRUE(keptToken.isActive());

    center.post("n");

    EXPECT_EQ(byReset, 1);
    EXPECT_EQ(byCenter, 1);
    EXPECT_EQ(byScope, 1);
    EXPECT_EQ(kept, 2);
}

TEST(NotificationCenter, ObserverRemovedByAnEarlierObserverIsNotCalledForTheSamePost)
{
    NotificationCenter center;
    ObserverToken second;
    int secondCalls = 0;
    // The first observer has the lower id and runs first. By then the second is already among the
    // targets copied for this post, so only the check made just before each call keeps it silent.
    auto first = center.addObserver("n", [&](const Notification&) { second.reset(); });
    second = center.addObserver("n", [&](const Notification&) { ++secondCalls; });

    center.post("n");

    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, ObserverMayPostAndAddObserversFromItsCallback)
{
    NotificationCenter center;
    QStringList order;
    ObserverToken late;
    auto echo = center.addObserver("ping", [&](const Notification&) {
        order << "ping";
        // The targets of the running ping were copied before this registration, so the new
        // observer would hear only a later ping. The nested post of pong runs to its end inside
        // this callback, which gives the order ping, pong.
        late = center.addObserver("ping", [&](const Notification&) { order << "late"; });
        center.post("pong");
    });
    auto pong = center.addObserver("pong", [&](const Notification&) { order << "pong"; });

    center.post("ping");
    EXPECT_EQ(order, (QStringList{"ping", "pong"}));
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    NotificationCenter center;
    QThread* deliveredOn = nullptr;
    QVariantMap info;
    auto token = center.addObserver("n", [&](const Notification& n) {
        deliveredOn = QThread::currentThread();
        info = n.userInfo;
    });

    std::thread worker([&] { center.post("n", {{"count", 3}}); });
    worker.join();
    // Joining a thread does not run the event loop, so the queued delivery is still waiting here.
    EXPECT_EQ(deliveredOn, nullptr) << "delivered before the main loop ran";

    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(info.value("count").toInt(), 3);
}

TEST(NotificationCenter, QueuedPostToADestroyedCentreAndTokensOutlivingTheirCentreAreHarmless)
{
    ObserverToken token;
    int calls = 0;
    {
        NotificationCenter center;
        token = center.addObserver("n", [&](const Notification&) { ++calls; });
        // The post is queued while the centre lives but runs only at processEvents(), when the
        // observer list is gone and the weak reference can no longer be locked.
        std::thread worker([&] { center.post("n"); });
        worker.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(token.isActive());
    // The token still has its id, but its registry has expired, so this only clears the token.
    token.reset();
}

TEST(NotificationCenter, DefaultCenterIsOneForTheProcess)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int calls = 0;
    // The default centre outlives this test, so the token must end with it; otherwise the callback
    // would stay registered with a reference to a dead counter.
    auto token = NotificationCenter::defaultCenter().addObserver("OrvoShowWelcome", [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post("OrvoShowWelcome");
    EXPECT_EQ(calls, 1);
}

}  // namespace
