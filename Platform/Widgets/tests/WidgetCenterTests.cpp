// The widget centre against a widget host of our own on the test's private session bus.

#include "TestSupport.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct Placed {
    QString kind, family;
};

// Written as a structure of two strings. The reading operator has to take the fields in the same
// order, kind before family, since both are strings and a swap would go unnoticed by the types.
QDBusArgument& operator<<(QDBusArgument& argument, const Placed& placed)
{
    argument.beginStructure();
    argument << placed.kind << placed.family;
    argument.endStructure();
    return argument;
}

// The fake host only sends this type, but qDBusRegisterMetaType needs both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, Placed& placed)
{
    argument.beginStructure();
    argument >> placed.kind >> placed.family;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Placed)

namespace {

// Answers the centre's calls and records them, on a connection of its own.
class FakeWidgetHost final : public QDBusVirtualObject {
public:
    // The connection's name is random, so each fake gets a bus connection of its own, apart from
    // the shared one the centre is tested on.
    FakeWidgetHost() : name_(QStringLiteral("host-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        // Both the element and the list have to be registered before a reply can carry a
        // QList<Placed>.
        qDBusRegisterMetaType<Placed>();
        qDBusRegisterMetaType<QList<Placed>>();
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_);
        // The object comes before the service name, so whoever sees the name appear can already
        // reach the object. The destructor goes the other way round.
        bus.registerVirtualObject(WidgetCenter::objectPath(), this);
        bus.registerService(WidgetCenter::hostBusName());
    }
    ~FakeWidgetHost() override
    {
        {
            // This handle is itself a reference to the connection. The inner scope lets go of it
            // before disconnectFromBus, as the connection is closed only when the last reference
            // is gone.
            QDBusConnection bus(name_);
            bus.unregisterService(WidgetCenter::hostBusName());
            bus.unregisterObject(WidgetCenter::objectPath());
        }
        QDBusConnection::disconnectFromBus(name_);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Keeps the method name and, if there is one, its first argument: "ReloadTimelines
        // OrvoLargeWidget", but plain "ReloadAllTimelines".
        calls << message.member() + (message.arguments().isEmpty() ? QString() : QLatin1Char(' ') + message.arguments()[0].toString());
        if (message.member() == QLatin1StringView("CurrentConfigurations"))
            connection.send(message.createReply(QVariant::fromValue(placed)));
        // True tells QtDBus that the call was dealt with, so it sends no error of its own. Calls
        // other than CurrentConfigurations get no reply.
        return true;
    }

