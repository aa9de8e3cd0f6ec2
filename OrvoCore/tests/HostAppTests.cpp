/*
 * Checks the decisions the host program takes around its own start: whether it sits in a place it
 * should be moved from, what to do about other running copies, and when to ask about automatic
 * updates. Most are functions that take their facts as arguments, so volumes and running programs
 * are replaced by lambdas and tables. Finding copies is tested on a process table built in a
 * temporary folder, where processesOf lists, copiesOf picks the program and inSession narrows the
 * result. The last tests cover the stored list of players that refused automation.
 */
#include "Host/AutoUpdateAsk.h"
#include "Host/HostApp.h"
#include "Host/RunningCopies.h"
#include "Store/SharedStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using HostApp::LaunchAction;

namespace {
// Gives the same answer for every path; an empty answer means that the volume could not be
// queried.
HostApp::VolumeReadOnlyQuery volume(std::optional<bool> readOnly)
{
    return [readOnly](const QString&) { return readOnly; };
}
}  // namespace

TEST(HostAppMove, PlacesThatNeedAMove)
{
    // Under /Volumes the read-only answer decides. A folder named exactly Downloads, or a
    // translocated path, needs a move even on a writable volume; MyDownloads and downloads do not
    // match. Elsewhere read-only is no reason, as /usr/bin shows.
    const struct {
        const char* path;
        std::optional<bool> readOnly;
        bool needsMove;
    } cases[] = {
        {"/Volumes/Rudodor/Rudodor.app", true, true},
        {"/Volumes/Rudodor/Rudodor.app", std::nullopt, true},  // unknown counts as a disk image
        {"/Volumes/External/Rudodor.app", false, false},
        {"/Volumes/External/Downloads/Rudodor.app", false, true},
        {"/private/var/folders/x/AppTranslocation/1234/d/Rudodor.app", false, true},
        {"/home/ana/Downloads/rudodor", false, true},
        {"/home/ana/MyDownloads/rudodor", false, false},
        {"/home/ana/downloads/rudodor", false, false},  // case-sensitive
        {"/mnt/Volumes/Rudodor/rudodor", true, false},  // only the top-level folder
        {"/usr/bin/rudodor", true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HostApp::needsMove(c.path, volume(c.readOnly)), c.needsMove) << c.path;
}

TEST(HostAppMove, RealVolumeQueryAnswersForExistingAndMissingPaths)
{
    const auto query = HostApp::realVolumeReadOnlyQuery();
    EXPECT_EQ(query(QDir::tempPath()), std::optional<bool>(false));
    // A missing path gives no answer instead of a guess. It is left to needsMove to decide what
    // unknown means.
    EXPECT_EQ(query("/no/such/place/at/all"), std::nullopt);
}

TEST(HostAppLaunch, DecisionForOtherRunningCopies)
{
    using Paths = std::vector<std::optional<QString>>;
    const QString desktop = "/Users/ana/Desktop/Rudodor.app";
    const QString installed = "/Applications/Rudodor.app";
    // With no other copy the launch proceeds. This copy replaces the others when it is installed
    // itself and all others have known paths outside the installed places. One installed or
    // unknown copy among them, wherever it stands in the list, is enough to hand over.
    const struct {
        QString own;
        Paths running;
        LaunchAction action;
    } cases[] = {
        {desktop, {}, LaunchAction::proceed},
        {desktop, {installed}, LaunchAction::handOver},
        {desktop, {QString("/Users/ana/Applications/Rudodor.app")}, LaunchAction::handOver},
        {installed, {std::nullopt}, LaunchAction::handOver},
        {installed, {desktop}, LaunchAction::replace},
        {QString("/Users/ana/Applications/Rudodor.app"), {desktop}, LaunchAction::replace},
        {desktop, {QString("/Users/bob/Desktop/Rudodor.app")}, LaunchAction::handOver},
        {installed, {installed}, LaunchAction::handOver},
        {installed, {desktop, std::nullopt}, LaunchAction::handOver},
        {installed, {std::nullopt, desktop}, LaunchAction::handOver},
        {installed, {desktop, installed}, LaunchAction::handOver},
        {installed, {installed, desktop}, LaunchAction::handOver},
        {installed, {QString("/Applications/Music/Rudodor.app")}, LaunchAction::replace},  // a subfolder is not installed
        {QString("/Applications/Music/Rudodor.app"), {desktop}, LaunchAction::handOver},
        {QString("/home/ana/.local/bin/rudodor"), {QString("/usr/bin/rudodor")}, LaunchAction::handOver},
    };
    for (const auto& c : cases) {
        QStringList running;
        for (const auto& p : c.running) running << p.value_or("<unknown>");
        EXPECT_EQ(HostApp::launchAction(c.own, c.running), c.action) << c.own.toStdString() << " vs " << running.join(", ").toStdString();
    }
}

TEST(HostAppLaunch, InstalledLocations)
{
    // Installed means directly inside /Applications or a user's Applications folder under /Users.
    // A trailing slash makes no difference, but letter case does, and relative or empty paths do
    // not count.
    EXPECT_TRUE(HostApp::isInstalled("/Applications/Rudodor.app"));
    EXPECT_TRUE(HostApp::isInstalled("/Applications/Rudodor.app/"));
    EXPECT_TRUE(HostApp::isInstalled("/Users/ana/Applications/Rudodor.app"));
    EXPECT_FALSE(HostApp::isInstalled("/Users/ana/Apps/Rudodor.app"));
    EXPECT_FALSE(HostApp::isInstalled("/home/ana/Applications/Rudodor.app"));
    EXPECT_FALSE(HostApp::isInstalled("/applications/Rudodor.app"));
    EXPECT_FALSE(HostApp::isInstalled("Applications/Rudodor.app"));
    EXPECT_FALSE(HostApp::isInstalled(""));
}

TEST(HostAppCopies, DropsTheRunningCopyFoundThroughALink)
{
    QTemporaryDir dir;
    const QString running = dir.filePath("a/rudodor");
    const QString other = dir.filePath("b/rudodor");
    QDir().mkpath(dir.filePath("a"));
    QDir().mkpath(dir.filePath("b"));
    for (const QString& p : {running, other}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Makes "link/rudodor" a second path to the running copy, reached through a linked folder.
    ASSERT_TRUE(QFile::link(dir.filePath("a"), dir.filePath("link")));
    // A hard link is a second name for the same file, with no target path to follow. Comparing
    // resolved paths would not notice that both are one file.
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(dir.filePath("hard")).constData()), 0);
    const QString missing = dir.filePath("gone/rudodor");

    const std::vector<QString> copies{other, dir.filePath("link/rudodor"), missing, dir.filePath("a/../a/rudodor"),
                                      dir.filePath("hard")};
    // Both spellings of the running copy go, the linked folder and "a/../a". The missing path
    // stays, since it cannot be shown to be the same file. The hard link also stays: it matches
    // other, and entries are compared with the running copy, not with one another.
    EXPECT_EQ(HostApp::otherCopies(copies, running), (std::vector<QString>{other, missing, dir.filePath("hard")}));
    // The same file under a second name is the running copy.
    EXPECT_EQ(HostApp::otherCopies({other, running}, dir.filePath("hard")), std::vector<QString>{running});
}

