/*
 * Runs the distributed centre against a real session bus, with several centres in one process
 * standing in for separate programs, each on its own connection. Arrival is awaited with
 * testsupport::waitUntil. Absence is shown by sending a marker after the post in question and
 * reading the counters once the marker has arrived. Callbacks write to locals of the test by
 * reference, so the tokens are declared after those locals and are destroyed before them.
 */
#include "DistributedNotificationCenter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>

#include <memory>
#include <thread>

namespace {

// Each test talks through connections of its own, as separate programs would.
class DistributedNotificationCenterTest : public ::testing::Test {
protected:
    // The centres go first, while the connections they were built on are still open. Tokens local
    // to a test body are already gone by now, so they were removed from a living centre.
    void TearDown() override
    {
        centers_.clear();
        for (const QString& name : std::as_const(connectionNames_)) QDBusConnection::disconnectFromBus(name);
    }

    // The counter keeps connection names distinct: connectToBus hands back the existing connection
    // for a name in use, and two centres would then look like one program to the bus. The returned
    // reference stays valid when later calls grow the vector, since only the owning pointers move.
    DistributedNotificationCenter& openCenter()
    {
        static int counter = 0;
        const QString name = QStringLiteral("notifications-test-%1").arg(++counter);
        connectionNames_ << name;
        auto connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        EXPECT_TRUE(connection.isConnected()) << "tests need a session bus (dbus-run-session)";
        centers_.push_back(std::make_unique<DistributedNotificationCenter>(connection));
        return *centers_.back();
    }

    // The process id keeps parallel runs on one bus apart, the counter keeps names apart within a
    // run. The n before the counter is needed because an element of a well-known bus name may not
    // begin with a digit; process 4321 gets a first name ending in Test4321.n1.
    static QString uniqueBusName()
    {
        static int counter = 0;
        return QStringLiteral("com.brovik.rudodor.Test%1.n%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    }

    // Everything one program sent to another before the marker reaches it first: the bus keeps
    // the order of one sender's messages to one receiver.
    static void waitForMarker(DistributedNotifying& poster, DistributedNotifying& receiver)
    {
        bool arrived = false;
        auto token = receiver.addObserver("com.brovik.rudodor.test.marker", [&](const Notification&) { arrived = true; });
        ASSERT_TRUE(poster.post("com.brovik.rudodor.test.marker"));
        // A failed assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(testsupport::waitUntil([&] { return arrived; }));
    }

    std::vector<std::unique_ptr<DistributedNotificationCenter>> centers_;
    QStringList connectionNames_;
};

TEST_F(DistributedNotificationCenterTest, BroadcastReachesObserversOfItsNameInEveryProgramWithItsUserInfo)
{
    auto& poster = openCenter();
    auto& listener = openCenter();
    QList<Notification> heard, heardByPoster;
    int otherName = 0;
    auto token = listener.addObserver("com.brovik.rudodor.showGallery", [&](const Notification& n) { heard << n; });
    auto own = poster.addObserver("com.brovik.rudodor.showGallery", [&](const Notification& n) { heardByPoster << n; });
    auto other = listener.addObserver("com.brovik.rudodor.other", [&](const Notification&) { ++otherName; });

    // 1 << 40 is 1099511627776, too large for 32 bits, so the type check on it below shows that a
    // 64-bit number arrives as one. The nested map holds a further map, so unwrapping only the
    // first level would fail the comparison.
    const QVariantMap info{
        {"title", "Song"}, {"playing", true}, {"count", 3}, {"big", qint64(1) << 40}, {"fraction", 0.75},
        {"list", QStringList{"a", "b"}}, {"nested", QVariantMap{{"deeper", QVariantMap{{"x", "y"}}}, {"n", 1}}},
    };
    ASSERT_TRUE(poster.post("com.brovik.rudodor.showGallery", info));

    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.isEmpty() && !heardByPoster.isEmpty(); }));
    // Both observers have been called by now. The marker follows any second copy from the same
    // poster, so the size check would catch a duplicate at the listener.
    waitForMarker(poster, listener);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].name, "com.brovik.rudodor.showGallery");
    EXPECT_EQ(heard[0].userInfo, info);
    EXPECT_EQ(heard[0].userInfo.value("big").typeId(), QMetaType::LongLong);
    EXPECT_EQ(heardByPoster.size(), 1);
    EXPECT_EQ(otherName, 0);
}

