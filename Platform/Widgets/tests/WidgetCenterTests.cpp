// The widget centre against a widget host of our own on the test's private session bus.

#include "TestSupport.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct Placed {
    QString kind, family;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Placed& placed)
{
    argument.beginStructure();
    argument << placed.kind << placed.family;
    argument.endStructure();
    return argument;
}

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
    FakeWidgetHost() : name_(QStringLiteral("host-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        qDBusRegisterMetaType<Placed>();
        qDBusRegisterMetaType<QList<Placed>>();
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_);
        bus.registerVirtualObject(WidgetCenter::objectPath(), this);
        bus.registerService(WidgetCenter::hostBusName());
    }
    ~FakeWidgetHost() override
    {
        {
            QDBusConnection bus(name_);
            bus.unregisterService(WidgetCenter::hostBusName());
            bus.unregisterObject(WidgetCenter::objectPath());
        }
        QDBusConnection::disconnectFromBus(name_);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        calls << message.member() + (message.arguments().isEmpty() ? QString() : QLatin1Char(' ') + message.arguments()[0].toString());
        if (message.member() == QLatin1StringView("CurrentConfigurations"))
            connection.send(message.createReply(QVariant::fromValue(placed)));
        return true;
    }

    QStringList calls;
    QList<Placed> placed;

private:
    QString name_;
};


}  // namespace

TEST(WidgetCenter, WithoutAHostReloadsDoNothingAndNothingIsPlaced)
{
    SessionBusWidgetCenter center;
    center.reloadAllTimelines();
    center.reloadAllControls();
    std::optional<WidgetConfigurations> answer;
    center.currentConfigurations([&](WidgetConfigurations c) { answer = std::move(c); });
    ASSERT_TRUE(answer);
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value()) << answer->error().toStdString();
    EXPECT_EQ(**answer, (std::vector<WidgetInfo>{{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")},
                                                 {QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}}));
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("ReloadAllTimelines"), QStringLiteral("ReloadTimelines OrvoLargeWidget"),
                                       QStringLiteral("ReloadAllControls"), QStringLiteral("CurrentConfigurations")}));
    EXPECT_EQ(center.hostProcessID(), QCoreApplication::applicationPid()) << "the host runs in this test process";
}