TEST(HostAppChecks, RepairLastInstanceAndHostIdentifier)
{
    // Repair is due when no earlier value is known or when it differs from the current one.
    EXPECT_TRUE(HostApp::needsRepair(std::nullopt, "45"));
    EXPECT_TRUE(HostApp::needsRepair(QString("44"), "45"));
    EXPECT_FALSE(HostApp::needsRepair(QString("45"), "45"));

    EXPECT_TRUE(HostApp::isLastInstance({}, 10));
    // The process's own number may appear more than once; what counts is that no different number
    // is present.
    EXPECT_TRUE(HostApp::isLastInstance({10, 10}, 10));
    EXPECT_FALSE(HostApp::isLastInstance({10, 11}, 10));

    EXPECT_EQ(HostApp::hostBundleIdentifier(QString("com.brovik.rudodor.widget")), "com.brovik.rudodor");
    EXPECT_EQ(HostApp::hostBundleIdentifier(QString("com.brovik.rudodor.screensaver")), "com.brovik.rudodor");
    EXPECT_EQ(HostApp::hostBundleIdentifier(QString("com.brovik.rudodor")), "com.brovik.rudodor");
    // One ending is removed and no more, so "x.screensaver.widget" keeps its ".screensaver".
    EXPECT_EQ(HostApp::hostBundleIdentifier(QString("x.screensaver.widget")), "x.screensaver");
    EXPECT_EQ(HostApp::hostBundleIdentifier(std::nullopt), std::nullopt);
}

TEST(HostAppChecks, IsRunningAsksForTheHostIdentifier)
{
    QStringList asked;
    const auto query = [&](const QString& id) {
        asked << id;
        return id == "com.brovik.rudodor";
    };
    EXPECT_TRUE(HostApp::isRunning(QString("com.brovik.rudodor.widget"), query));
    EXPECT_FALSE(HostApp::isRunning(QString("com.other.widget"), query));
    EXPECT_FALSE(HostApp::isRunning(std::nullopt, query));
    // Two questions for three calls: without an identifier the query is not asked at all. Both
    // questions use the name with ".widget" already removed.
    EXPECT_EQ(asked, (QStringList{"com.brovik.rudodor", "com.other"}));
}