TEST_F(DistributedNotificationCenterTest, TargetedPostReachesOnlyTheOwnerOfTheBusName)
{
    auto& poster = openCenter();
    auto& owner = openCenter();
    auto& bystander = openCenter();
    const QString busName = uniqueBusName();
    const QString name = "com.brovik.rudodor.0123456789abcdef0123456789abcdef.playPause";
    ASSERT_TRUE(owner.registerService(busName));
    int ownerHeard = 0, bystanderHeard = 0;
    auto ownerToken = owner.addObserver(name, [&](const Notification&) { ++ownerHeard; });
    auto bystanderToken = bystander.addObserver(name, [&](const Notification&) { ++bystanderHeard; });

    ASSERT_TRUE(poster.postTargeted(busName, name));

    ASSERT_TRUE(testsupport::waitUntil([&] { return ownerHeard == 1; }));
    // That the owner has heard the post says nothing about the bystander, which reads from another
    // connection. A stray copy to it would have to arrive ahead of this marker.
    waitForMarker(poster, bystander);
    EXPECT_EQ(bystanderHeard, 0);
}

TEST_F(DistributedNotificationCenterTest, TargetedPostToANameNobodyOwnsIsLostQuietly)
{
    auto& poster = openCenter();
    auto& listener = openCenter();
    int heard = 0;
    auto token = listener.addObserver("com.brovik.rudodor.lost", [&](const Notification&) { ++heard; });

    // True although nobody holds the name: success does not tell the poster that anyone received
    // the notification.
    EXPECT_TRUE(poster.postTargeted(uniqueBusName(), "com.brovik.rudodor.lost"));
    waitForMarker(poster, listener);
    EXPECT_EQ(heard, 0);
}

TEST_F(DistributedNotificationCenterTest, BusNameHasOneOwner)
{
    auto& first = openCenter();
    auto& second = openCenter();
    const QString busName = uniqueBusName();
    ASSERT_TRUE(first.registerService(busName));
    EXPECT_TRUE(first.registerService(busName)) << "asking again for a name already held";
    EXPECT_EQ(second.registerService(busName).error(), NotificationFailure::nameTaken);
    // Names with a leading colon are assigned by the bus, and a well-known name needs at least two
    // elements. Both requests are therefore invalid in themselves, whoever holds the name, and
    // must not be reported as taken.
    EXPECT_EQ(second.registerService(":1.5").error(), NotificationFailure::invalidBusName);
    EXPECT_EQ(second.registerService("nodots").error(), NotificationFailure::invalidBusName);
}

TEST_F(DistributedNotificationCenterTest, RemovedObserverHearsNothingMore)
{
    auto& poster = openCenter();
    auto& listener = openCenter();
    int removed = 0, kept = 0;
    auto removedToken = listener.addObserver("com.brovik.rudodor.n", [&](const Notification&) { ++removed; });
    auto keptToken = listener.addObserver("com.brovik.rudodor.n", [&](const Notification&) { ++kept; });

    ASSERT_TRUE(poster.post("com.brovik.rudodor.n"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return removed == 1 && kept == 1; }));

    listener.removeObserver(removedToken);
    EXPECT_FALSE(removedToken.isActive());
    ASSERT_TRUE(poster.post("com.brovik.rudodor.n"));
    // The kept observer sits in the same centre under the same name, so its second call proves
    // that the post arrived where the removed observer would have heard it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return kept == 2; }));
    waitForMarker(poster, listener);
    EXPECT_EQ(removed, 1);
}

TEST_F(DistributedNotificationCenterTest, ObserverAddedOnAnotherThreadIsCalledOnTheMainThread)
{
    auto& poster = openCenter();
    auto& listener = openCenter();
    QThread* calledOn = nullptr;
    ObserverToken token;
    // The join comes before the token is read, so the two threads never touch it at once. The
    // worker has ended when the signal arrives, so delivery cannot depend on the thread that
    // registered.
    std::thread worker([&] {
        token = listener.addObserver("com.brovik.rudodor.threaded",
                                     [&](const Notification&) { calledOn = QThread::currentThread(); });
    });
    worker.join();
    ASSERT_TRUE(token.isActive());

    ASSERT_TRUE(poster.post("com.brovik.rudodor.threaded"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return calledOn != nullptr; }));
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
}

TEST_F(DistributedNotificationCenterTest, NamesWithMatchRuleCharactersMatchExactly)
{
    auto& poster = openCenter();
    auto& listener = openCenter();
    // In a D-Bus match rule a comma separates conditions and arg1=b reads as one of them. If the
    // name were put in without proper quoting, the rule could be cut at the comma and match
    // com.brovik.rudodor.a, which the second observer listens for. The literal holds a single
    // backslash.
    const QString odd = "com.brovik.rudodor.a,arg1=b \\c";
    int exact = 0, prefix = 0;
    auto exactToken = listener.addObserver(odd, [&](const Notification&) { ++exact; });
    auto prefixToken = listener.addObserver("com.brovik.rudodor.a", [&](const Notification&) { ++prefix; });

    ASSERT_TRUE(poster.post(odd));
    ASSERT_TRUE(testsupport::waitUntil([&] { return exact == 1; }));
    waitForMarker(poster, listener);
    EXPECT_EQ(prefix, 0);
}

