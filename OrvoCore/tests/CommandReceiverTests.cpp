/*
 * Checks that playback commands sent as notifications reach a receiver holding the same token, and
 * that others are dropped. A command turns itself and the token into a notification name and is
 * posted to the receiver's bus name; the receiver turns matching names back into commands for its
 * callback. The first two tests use an in-process center that records posts. The last one runs
 * over a real session bus with three connections, so it has to wait for delivery.
 */
#include "Commands/CommandReceiver.h"
#include "Host/HostApp.h"

#include "DistributedNotificationCenter.h"
#include "TestDistributedNotificationCenter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

namespace {
// Both tokens are well formed, 32 lower-case hex digits, so a refusal of the second one is due to
// the mismatch and not to its shape.
const QString token = QStringLiteral("00112233445566778899aabbccddeeff");
const QString otherToken = QStringLiteral("ffeeddccbbaa99887766554433221100");
}  // namespace

TEST(CommandReceiver, EveryCommandTravelsUnderItsTokenAndOthersAreDropped)
{
    TestDistributedNotificationCenter center;
    // Commands are addressed to this bus name, so it is claimed before anything is sent.
    ASSERT_TRUE(center.registerService(PlaybackCommand::receiverBusName()));
    std::vector<PlaybackCommand> received;
    CommandReceiver receiver(center, token, [&](const PlaybackCommand& c) { received.push_back(c); });
    ASSERT_TRUE(receiver.isListening());

    for (const PlaybackCommand& c : PlaybackCommand::allCases()) c.send(token, center);
    // No waiting is needed: this center delivers before send() returns.
    EXPECT_EQ(received, PlaybackCommand::allCases());
    ASSERT_EQ(center.posts().size(), 17);
    for (const auto& post : center.posts()) {
        EXPECT_EQ(post.busName, PlaybackCommand::receiverBusName());  // never a broadcast
        EXPECT_TRUE(post.userInfo.isEmpty());
    }

    // A seek to any fraction arrives as the seek to its zone's centre.
    received.clear();
    // Ten zones of 0.1 each: 0.42 lies in zone 4, whose centre is 0.45.
    PlaybackCommand::seek(0.42).send(token, center);
    EXPECT_EQ(received, std::vector<PlaybackCommand>{PlaybackCommand::seek(0.45)});

    // Another token, an empty one and the right one in upper case all miss, so the comparison is
    // exact by case.
    received.clear();
    PlaybackCommand::next().send(otherToken, center);
    PlaybackCommand::next().send(QString(), center);
    PlaybackCommand::next().send(token.toUpper(), center);
    // The token is right here but the command is not: zones run from 0 to 9, and the name in use
    // is "next", not "nextTrack".
    center.deliver("com.brovik.rudodor." + token + ".seek.10");
    center.deliver("com.brovik.rudodor." + token + ".nextTrack");
    EXPECT_TRUE(received.empty());
}

TEST(CommandReceiver, AnInvalidTokenListensForNothing)
{
    TestDistributedNotificationCenter center;
    int calls = 0;
    for (const QString& bad : {QString(), token.left(31), token.toUpper()}) {
        CommandReceiver receiver(center, bad, [&](const PlaybackCommand&) { ++calls; });
        EXPECT_FALSE(receiver.isListening());
        // This is the very name the bad token would form, so silence shows that the receiver did
        // not subscribe to it.
        center.deliver(PlaybackCommand::playPause().notificationName(bad));
    }
    EXPECT_EQ(calls, 0);
}

TEST(CommandReceiver, OnlyTheOwnerOfTheBusNameHearsACommand)
{
    // Separately named connections have their own identity on the bus, so one process can play
    // three programs.
    QDBusConnection receiverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "commands-receiver");
    QDBusConnection listenerBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "commands-listener");
    QDBusConnection senderBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "commands-sender");
    ASSERT_TRUE(receiverBus.isConnected());
    {
        // The inner block destroys the receivers and centers before their connections are closed
        // below.
        DistributedNotificationCenter receiverCenter(receiverBus);
        DistributedNotificationCenter listenerCenter(listenerBus);  // another program of the same user
        DistributedNotificationCenter senderCenter(senderBus);
        // A host already running in this session would own the name and fail the test here.
        EXPECT_FALSE(HostApp::isRunning());
        ASSERT_TRUE(receiverCenter.registerService(PlaybackCommand::receiverBusName()));
        EXPECT_TRUE(HostApp::isRunning());

        std::vector<PlaybackCommand> received, overheard;
        CommandReceiver receiver(receiverCenter, token, [&](const PlaybackCommand& c) { received.push_back(c); });
        // It holds the right token and listens for the same names, so the addressing alone keeps
        // the commands from it.
        CommandReceiver eavesdropper(listenerCenter, token, [&](const PlaybackCommand& c) { overheard.push_back(c); });

        PlaybackCommand::toggleShuffle().send(token, senderCenter);
        PlaybackCommand::seek(0.97).send(token, senderCenter);
        EXPECT_TRUE(testsupport::waitUntil([&] { return received.size() == 2; }));
        EXPECT_EQ(received, (std::vector<PlaybackCommand>{PlaybackCommand::toggleShuffle(), PlaybackCommand::seek(0.95)}));
        // Both commands have arrived by now; the extra 200 ms give a stray copy time to show up.
        testsupport::waitUntil([] { return false; }, 200);
        EXPECT_TRUE(overheard.empty());
        // The other program does listen: the same name as a broadcast would reach it.
        ASSERT_TRUE(senderCenter.post(PlaybackCommand::next().notificationName(token)));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !overheard.empty(); }));
        receiverBus.unregisterService(PlaybackCommand::receiverBusName());
    }
    // Whether the host runs follows from who owns the bus name, so giving the name up is enough to
    // end it.
    EXPECT_TRUE(testsupport::waitUntil([] { return !HostApp::isRunning(); }));
    QDBusConnection::disconnectFromBus("commands-receiver");
    QDBusConnection::disconnectFromBus("commands-listener");
    QDBusConnection::disconnectFromBus("commands-sender");
}