namespace {
// A process table of our own making: <root>/<pid>/exe, cmdline and, when given, environ.
void addProcess(const QString& root, int pid, const QString& exe, const QByteArray& cmdline, const QByteArray& environ = {})
{
    const QString folder = root + "/" + QString::number(pid);
    QDir().mkpath(folder);
    // A symbolic link may point to a file that does not exist, so these programs need not be
    // installed for the test.
    if (!exe.isEmpty()) QFile::link(exe, folder + "/exe");
    QFile f(folder + "/cmdline");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cmdline);
    if (environ.isEmpty()) return;
    QFile e(folder + "/environ");
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write(environ);
}
}  // namespace

TEST(RunningCopies, FindsTheMainProgramInTheProcessTable)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Arguments are separated by zero bytes, so the length has to be given or the array would end
    // at the first one. Here it is 24 for the path, 8 for "--hidden" and two zero bytes, 34 in
    // all.
    addProcess(root, 100, "/opt/rudodor/bin/rudodor", QByteArray("/opt/rudodor/bin/rudodor\0--hidden\0", 34));
    // Linux adds " (deleted)" to the link once the program file has been removed or replaced. Such
    // a process is still a copy, and the ending is cut from its path.
    addProcess(root, 200, "/usr/bin/rudodor (deleted)", QByteArray("rudodor\0", 8));
    addProcess(root, 300, "/usr/bin/bash", QByteArray("rudodor\0", 8));  // only named so by its arguments
    addProcess(root, 400, "", QByteArray("/home/ana/build/rudodor\0", 24));  // executable link unreadable
    addProcess(root, 500, "/usr/bin/rudodor-widgets", QByteArray("rudodor-widgets\0", 16));
    addProcess(root, 600, "", QByteArray());
    // The program's own preview process runs its executable, and quits with it: no copy of its own.
    addProcess(root, 700, "/usr/bin/rudodor", QByteArray("/usr/bin/rudodor\0--preview-pages\0", 33));
    // Names that are not numbers are no processes, so these two folders must not add to the seven.
    QDir().mkpath(root + "/self");
    QDir().mkpath(root + "/sys");

    const auto all = RunningCopies::processesOf(::getuid(), root);
    ASSERT_EQ(all.size(), 7u);
    // Entries are chosen by owner. The test's user owns all the folders, so another user number
    // finds none.
    EXPECT_TRUE(RunningCopies::processesOf(::getuid() + 1, root).empty());

    const auto copies = RunningCopies::copiesOf("rudodor", all);
    // A readable link outranks the arguments, which rules out 300, and the name has to match in
    // full, which rules out 500. 400 has no link and is recognised by its first argument.
    EXPECT_EQ(RunningCopies::pids(copies), (std::vector<qint32>{100, 200, 400}));
    EXPECT_EQ(copies[0].arguments, (QStringList{"/opt/rudodor/bin/rudodor", "--hidden"}));
    // Leaves out the caller's own process 100. 400 is listed without a path: its argument is
    // enough to recognise it but not to say where it runs from.
    EXPECT_EQ(RunningCopies::otherPaths(copies, 100),
              (std::vector<std::optional<QString>>{QString("/usr/bin/rudodor"), std::nullopt}));
}

TEST(RunningCopies, OnlyCopiesOnThisSessionsBusCount)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QByteArray ours("HOME=/home/ana\0DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus\0", 69);
    // The guid after the comma is not part of the comparison, so this process shares the bus of
    // the one above.
    const QByteArray ourWithGuid("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus,guid=0123abcd\0", 68);
    const QByteArray another("DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/dbus-private,guid=99\0HOME=/home/ana\0", 76);
    const QByteArray none("HOME=/home/ana\0", 15);
    addProcess(root, 100, "/usr/bin/rudodor", QByteArray("rudodor\0", 8), ours);
    addProcess(root, 200, "/usr/bin/rudodor", QByteArray("rudodor\0", 8), ourWithGuid);
    addProcess(root, 300, "/usr/bin/rudodor", QByteArray("rudodor\0", 8), another);  // a test's private session
    addProcess(root, 400, "/usr/bin/rudodor", QByteArray("rudodor\0", 8), none);
    addProcess(root, 500, "/usr/bin/rudodor", QByteArray("rudodor\0", 8));  // environment unreadable

    const auto copies = RunningCopies::copiesOf("rudodor", RunningCopies::processesOf(::getuid(), root));
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies[2].sessionBus, std::optional<QString>("unix:path=/tmp/dbus-private,guid=99"));
    // Processes whose bus is unknown are kept for every session, so 400 and 500 appear in both
    // results; a copy is dropped just when its bus is known to differ.
    EXPECT_EQ(RunningCopies::pids(RunningCopies::inSession(copies, QString("unix:path=/run/user/1000/bus"))),
              (std::vector<qint32>{100, 200, 400, 500}));
    EXPECT_EQ(RunningCopies::pids(RunningCopies::inSession(copies, QString("unix:path=/tmp/dbus-private"))),
              (std::vector<qint32>{300, 400, 500}));
    // Without a bus of our own there is nothing to compare with, and all copies stay.
    EXPECT_EQ(RunningCopies::inSession(copies, std::nullopt).size(), 5u);
}

