// Two copies of the program on a private session bus: this test program and the small test copy.

#include "InstanceBus.h"
#include "ShellNames.h"
#include "ShellTestSupport.h"
#include "DistributedNotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

using ::testing::ElementsAre;

namespace {

const QString testCopy = QStringLiteral(RUDODOR_SHELL_TESTCOPY);

// Starts the test copy serving in a mode and waits until its name is on the bus.
std::unique_ptr<QProcess> serve(const QString& mode)
{
    auto process = std::make_unique<QProcess>();
    process->start(testCopy, {QStringLiteral("serve"), mode});
    if (!process->waitForStarted(5000)) return nullptr;
    const QString name = InstanceService::namePrefix() + QString::number(process->processId());
    if (!testsupport::waitUntil([&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }, 15000))
        return nullptr;
    return process;
}

// Runs a launch of the test copy to its end, serving this process's events meanwhile.
int launch(const QStringList& urls)
{
    QProcess process;
    process.start(testCopy, QStringList{QStringLiteral("launch")} + urls);
    if (!process.waitForStarted(5000)) return -1;
    testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

struct Instances : ::testing::Test {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const qint32 own = qint32(QCoreApplication::applicationPid());
};

}  // namespace

TEST_F(Instances, OtherCopiesAreFoundWithTheirExecutable)
{
    auto copy = serve(QStringLiteral("obedient"));
    ASSERT_TRUE(copy);
    const std::vector<RunningCopy> others = RunningInstances::others(bus, own);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].pid, qint32(copy->processId()));
    EXPECT_EQ(others[0].busName, InstanceService::namePrefix() + QString::number(copy->processId()));
    EXPECT_EQ(others[0].executablePath, QFileInfo(testCopy).canonicalFilePath());
    RunningInstances::quitOtherCopies(bus, others);
    EXPECT_TRUE(copy->state() == QProcess::NotRunning || copy->waitForFinished(2000));
}

TEST_F(Instances, TerminateAsksThenSignalsThenForces)
{
    struct Case {
        const char* mode;
        std::chrono::milliseconds grace;
        bool killed;  // ended by SIGKILL rather than on its own or by SIGTERM
    };
    const Case cases[] = {
        {"obedient", std::chrono::seconds(5), false},
        {"deaf", std::chrono::seconds(5), false},
        {"stubborn", std::chrono::milliseconds(400), true},
    };
    for (const Case& c : cases) {
        auto copy = serve(QString::fromLatin1(c.mode));
        ASSERT_TRUE(copy) << c.mode;
        const std::vector<RunningCopy> others = RunningInstances::others(bus, own);
        ASSERT_EQ(others.size(), 1u) << c.mode;
        QElapsedTimer clock;
        clock.start();
        RunningInstances::quitOtherCopies(bus, others, c.grace);
        // A forced copy ends a moment after the signal; the others have ended already.
        if (!c.killed) {
            EXPECT_TRUE(RunningInstances::isTerminated(others[0].pid)) << c.mode;
        }
        // The wait above serves events, so the end may have been seen already (waitForFinished is
        // then false).
        ASSERT_TRUE(copy->state() == QProcess::NotRunning || copy->waitForFinished(2000)) << c.mode;
        if (c.killed) {
            EXPECT_EQ(copy->exitStatus(), QProcess::CrashExit) << c.mode;
            EXPECT_GE(clock.elapsed(), 400) << c.mode;
        } else {
            EXPECT_LT(clock.elapsed(), 4000) << c.mode;  // well before it would have been forced
        }
    }
}

namespace {

// This process as the running copy: its delegate on the real session-bus centre, and its instance
// service handing forwarded addresses to the delegate.
struct RunningHere : Instances {
    ShellFixture f;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<InstanceService> service;
    std::vector<QStringList> received;

    void SetUp() override
    {
        AppDelegate::Services s = f.services();
        s.distributed = &DistributedNotificationCenter::defaultCenter();
        delegate = std::make_unique<AppDelegate>(std::move(s));
        delegate->observeHandOvers();
        service = std::make_unique<InstanceService>(bus, [] {}, [this](const QStringList& urls, bool fromLaunch) {
            received.push_back(urls);
            delegate->handleURLs(urls, fromLaunch ? AppDelegate::AddressSource::commandLine : AppDelegate::AddressSource::widgetTap);
        });
        ASSERT_TRUE(service->registerInstance());
    }
};

}  // namespace

TEST_F(RunningHere, ASecondLaunchHandsOverOnceWithinFiveSeconds)
{
    EXPECT_EQ(launch({}), 10);
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.steps.size() == 1; }));
    f.now = f.now + 3;
    EXPECT_EQ(launch({}), 10);
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_THAT(f.steps, ElementsAre("post OrvoShowGallery"));
}

TEST_F(RunningHere, AddressesOfALaunchAreForwardedAndOpenedAtOnce)
{
    // Forwarded once, the gallery asked for, and no hand-over is posted besides.
    EXPECT_EQ(launch({QStringLiteral("rudodor://gallery")}), 10);
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.size() == 1; }));
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_THAT(f.steps, ElementsAre("post OrvoShowGallery"));
    EXPECT_THAT(received, ElementsAre(QStringList{QStringLiteral("rudodor://gallery")}));
}

TEST_F(RunningHere, WidgetTapsOverTheBusOpenTheGalleryOnlyOnADoubleTap)
{
    // As the widgets' address opener calls the running program.
    const auto tap = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(InstanceService::namePrefix() + QString::number(own), InstanceService::objectPath(),
                                                           InstanceService::interfaceName(), QStringLiteral("OpenURLs"));
        call << QStringList{QStringLiteral("rudodor://gallery")};
        const std::size_t before = received.size();
        bus.asyncCall(call);
        return testsupport::waitUntil([&] { return received.size() == before + 1; });
    };
    ASSERT_TRUE(tap());
    EXPECT_TRUE(f.steps.empty()) << "one tap opened the gallery";
    f.now = f.now + 0.3;
    ASSERT_TRUE(tap());
    EXPECT_THAT(f.steps, ElementsAre("post OrvoShowGallery"));
}

TEST_F(Instances, WithNoCopyRunningTheLaunchGoesOn)
{
    EXPECT_EQ(launch({QStringLiteral("rudodor://gallery")}), 0);
    EXPECT_EQ(launch({}), 0);
}
