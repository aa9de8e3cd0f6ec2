/*
 * Checks how the Linux workspace answers whether an application is running or installed, given its
 * bundle ID. Most tests feed it made-up bus names, process lists and data folders through a probe,
 * so the machine's own state does not matter. The installation test puts real files into temporary
 * folders, and the last test registers a name on the real session bus and asks the shared
 * workspace.
 */
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"
#include "System/LinuxWorkspace.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

LinuxWorkspace workspace(QStringList busNames, std::vector<LinuxWorkspace::Process> processes, QStringList dataDirs = {})
{
    // The lambdas capture by copy because the workspace is returned and used after these
    // parameters are gone.
    return LinuxWorkspace(LinuxWorkspace::Probe{[=] { return busNames; }, [=] { return processes; }, [=] { return dataDirs; }});
}

}  // namespace

TEST(LinuxWorkspace, RunningByMediaPlayerNameOrProcess)
{
    // A bus name matches in full or when followed by a dot and an instance, so spotifyd is not
    // Spotify. The chromium bus name does not tell which browser owns it; there the process name
    // decides, and for Edge the match is the second name in the list.
    const struct {
        const char* what;
        QStringList bus;
        std::vector<LinuxWorkspace::Process> processes;
        QString bundleID;
        bool running;
    } cases[] = {
        {"Spotify's media-player name", {"org.mpris.MediaPlayer2.spotify"}, {}, "com.spotify.client", true},
        {"a second Spotify instance", {"org.mpris.MediaPlayer2.spotify.instance42"}, {}, "com.spotify.client", true},
        {"a name that only starts the same", {"org.mpris.MediaPlayer2.spotifyd"}, {}, "com.spotify.client", false},
        {"Spotify's process", {}, {{7, {"spotify"}}}, "com.spotify.client", true},
        {"a shared Chromium name alone tells nothing", {"org.mpris.MediaPlayer2.chromium.instance77"}, {}, "com.brave.Browser", false},
        {"Brave's process", {"org.mpris.MediaPlayer2.chromium.instance77"}, {{77, {"brave"}}}, "com.brave.Browser", true},
        {"Brave is not Chrome", {}, {{77, {"brave"}}}, "com.google.Chrome", false},
        {"Chromium counts as Chrome", {}, {{5, {"chromium"}}}, "com.google.Chrome", true},
        {"Edge by its executable", {}, {{9, {"cr_main", "msedge"}}}, "com.microsoft.edgemac", true},
        {"Apple Music runs only as the music player the bus tells of", {"org.mpris.MediaPlayer2.Music"}, {{3, {"Music"}}}, "com.apple.Music", false},
        {"Safari never runs here", {}, {{3, {"safari"}}}, "com.apple.Safari", false},
        {"Arc never runs here", {}, {{3, {"arc"}}}, "company.thebrowser.Browser", false},
    };
    for (const auto& c : cases) EXPECT_EQ(workspace(c.bus, c.processes).isRunning(c.bundleID), c.running) << c.what;
}

TEST(LinuxWorkspace, InstalledWhenADesktopEntryExists)
{
    QTemporaryDir user, system;
    QDir(user.path()).mkpath("applications");
    QDir(system.path()).mkpath("applications");
    // Only the existence of the file counts, so it stays empty. Opening for writing creates the
    // file but not its folder, hence the mkpath calls first.
    const auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(system.path() + "/applications/spotify.desktop");
    touch(user.path() + "/applications/spotify.desktop");
    touch(system.path() + "/applications/chromium.desktop");
    touch(system.path() + "/applications/safari.desktop");
    QDir(system.path()).mkpath("applications/brave-browser.desktop");  // a folder is no entry

    const LinuxWorkspace ws = workspace({}, {}, {user.path(), system.path()});
    // Both folders hold a Spotify entry; the one listed first in the data folders wins.
    EXPECT_EQ(ws.urlForApplication("com.spotify.client"), user.path() + "/applications/spotify.desktop");
    EXPECT_TRUE(isInstalled(Browser::chrome, ws));
    EXPECT_FALSE(isInstalled(Browser::brave, ws));
    EXPECT_FALSE(isInstalled(Browser::safari, ws));
    EXPECT_FALSE(isInstalled(MusicPlayer::appleMusic, ws));
    // No entry of its own was created for YouTube Music, yet it counts as installed.
    EXPECT_TRUE(isInstalled(MusicPlayer::youTubeMusic, ws));
}

TEST(LinuxWorkspace, SessionBusOwnersCount)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    const QString name = "org.mpris.MediaPlayer2.brave.instance4242";
    EXPECT_FALSE(Workspace::shared().isRunning("com.brave.Browser") && !bus.interface()->isServiceRegistered(name));
    // Unlike the shared chromium name, this one names Brave itself, so owning it is enough without
    // any Brave process.
    ASSERT_TRUE(bus.registerService(name));
    EXPECT_TRUE(Workspace::shared().isRunning("com.brave.Browser"));
    EXPECT_TRUE(isRunning(MusicPlayer::youTubeMusic));
    // The session bus connection is shared by the whole process, so the name would otherwise stay
    // registered for later tests.
    bus.unregisterService(name);
    EXPECT_FALSE(Workspace::shared().isRunning("com.apple.Music"));
}