TEST(RunningCopies, TheRealTableHoldsThisProcess)
{
    const auto all = RunningCopies::processesOf(::getuid());
    const auto self = std::find_if(all.begin(), all.end(), [](const RunningProcess& p) { return p.pid == ::getpid(); });
    // Has to come before self is read, because the end iterator must not be dereferenced.
    ASSERT_NE(self, all.end());
    ASSERT_TRUE(self->executablePath.has_value());
    EXPECT_EQ(*self->executablePath, QFile::symLinkTarget("/proc/self/exe"));
}

TEST(AutoUpdateAsk, AsksOnceWhenNothingStandsInTheWay)
{
    // The fields stand in the order that decide takes them. Asking needs a first time, a finished
    // welcome, updates enabled and automatic updates still off. An open window turns that ask into
    // a wait, but leaves a skip as it is.
    const struct {
        bool asked, welcomeDone, enabled, automatic, windowUp;
        AutoUpdateAsk::Answer answer;
    } cases[] = {
        {false, true, true, false, false, AutoUpdateAsk::ask},
        {false, true, true, false, true, AutoUpdateAsk::wait},
        {true, true, true, false, false, AutoUpdateAsk::skip},
        {true, true, true, false, true, AutoUpdateAsk::skip},
        {false, false, true, false, false, AutoUpdateAsk::skip},
        {false, true, false, false, false, AutoUpdateAsk::skip},
        {false, true, true, true, false, AutoUpdateAsk::skip},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoUpdateAsk::decide(c.asked, c.welcomeDone, c.enabled, c.automatic, c.windowUp), c.answer);
    EXPECT_EQ(AutoUpdateAsk::askedKey(), "autoUpdateAsked");
}

TEST(AutomationRefusals, StoredByNameAndReadLeniently)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    EXPECT_TRUE(store.loadAutomationDenied().empty());

    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify, MusicPlayer::youTubeMusic}));
    EXPECT_EQ(store.loadAutomationDenied(), (std::set<MusicPlayer>{MusicPlayer::spotify, MusicPlayer::youTubeMusic}));
    QFile file(store.fileURL("automation-denied.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"(["spotify","youTubeMusic"])");
    // The loop below opens this same QFile again, and open fails on a file that is already open.
    file.close();

    // An unknown name is passed over and the rest is kept, but one element that is not text
    // discards the whole list. Repeated names merge, and "Spotify" with a capital matches nothing.
    const struct {
        QByteArray content;
        std::set<MusicPlayer> players;
    } cases[] = {
        {R"(["spotify","tidal"])", {MusicPlayer::spotify}},
        {R"(["appleMusic","appleMusic"])", {MusicPlayer::appleMusic}},
        {R"(["Spotify"])", {}},
        {R"(["spotify",3])", {}},
        {R"({"spotify":true})", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes out the buffered bytes, so the store reads the new content.
        file.close();
        EXPECT_EQ(store.loadAutomationDenied(), c.players) << c.content.toStdString();
    }
}

TEST(AutomationRefusals, PressesShowEarlyOnlyWhenTheHostCanObey)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    EXPECT_TRUE(store.showsPressesEarly(std::nullopt, true));
    EXPECT_FALSE(store.showsPressesEarly(std::nullopt, false));

    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify}));
    EXPECT_FALSE(store.showsPressesEarly(MusicPlayer::spotify, true));
    EXPECT_TRUE(store.showsPressesEarly(MusicPlayer::appleMusic, true));
    EXPECT_FALSE(store.showsPressesEarly(MusicPlayer::appleMusic, false));
    // Once a player has refused, an unknown player no longer shows presses early, since it could
    // be the one that refused. With an empty list, the same call at the top gave true.
    EXPECT_FALSE(store.showsPressesEarly(std::nullopt, true));
}