TEST_F(DistributedNotificationCenterTest, RefusesBadNamesAndValuesBeforeSending)
{
    auto& poster = openCenter();
    EXPECT_EQ(poster.post("it's").error(), NotificationFailure::invalidName);
    EXPECT_EQ(poster.post("").error(), NotificationFailure::invalidName);
    EXPECT_EQ(poster.post("com.brovik.rudodor.n", {{"bytes", QByteArray("x")}}).error(),
              NotificationFailure::unsupportedUserInfo);
    // D-Bus strings cannot contain a NUL character, so the value is refused although its type is a
    // plain string.
    EXPECT_EQ(poster.post("com.brovik.rudodor.n", {{"k", QString(QChar(u'\0'))}}).error(),
              NotificationFailure::unsupportedUserInfo);
    EXPECT_EQ(poster.postTargeted("not a bus name", "com.brovik.rudodor.n").error(), NotificationFailure::invalidBusName);
    // Adding an observer has no error result; refusal shows only as an inactive token.
    EXPECT_FALSE(poster.addObserver("it's", [](const Notification&) {}).isActive());
    // Outside ASCII the bus library would abort the process on the observer's match rule.
    EXPECT_FALSE(poster.addObserver(QString::fromUtf8("Grüße"), [](const Notification&) {}).isActive());
}

TEST_F(DistributedNotificationCenterTest, ForeignSignalsAreFilteredToWhatTheCentreCanCarry)
{
    auto& listener = openCenter();
    const QString connectionName = "notifications-test-raw";
    // This connection has no centre on it, so it can send messages that a centre would refuse to
    // post. Listing its name here lets TearDown close it with the others.
    connectionNames_ << connectionName;
    auto raw = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    QList<Notification> heard;
    auto token = listener.addObserver("com.brovik.rudodor.n", [&](const Notification& n) { heard << n; });

    // Path, interface and signal name are the centre's own, so only the arguments set these
    // messages apart from its posts.
    auto signal = [](const QVariantList& arguments) {
        auto message = QDBusMessage::createSignal(DistributedNotificationCenter::objectPath(),
                                                  DistributedNotificationCenter::interfaceName(),
                                                  DistributedNotificationCenter::signalName());
        message.setArguments(arguments);
        return message;
    };
    // A wrong shape is ignored, not delivered half-read.
    ASSERT_TRUE(raw.send(signal({QString("com.brovik.rudodor.n")})));
    ASSERT_TRUE(raw.send(signal({QString("com.brovik.rudodor.n"), QString("not a map")})));
    // Values of kinds the centre never sends are left out; the rest arrives.
    const QVariantMap foreign{{"ok", "yes"}, {"bytes", QByteArray("xyz")}, {"nested", QVariantMap{{"n", 1}}}};
    ASSERT_TRUE(raw.send(signal({QString("com.brovik.rudodor.n"), foreign})));

    // The two malformed signals were sent first on the same connection and so arrive first. Once
    // the valid one has been heard, they have already been passed over.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !heard.isEmpty(); }));
    // Runs whatever is still queued, so that an extra delivery would show in the count.
    QCoreApplication::processEvents();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].userInfo, (QVariantMap{{"ok", "yes"}, {"nested", QVariantMap{{"n", 1}}}}));
}

TEST(DistributedNotificationCenterWithoutBus, FailsSoftly)
{
    auto connection = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/rudodor-bus"),
                                                    QStringLiteral("notifications-test-nobus"));
    ASSERT_FALSE(connection.isConnected());
    {
        // The inner block destroys the centre before its connection name is released below.
        DistributedNotificationCenter center(connection);
        EXPECT_FALSE(center.isConnected());
        EXPECT_EQ(center.post("com.brovik.rudodor.showGallery").error(), NotificationFailure::noSessionBus);
        // Posting again must give the same answer: the first failure does not change what later
        // calls report.
        EXPECT_EQ(center.post("com.brovik.rudodor.showGallery").error(), NotificationFailure::noSessionBus);
        EXPECT_EQ(center.postTargeted("com.brovik.rudodor", "n").error(), NotificationFailure::noSessionBus);
        EXPECT_EQ(center.registerService("com.brovik.rudodor").error(), NotificationFailure::noSessionBus);
        EXPECT_FALSE(center.addObserver("n", [](const Notification&) {}).isActive());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications-test-nobus"));
}

}  // namespace
