// Low Power Mode and the battery from daemons of our own on the test's private bus.

#include "FakeBusService.h"
#include "PowerSource.h"
#include "TestSupport.h"

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Answers Properties.Get from a table of the daemon's values.
FakeBusService::Handler answering(std::shared_ptr<QVariantMap> values)
{
    return [values](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (call.member() != QLatin1StringView("Get") || call.arguments().size() != 2)
            return call.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no"));
        const QString name = call.arguments()[1].toString();
        if (!values->contains(name)) return call.createErrorReply(QDBusError::UnknownProperty, name);
        return call.createReply(QVariant::fromValue(QDBusVariant(values->value(name))));
    };
}

}  // namespace

TEST(PowerSource, WithoutDaemonsBothReadFalse)
{
    DaemonPowerSource source(QDBusConnection::sessionBus());
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    EXPECT_FALSE(source.onBatteryPower());
}

TEST(PowerSource, FollowsTheDaemonsValuesAndChanges)
{
    auto upower = std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("OnBattery"), true}});
    auto profiles = std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("balanced")}});
    FakeBusService battery(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                           answering(upower));
    FakeBusService profile(QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
                           answering(profiles));

    DaemonPowerSource source(QDBusConnection::sessionBus());
    EXPECT_TRUE(source.onBatteryPower());
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });

    profile.emitSignal(properties, QStringLiteral("PropertiesChanged"),
                       {QStringLiteral("net.hadess.PowerProfiles"),
                        QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("power-saver")}}, QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.isLowPowerModeEnabled(); }));
    battery.emitSignal(properties, QStringLiteral("PropertiesChanged"),
                       {QStringLiteral("org.freedesktop.UPower"), QVariantMap{{QStringLiteral("OnBattery"), false}},
                        QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !source.onBatteryPower(); }));
    EXPECT_EQ(changes, 2);
}

// The daemon holds performance back and says why; only the heat counts as thermal pressure, read at
// the start and followed as it changes.
TEST(PowerSource, HeatIsTheDaemonsPerformanceHeldBackForTemperature)
{
    for (const auto& [reasons, hot] : std::vector<std::pair<QString, bool>>{
             {"", false}, {"lap-detected", false}, {"high-operating-temperature", true}, {"lap-detected,high-operating-temperature", true}})
        EXPECT_EQ(DaemonPowerSource::degradedByHeat(reasons), hot) << reasons.toStdString();

    auto profiles = std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("performance")},
                                                              {QStringLiteral("PerformanceDegraded"), QStringLiteral("high-operating-temperature")}});
    FakeBusService profile(QStringLiteral("org.freedesktop.UPower.PowerProfiles"), QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
                           answering(profiles));
    DaemonPowerSource source(QDBusConnection::sessionBus());
    EXPECT_TRUE(source.isOverheating());
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });
    profile.emitSignal(properties, QStringLiteral("PropertiesChanged"),
                       {QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
                        QVariantMap{{QStringLiteral("PerformanceDegraded"), QString()}}, QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !source.isOverheating(); }));
    EXPECT_EQ(changes, 1);
}
