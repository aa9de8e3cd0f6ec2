// Low Power Mode and the battery from daemons of our own on the test's private bus.

#include "FakeBusService.h"
#include "PowerSource.h"
#include "TestSupport.h"

#include <QDBusVariant>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Answers Properties.Get and GetAll from a table of the daemon's values.
FakeBusService::Handler answering(std::shared_ptr<QVariantMap> values)
{
    return [values](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        if (call.member() == QLatin1StringView("GetAll") && call.arguments().size() == 1) return call.createReply(QVariant::fromValue(*values));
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.onBatteryPower(); }));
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.isOverheating(); }));
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });
    profile.emitSignal(properties, QStringLiteral("PropertiesChanged"),
                       {QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
                        QVariantMap{{QStringLiteral("PerformanceDegraded"), QString()}}, QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !source.isOverheating(); }));
    EXPECT_EQ(changes, 1);
}

namespace {

// A daemon that keeps every question until the test answers it.
std::unique_ptr<FakeBusService> slowDaemon(const QString& name, const QString& path, KeptCalls& kept)
{
    return std::make_unique<FakeBusService>(name, path, [&kept](const QDBusMessage& call) -> std::optional<QDBusMessage> {
        kept.keep(call);
        return std::nullopt;
    });
}

// Answers the one question a daemon kept with all its values.
void answerAll(FakeBusService& daemon, KeptCalls& kept, const QVariantMap& values)
{
    ASSERT_TRUE(testsupport::waitUntil([&] { return kept.count() == 1; }));
    const QDBusMessage call = kept.take().front();
    EXPECT_EQ(call.member(), QStringLiteral("GetAll"));
    daemon.send(call.createReply(QVariant::fromValue(values)));
}

}  // namespace

// The daemons are asked while the program starts: a daemon slow to answer keeps nobody waiting, the
// values read false meanwhile, and each answer counts as it comes, as a change.
TEST(PowerSource, AskingTheDaemonsNeverWaitsForThem)
{
    KeptCalls batteryCalls, profileCalls;
    const auto battery = slowDaemon(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"), batteryCalls);
    const auto profile = slowDaemon(QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"), profileCalls);

    QElapsedTimer clock;
    clock.start();
    DaemonPowerSource source(QDBusConnection::sessionBus());
    EXPECT_LT(clock.elapsed(), 500) << "a daemon's answer is not waited for (it was given a second)";
    EXPECT_FALSE(source.onBatteryPower());
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    int changes = 0;
    source.setChangeHandler([&] { ++changes; });

    answerAll(*battery, batteryCalls, {{QStringLiteral("OnBattery"), true}, {QStringLiteral("Percentage"), 50.0}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.onBatteryPower(); }));
    EXPECT_FALSE(source.isLowPowerModeEnabled());
    answerAll(*profile, profileCalls, {{QStringLiteral("ActiveProfile"), QStringLiteral("power-saver")},
                                       {QStringLiteral("PerformanceDegraded"), QStringLiteral("high-operating-temperature")}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.isLowPowerModeEnabled(); }));
    EXPECT_TRUE(source.isOverheating());
    EXPECT_EQ(changes, 2);
}

// The daemon under UPower's name counts before the older name, so the older name's answer waits for
// it; a change the older daemon announces meanwhile is newer than that answer.
TEST(PowerSource, AChangeAnnouncedWhileAnAnswerWaitsOutdatesTheAnswer)
{
    KeptCalls newerCalls, olderCalls;
    const QString newerInterface = QStringLiteral("org.freedesktop.UPower.PowerProfiles");
    const QString olderInterface = QStringLiteral("net.hadess.PowerProfiles");
    const auto newer = slowDaemon(newerInterface, QStringLiteral("/org/freedesktop/UPower/PowerProfiles"), newerCalls);
    const auto older = slowDaemon(olderInterface, QStringLiteral("/net/hadess/PowerProfiles"), olderCalls);
    DaemonPowerSource source(QDBusConnection::sessionBus());

    answerAll(*older, olderCalls, {{QStringLiteral("ActiveProfile"), QStringLiteral("power-saver")}, {QStringLiteral("PerformanceDegraded"), QString()}});
    older->emitSignal(properties, QStringLiteral("PropertiesChanged"),
                      {olderInterface, QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("balanced")},
                                                   {QStringLiteral("PerformanceDegraded"), QStringLiteral("high-operating-temperature")}},
                       QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.isOverheating(); }));
    EXPECT_FALSE(source.isLowPowerModeEnabled());

    // The daemon under UPower's name turns out not to be there; then, on the same connection, a change
    // that shows the error has been taken in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return newerCalls.count() == 1; }));
    newer->send(newerCalls.take().front().createErrorReply(QDBusError::ServiceUnknown, QStringLiteral("gone")));
    newer->emitSignal(properties, QStringLiteral("PropertiesChanged"),
                      {newerInterface, QVariantMap{{QStringLiteral("PerformanceDegraded"), QString()}}, QStringList{}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !source.isOverheating(); }));
    EXPECT_FALSE(source.isLowPowerModeEnabled()) << "the older daemon's answer was outdated by its change";
}
