/*
 * Checks the notification test double on its own: what it records, whom it delivers to and how it
 * reports failure. Calls go in through the sending and registering methods, and the tests then
 * compare the posts() record with what their observers heard. The two are checked separately
 * because a post can be recorded without being delivered, and the other way round.
 */
#include "TestDistributedNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using Post = TestDistributedNotificationCenter::Post;

TEST(TestDistributedNotificationCenter, RecordsPostsAndDeliversBroadcastsToItsObservers)
{
    TestDistributedNotificationCenter center;
    QList<Notification> heard;
    auto token = center.addObserver("com.brovik.rudodor.showGallery", [&](const Notification& n) { heard << n; });

    ASSERT_TRUE(center.post("com.brovik.rudodor.showGallery", {{"k", 1}}));
    ASSERT_TRUE(center.postTargeted("com.brovik.rudodor", "com.brovik.rudodor.showGallery"));

    EXPECT_EQ(center.posts(), (QList<Post>{{"", "com.brovik.rudodor.showGallery", {{"k", 1}}},
                                           {"com.brovik.rudodor", "com.brovik.rudodor.showGallery", {}}}));
    ASSERT_EQ(heard.size(), 1) << "the targeted post went to a name this double does not own";
    EXPECT_EQ(heard[0].userInfo.value("k").toInt(), 1);

    // Once the name is registered with the double, the same targeted post also reaches the
    // observer, so the count goes from 1 to 2.
    ASSERT_TRUE(center.registerService("com.brovik.rudodor"));
    ASSERT_TRUE(center.postTargeted("com.brovik.rudodor", "com.brovik.rudodor.showGallery"));
    EXPECT_EQ(heard.size(), 2);

    center.removeObserver(token);
    center.deliver("com.brovik.rudodor.showGallery");
    EXPECT_EQ(heard.size(), 2);
}

TEST(TestDistributedNotificationCenter, FailsLikeTheRealCentre)
{
    TestDistributedNotificationCenter center;
    EXPECT_EQ(center.post("n", {{"bytes", QByteArray("x")}}).error(), NotificationFailure::unsupportedUserInfo);
    // A D-Bus bus name needs at least two parts joined by a dot, so "bad" is refused.
    EXPECT_EQ(center.postTargeted("bad", "n").error(), NotificationFailure::invalidBusName);

    // The failure stays in force for the calls that follow, until it is cleared below.
    center.setFailure(NotificationFailure::noSessionBus);
    EXPECT_EQ(center.post("n").error(), NotificationFailure::noSessionBus);
    EXPECT_EQ(center.registerService("com.brovik.rudodor").error(), NotificationFailure::noSessionBus);
    EXPECT_FALSE(center.addObserver("n", [](const Notification&) {}).isActive());
    // Covers the two refused calls above as well: a post that fails leaves no record.
    EXPECT_TRUE(center.posts().isEmpty());

    center.setFailure(std::nullopt);
    EXPECT_TRUE(center.post("n"));
    EXPECT_EQ(center.posts().size(), 1);
}

TEST(TestDistributedNotificationCenter, DeliverStandsInForAnotherProgram)
{
    TestDistributedNotificationCenter center;
    QVariantMap got;
    auto token = center.addObserver("com.brovik.rudodor.n", [&](const Notification& n) { got = n.userInfo; });
    center.deliver("com.brovik.rudodor.n", {{"a", "b"}});
    EXPECT_EQ(got, (QVariantMap{{"a", "b"}}));
    // A delivery is not a post, so posts() keeps showing just what was sent through the double.
    EXPECT_TRUE(center.posts().isEmpty());
}

}  // namespace