    QStringList calls;
    QList<Placed> placed;

private:
    QString name_;
};

// The calls this process makes to the bus daemon, as a monitor of the bus sees them.
class BusDaemonCalls {
public:
    BusDaemonCalls()
    {
        monitor_.setProcessChannelMode(QProcess::MergedChannels);
        monitor_.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"), QStringLiteral("type='method_call',destination='org.freedesktop.DBus'")});
        // A started process need not be listening yet; only the fence coming back shows that the
        // monitor sees the traffic.
        ready_ = monitor_.waitForStarted(30'000) && fence();
    }
    ~BusDaemonCalls()
    {
        monitor_.kill();
        monitor_.waitForFinished(10'000);
    }
    bool ready() const { return ready_; }

    // Those made since the last count, by name; a call of our own that the monitor must have
    // printed first marks where they end.
    QStringList since()
    {
        if (!fence()) return {QStringLiteral("the monitor fell silent")};
        // The unique name of this process's shared connection. Calls from other connections, a
        // fake host's among them, carry another sender and are left out.
        const QString me = QDBusConnection::sessionBus().baseService();
        QStringList calls;
        for (const QString& line : seen_.split(QLatin1Char('\n'))) {
            // The space after the name keeps ":1.5" from also matching ":1.52".
            if (!line.contains(QStringLiteral("sender=") + me + QLatin1Char(' '))) continue;
            const qsizetype at = line.indexOf(QStringLiteral("member="));
            // 7 is the length of "member=", so what remains is the method's name.
            if (at >= 0) calls << line.mid(at + 7).trimmed();
        }
        calls.removeAll(QStringLiteral("NameHasOwner"));  // the fences
        // Each count starts afresh; without this the next one would contain the calls already
        // reported.
        seen_.clear();
        return calls;
    }

private:
    // Asks the bus about a random name until the monitor prints it. Calls made earlier on the same
    // connection are printed before it, so by then they are in seen_. The question is repeated
    // because the first may go out before the monitor listens; echoes that arrive late are
    // NameHasOwner lines too, which since() drops.
    bool fence()
    {
        const QString mark = QStringLiteral("fence-") + QUuid::createUuid().toString(QUuid::Id128);
        return testsupport::waitUntil(
            [&] {
                QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
                ask << mark;
                QDBusConnection::sessionBus().call(ask);
                monitor_.waitForReadyRead(100);
                seen_ += QString::fromUtf8(monitor_.readAll());
                return seen_.contains(mark);
            },
            30'000);
    }

    QProcess monitor_;
    QString seen_;
    bool ready_ = false;
};

}  // namespace

TEST(WidgetCenter, TheHostsProcessIsAskedOfTheBusOnlyAfterItsNameChangedHands)
{
    // The coverage check asks for the host every two seconds for the life of the program: with
    // nothing changing, the bus must not be woken each time.
    BusDaemonCalls bus;
    ASSERT_TRUE(bus.ready()) << "dbus-monitor did not start on the test's bus";
    SessionBusWidgetCenter center;
    const auto askOften = [&] {
        for (int i = 0; i < 20; ++i) center.hostProcessID();
    };
    const auto processAsks = [](const QStringList& calls) { return calls.count(QStringLiteral("GetConnectionUnixProcessID")); };

    askOften();
    EXPECT_FALSE(center.hostProcessID());
    QStringList calls = bus.since();
    EXPECT_EQ(processAsks(calls), 0) << calls.join(QLatin1Char(' ')).toStdString();
    // One question for the name's owner is allowed, to learn how things stand at the start; the 21
    // calls above must not each cause one.
    EXPECT_LE(calls.count(QStringLiteral("GetNameOwner")), 1) << calls.join(QLatin1Char(' ')).toStdString();

    {
        // A host that comes is found, and its process asked for once.
        FakeWidgetHost host;
        // The fake host lives in this process, so its process ID is the test's own.
        ASSERT_TRUE(testsupport::waitUntil([&] { return center.hostProcessID() == QCoreApplication::applicationPid(); }, 30'000));
        askOften();
        calls = bus.since();
        // The count runs from before the host appeared, so the one question is the one that found
        // it; the 20 calls after that were answered from memory.
        EXPECT_EQ(processAsks(calls), 1) << calls.join(QLatin1Char(' ')).toStdString();
    }
    // One that leaves is forgotten.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !center.hostProcessID(); }, 30'000));
}

TEST(WidgetCenter, WithoutAHostReloadsDoNothingAndNothingIsPlaced)
{
    SessionBusWidgetCenter center;
    center.reloadAllTimelines();
    center.reloadAllControls();
    std::optional<WidgetConfigurations> answer;
    center.currentConfigurations([&](WidgetConfigurations c) { answer = std::move(c); });
    // Checked without waiting: with no host the callback has to run before currentConfigurations
    // returns.
    ASSERT_TRUE(answer);
    // Two layers: the optional tells whether the callback ran, the expected inside it whether
    // asking succeeded. No host counts as success with an empty list, not as an error.
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->empty());
    EXPECT_FALSE(center.hostProcessID());
}

TEST(WidgetCenter, AsksTheHostAndReadsThePlacedWidgets)
{
    FakeWidgetHost host;
    host.placed = {{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")},
                   {QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}};
    SessionBusWidgetCenter center;
    center.reloadAllTimelines();
    center.reloadTimelines(QStringLiteral("OrvoLargeWidget"));
    center.reloadAllControls();
    std::optional<WidgetConfigurations> answer;
    center.currentConfigurations([&](WidgetConfigurations c) { answer = std::move(c); });
    // The replies come through the event loop, so here, unlike without a host, the answer has to
    // be waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value()) << answer->error().toStdString();
    EXPECT_EQ(**answer, (std::vector<WidgetInfo>{{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")},
                                                 {QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}}));
    // Every call arrives once and in the order made. Waiting for the answer to the last one is
    // enough, since messages on one connection keep their order.
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("ReloadAllTimelines"), QStringLiteral("ReloadTimelines OrvoLargeWidget"),
                                       QStringLiteral("ReloadAllControls"), QStringLiteral("CurrentConfigurations")}));
    EXPECT_EQ(center.hostProcessID(), QCoreApplication::applicationPid()) << "the host runs in this test process";
}
