/*
 * Runs the real notification center against a fake server on the session bus, checking
 * replacement, removal and which signals count as answers. The server sits on a second connection
 * in the same process, so calls, replies and signals cross the bus and move only while `waitUntil`
 * runs the event loop. Each test therefore waits first for the post to reach the server and then
 * for its reply to reach the center, since signals are matched by the id in that reply. The fake
 * sends no signals by itself; the tests emit them.
 */
#include "TestSupport.h"
#include "UserNotificationCenter.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

// A notification server of our own on the private bus: it numbers notifications as the desktop's does.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint replaces;
        QString summary, body;
        QStringList actions;
    };
    std::vector<Shown> shown;
    std::vector<uint> closed;
    // Raised before use, so the first new notification is 42 and the second 43, the ids the tests
    // spell out.
    uint next = 41;

public slots:
    // The parameter types form the D-Bus signature of the method, so the unused ones must stay for
    // the center's call to match. A replacement keeps its id and uses up no number: replacing 42
    // returns 42.
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        shown.push_back({replaces, summary, body, actions});
        return replaces ? replaces : ++next;
    }
    void CloseNotification(uint id) { closed.push_back(id); }
};

namespace {

// The sending connection is a parameter so that a test can speak as the owner of the service name
// or as somebody else.
void emitSignal(const QDBusConnection& from, const QString& name, const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(UserNotificationCenter::objectPath(),
                                                     QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(arguments);
    from.send(signal);
}

// Every post's reply, with the id the server gave it, has come back to the center.
bool repliesBack(const UserNotificationCenter& center)
{
    // A handled watcher is only marked with deleteLater, and processEvents called without a
    // running event loop leaves such deletions pending. Without this line the watchers would stay
    // children of the center and the wait would time out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return center.findChildren<QDBusPendingCallWatcher*>().isEmpty();
}

struct ServerFixture : ::testing::Test {
    // A named connection has its own address on the bus, apart from the shared session connection
    // that the center uses by default.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-server"));
    FakeNotificationServer server;

    void SetUp() override
    {
        ASSERT_TRUE(bus.isConnected());
        // The object is in place before the name is claimed, so a call sent to the name finds it.
        ASSERT_TRUE(bus.registerObject(UserNotificationCenter::objectPath(), &server, QDBusConnection::ExportAllSlots));
        // This fails when another process already owns the name, as on a desktop with a running
        // notification server.
        ASSERT_TRUE(bus.registerService(UserNotificationCenter::serviceName()));
    }
    void TearDown() override
    {
        bus.unregisterService(UserNotificationCenter::serviceName());
        bus.unregisterObject(UserNotificationCenter::objectPath());
    }
};

}  // namespace

TEST_F(ServerFixture, APostUnderTheSameIdentifierReplacesTheShownOne)
{
    UserNotificationCenter center;
    center.add(QStringLiteral("updateAvailable"), QStringLiteral("Rudodor 2.1 is available"), QStringLiteral("Click"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.shown.size() == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return repliesBack(center); }));  // the server's id is known
    center.add(QStringLiteral("updateAvailable"), QStringLiteral("Rudodor 2.2 is available"), QStringLiteral("Click"));
    center.add(QStringLiteral("feedbackAsk"), QStringLiteral("How is it going?"), QStringLiteral("Tell us"));
    // The last two posts are sent without a wait between them; the bus keeps one sender's messages
    // in order, so they are entries 1 and 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.shown.size() == 3; }));
    EXPECT_EQ(server.shown[0].replaces, 0u);
    EXPECT_EQ(server.shown[1].replaces, 42u);
    EXPECT_EQ(server.shown[1].summary, QStringLiteral("Rudodor 2.2 is available"));
    EXPECT_EQ(server.shown[2].replaces, 0u);
    EXPECT_TRUE(server.shown[0].actions.contains(QStringLiteral("default")));

    ASSERT_TRUE(testsupport::waitUntil([&] { return repliesBack(center); }));
    center.removeDelivered(QStringLiteral("updateAvailable"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.closed.size() == 1; }));
    EXPECT_EQ(server.closed[0], 42u);
}

TEST_F(ServerFixture, ClickAndDismissAreTheTwoAnswersAndEachComesOnce)
{
    UserNotificationCenter center;
    std::vector<UserNotificationResponse> answers;
    center.onResponse = [&](const UserNotificationResponse& r) { answers.push_back(r); };
    center.add(QStringLiteral("updateAvailable"), QStringLiteral("A"), QStringLiteral("B"));
    center.add(QStringLiteral("feedbackAsk"), QStringLiteral("C"), QStringLiteral("D"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.shown.size() == 2; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return repliesBack(center); }));

    // Clicked: the action, then the close the server sends after it.
    emitSignal(bus, QStringLiteral("ActionInvoked"), {42u, QStringLiteral("default")});
    // The click has already removed the entry for 42, so this close, though its reason is a
    // dismissal, must add no second answer.
    emitSignal(bus, QStringLiteral("NotificationClosed"), {42u, 2u});
    // Dismissed.
    emitSignal(bus, QStringLiteral("NotificationClosed"), {43u, 2u});
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.size() == 2; }));
    // A condition that never holds keeps the event loop running for the whole 100 ms, giving a
    // surplus answer time to show up before the count is checked again.
    testsupport::waitUntil([] { return false; }, 100);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], (UserNotificationResponse{QStringLiteral("updateAvailable"), true}));
    EXPECT_EQ(answers[1], (UserNotificationResponse{QStringLiteral("feedbackAsk"), false}));
}

TEST_F(ServerFixture, ExpiryAndStrangersAreNoAnswer)
{
    UserNotificationCenter center;
    std::vector<UserNotificationResponse> answers;
    center.onResponse = [&](const UserNotificationResponse& r) { answers.push_back(r); };
    center.add(QStringLiteral("updateAvailable"), QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.shown.size() == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return repliesBack(center); }));

    // Another client of the bus pretends to be the server.
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    // The center subscribed to the signals of the name's owner, and this connection does not own
    // it, so the click must not arrive although the id is right.
    emitSignal(stranger, QStringLiteral("ActionInvoked"), {42u, QStringLiteral("default")});
    // The notification expires (reason 1).
    emitSignal(bus, QStringLiteral("NotificationClosed"), {42u, 1u});
    // There is no event to wait for when nothing should happen, so the loop runs for the full
    // time.
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(answers.empty());
    // Expired, so the next post is a new notification rather than a replacement.
    center.add(QStringLiteral("updateAvailable"), QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.shown.size() == 2; }));
    // Had the expired entry been kept, this would be 42.
    EXPECT_EQ(server.shown[1].replaces, 0u);
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

#include "UserNotificationCenterTests.moc"
