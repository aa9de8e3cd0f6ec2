// The program as a user has it: installed into a prefix with `cmake --install`, its desktop entry in
// an applications folder the desktop searches, launched twice, and repaired from the installed copy.

#include "DistributedNotificationCenter.h"
#include "ShellProgram.h"
#include "ShellTestSupport.h"
#include "Xdg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QProcess>

namespace {

// The main program installed once for all tests here; empty when the install failed.
const QString& installedPrefix()
{
    static QTemporaryDir folder;
    static const QString prefix = [] {
        QProcess install;
        install.start(QStringLiteral(ORVO_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(ORVO_BUILD_ROOT), QStringLiteral("--prefix"),
                                                           folder.path(), QStringLiteral("--component"), QStringLiteral("rudodor")});
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            ADD_FAILURE() << install.readAllStandardError().toStdString();
            return QString();
        }
        return folder.path();
    }();
    return prefix;
}

QString installedExecutable() { return installedPrefix() + QStringLiteral("/bin/rudodor"); }

// The search path of desktop entries with the installed copy's share folder in it, for a scope.
struct DataDirs {
    QByteArray saved = qgetenv("XDG_DATA_DIRS");
    explicit DataDirs(const QString& first) { qputenv("XDG_DATA_DIRS", (first + QStringLiteral(":/usr/share")).toUtf8()); }
    ~DataDirs() { qputenv("XDG_DATA_DIRS", saved); }
};

// A launch of the installed program on the test's bus, with the test's private home.
std::unique_ptr<QProcess> launchInstalled()
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("RUDODOR_TEST_HOST"));  // a program of its own, not a test
    env.insert(QStringLiteral("XDG_DATA_DIRS"), installedPrefix() + QStringLiteral("/share:/usr/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(installedExecutable(), {});
    return process;
}

qint64 ownerOf(const QString& name)
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}

void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

TEST(InstalledCopy, ASecondLaunchHandsOverToTheRunningInstalledCopy)
{
    ASSERT_FALSE(installedPrefix().isEmpty());
    int handOvers = 0;
    const ObserverToken token = DistributedNotificationCenter::defaultCenter().addObserver(
        QStringLiteral("com.brovik.rudodor.showGallery"), [&](const Notification&) { ++handOvers; });

    auto first = launchInstalled();
    ASSERT_TRUE(first->waitForStarted(10000));
    // Running once its launch is done: it owns the main program's name.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ownerOf(QStringLiteral("com.brovik.rudodor")) == first->processId(); }, 60000));

    auto second = launchInstalled();
    ASSERT_TRUE(second->waitForStarted(10000));
    const bool secondEnded = testsupport::waitUntil([&] { return second->state() == QProcess::NotRunning; }, 30000);
    EXPECT_TRUE(secondEnded) << "the second launch must hand over and quit, not take over";
    if (secondEnded) {
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return handOvers == 1; }, 5000)) << "the gallery is asked forward";
    EXPECT_EQ(first->state(), QProcess::Running) << "the running copy wins";
    EXPECT_EQ(ownerOf(QStringLiteral("com.brovik.rudodor")), first->processId());

    end(*second);
    end(*first);
}

TEST(InstalledCopy, RepairOnTheInstalledCopyNeverTakesItForAnotherCopy)
{
    ASSERT_FALSE(installedPrefix().isEmpty());
    const DataDirs dirs(installedPrefix() + QStringLiteral("/share"));
    const QString ownEntry = installedPrefix() + QStringLiteral("/share/applications/com.brovik.rudodor.desktop");
    ASSERT_TRUE(QFile::exists(ownEntry));

    ShellFixture f;
    ShellProgram::Live live;
    ShellProgram::Parts parts;
    AppDelegate::Services s = ShellProgram::services(live, parts, installedExecutable());
    s.alerts = &f.alerts;
    s.widgets = &f.widgets;
    s.after = [](double, std::function<void()>) {};
    AppDelegate delegate(std::move(s));

    // The installed copy alone: no question, only the result.
    delegate.repairWidget();
    ASSERT_EQ(f.alerts.shown.size(), 1u);
    EXPECT_EQ(f.alerts.shown[0].message, QStringLiteral("Repaired"));
    EXPECT_EQ(f.alerts.shown[0].informativeText, QStringLiteral("If the widget is still blank, remove it and add it again."));

    // Another copy the user once ran, with an entry of ours: it alone is offered to the Trash.
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QStringLiteral("/rudodor");
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.close();
    const QString otherEntry = Xdg::dataHome() + QStringLiteral("/applications/rudodor-old.desktop");
    QDir().mkpath(QFileInfo(otherEntry).absolutePath());
    QFile entry(otherEntry);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nExec=" + other.toUtf8() + " %u\nX-Rudodor-Program=com.brovik.rudodor\n");
    entry.close();

    f.alerts.shown.clear();
    f.alerts.answers = {0, 0};  // "Move to Trash and Repair", then "OK"
    delegate.repairWidget();
    ASSERT_EQ(f.alerts.shown.size(), 2u);
    EXPECT_EQ(f.alerts.shown[0].message, QStringLiteral("Move 1 other copy to the Trash?"));
    EXPECT_EQ(f.alerts.shown[0].informativeText,
              QStringLiteral("Other copies of Rudodor can take over the widget and leave it blank.\n\n") + other);
    EXPECT_EQ(f.alerts.shown[1].message, QStringLiteral("Repaired"));
    EXPECT_FALSE(QFile::exists(other)) << "the other copy went to the Trash";
    EXPECT_FALSE(QFile::exists(otherEntry));
    EXPECT_TRUE(QFile::exists(installedExecutable())) << "the running executable stays";
    EXPECT_TRUE(QFile::exists(ownEntry)) << "and so does its desktop entry";
}
