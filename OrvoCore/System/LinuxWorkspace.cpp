/*
 * Answers whether an application runs and where it is installed, by turning its bundle identifier
 * into bus names, process names and desktop entries and comparing these with what the probe
 * reports. For most identifiers a running check asks the bus first and walks the processes only if
 * no name matches. The desktop's own music player takes another path: the session's player tracker
 * decides for it, and also supplies the desktop entry to try first. Nothing is cached in the
 * workspace itself, so each question calls the probe anew.
 */
#include "System/LinuxWorkspace.h"

#include "DesktopPlayerTracker.h"
#include "DesktopPlayers.h"
#include "MprisBus.h"
#include "MprisMirror.h"
#include "Xdg.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
constexpr int kBusTimeoutMs = 1000;

// The dot keeps longer names apart: a prefix ending in "spotify" accepts "spotify" and
// "spotify.instance7", but not "spotifyd".
bool hasBusPrefix(const QString& name, const QString& prefix)
{
    return name == prefix || name.startsWith(prefix + QLatin1Char('.'));
}

QStringList busNamesFromSessionBus()
{
    // Where the program keeps a mirror of the players, the names are read from it, never waited for.
    if (const auto mirror = MprisMirror::session()) return mirror->names();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no bus, a failed call or no reply within the timeout, the list is empty, and isRunning
    // goes on to the processes.
    if (!bus.isConnected()) return {};
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().constFirst().toStringList();
}

std::optional<LinuxWorkspace::Process> readProcess(qint64 pid)
{
    const QString base = QStringLiteral("/proc/%1/").arg(pid);
    QFile stat(base + QStringLiteral("stat"));
    // A process can end between the listing of /proc and this read; it is then left out.
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // "pid (comm) state …": the command name may itself hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    // The first "(" and the last ")" enclose the whole name: "42 (a) b) S" gives "a) b".
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) return std::nullopt;
    LinuxWorkspace::Process p;
    p.pid = pid;
    p.names << QString::fromUtf8(line.mid(open + 1, close - open - 1));
    // Linux cuts the command name to 15 bytes, so the 16-character "chromium-browser" can match
    // only through the executable's file name. The link may be unreadable, which leaves just the
    // command name.
    const QString exe = QFileInfo(base + QStringLiteral("exe")).symLinkTarget();
    // Linux appends " (deleted)" to the target when the running executable has been removed or
    // replaced, as after an update; cutting at the first space drops it.
    if (!exe.isEmpty()) p.names << QFileInfo(exe.section(QLatin1Char(' '), 0, 0)).fileName();
    return p;
}

std::vector<LinuxWorkspace::Process> processesOfThisUser()
{
    std::vector<LinuxWorkspace::Process> out;
    const uint uid = ::getuid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // /proc also holds entries such as "sys" and "self", which are not process numbers.
        if (!ok) continue;
        // Another user's browser must not count as running here, so its process is dropped before
        // its files are read.
        if (QFileInfo(proc.filePath(entry)).ownerId() != uid) continue;
        if (auto p = readProcess(pid)) out.push_back(std::move(*p));
    }
    return out;
}

QStringList xdgDataDirectories()
{
    // The user's own folder goes first, so a desktop entry there is found before a system-wide one
    // of the same name. "/a:rel:/b" in the variable adds /a and /b after it.
    QStringList dirs{Xdg::dataHome()};
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty()) system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : system.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d)) dirs << d;  // relative entries are ignored, as the convention asks
    return dirs;
}

// Desktop entries of the music players people use, most common first.
const QStringList& musicPlayerEntries()
{
    static const QStringList entries{
        QStringLiteral("org.gnome.Rhythmbox3.desktop"), QStringLiteral("rhythmbox.desktop"),
        QStringLiteral("org.kde.elisa.desktop"), QStringLiteral("org.gnome.Lollypop.desktop"),
        QStringLiteral("org.strawberrymusicplayer.strawberry.desktop"), QStringLiteral("org.clementine_player.Clementine.desktop"),
        QStringLiteral("clementine.desktop"), QStringLiteral("org.kde.amarok.desktop"), QStringLiteral("amarok.desktop"),
        QStringLiteral("org.gnome.Music.desktop"), QStringLiteral("io.bassi.Amberol.desktop"),
        QStringLiteral("audacious.desktop"), QStringLiteral("io.github.quodlibet.QuodLibet.desktop"),
        QStringLiteral("deadbeef.desktop"), QStringLiteral("org.kde.juk.desktop"), QStringLiteral("cantata.desktop"),
        QStringLiteral("vlc.desktop"), QStringLiteral("org.videolan.VLC.desktop"), QStringLiteral("mpv.desktop"),
        QStringLiteral("io.mpv.Mpv.desktop")};
    return entries;
}

LinuxWorkspace::DesktopPlayer desktopPlayerOnSessionBus()
{
    const auto tracker = DesktopPlayerTracker::session();
    const auto mirror = MprisMirror::session();
    // The choice is made before the tracker is asked what it has seen, so all three answers follow
    // the same look at the bus. Both levels of the result must be filled to count as running.
    const auto chosen = tracker->choose(mirror ? MprisBus(mirror) : MprisBus(QDBusConnection::sessionBus(), kBusTimeoutMs));
    return {chosen && chosen->has_value(), tracker->hasSeenPlayer(), tracker->desktopEntry()};
}

}  // namespace

std::optional<LinuxApplication> linuxApplication(const QString& bundleIdentifier)
{
    // Bus and process names stay empty for this identifier, so the matching loops in isRunning
    // could never find it; that method has to branch off to the tracker first.
    if (bundleIdentifier == DesktopPlayers::bundleID()) return LinuxApplication{{}, {}, musicPlayerEntries()};
    if (bundleIdentifier == QLatin1StringView("com.spotify.client"))
        return LinuxApplication{{kMprisPrefix + QStringLiteral("spotify")},
                                {QStringLiteral("spotify")},
                                {QStringLiteral("spotify.desktop"), QStringLiteral("com.spotify.Client.desktop"),
                                 QStringLiteral("spotify_spotify.desktop")}};
    // Chromium counts as Chrome through its process names and desktop entries. Its bus name is not
    // listed, because other browsers share it.
    if (bundleIdentifier == QLatin1StringView("com.google.Chrome"))
        return LinuxApplication{{kMprisPrefix + QStringLiteral("chrome")},
                                {QStringLiteral("chrome"), QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
                                 QStringLiteral("google-chrome")},
                                {QStringLiteral("google-chrome.desktop"), QStringLiteral("com.google.Chrome.desktop"),
                                 QStringLiteral("chromium.desktop"), QStringLiteral("chromium-browser.desktop"),
                                 QStringLiteral("org.chromium.Chromium.desktop")}};
    if (bundleIdentifier == QLatin1StringView("com.brave.Browser"))
        return LinuxApplication{{kMprisPrefix + QStringLiteral("brave")},
                                {QStringLiteral("brave"), QStringLiteral("brave-browser")},
                                {QStringLiteral("brave-browser.desktop"), QStringLiteral("com.brave.Browser.desktop")}};
    if (bundleIdentifier == QLatin1StringView("com.microsoft.edgemac"))
        return LinuxApplication{{kMprisPrefix + QStringLiteral("edge"), kMprisPrefix + QStringLiteral("msedge")},
                                {QStringLiteral("msedge"), QStringLiteral("microsoft-edge")},
                                {QStringLiteral("microsoft-edge.desktop"), QStringLiteral("com.microsoft.Edge.desktop")}};
    return std::nullopt;
}

LinuxWorkspace::Probe LinuxWorkspace::Probe::system()
{
    return Probe{busNamesFromSessionBus, processesOfThisUser, xdgDataDirectories, desktopPlayerOnSessionBus};
}

bool LinuxWorkspace::isRunning(const QString& bundleIdentifier) const
{
    const auto app = linuxApplication(bundleIdentifier);
    if (!app) return false;
    // A probe without this function means not running, as there are no names to fall back on.
    if (bundleIdentifier == DesktopPlayers::bundleID()) return probe_.desktopPlayer && probe_.desktopPlayer().running;

    const QStringList busNames = probe_.busNames ? probe_.busNames() : QStringList{};
    for (const QString& name : busNames)
        for (const QString& prefix : app->busNamePrefixes)
            if (hasBusPrefix(name, prefix)) return true;

    // Browsers built on Chromium share one media-player name ("chromium.instanceN"), which cannot
    // tell them apart; their processes can.
    const std::vector<Process> processes = probe_.processes ? probe_.processes() : std::vector<Process>{};
    // Names must match whole and in the same case: "chrome" counts, "chrome-sandbox" does not.
    for (const Process& p : processes)
        for (const QString& n : p.names)
            if (app->processNames.contains(n)) return true;
    return false;
}

std::optional<QString> LinuxWorkspace::urlForApplication(const QString& bundleIdentifier) const
{
    // This is a copy, so putting an entry in front below leaves the shared static list as it was.
    auto app = linuxApplication(bundleIdentifier);
    if (!app || !probe_.dataDirectories) return std::nullopt;
    // The player the user last played in comes first.
    if (bundleIdentifier == DesktopPlayers::bundleID() && probe_.desktopPlayer) {
        // The name comes from a player on the bus, so only what follows its last slash is kept:
        // "/opt/x/vlc" becomes "vlc". If it is empty or holds "..", only the built-in entries are
        // searched.
        const QString own = probe_.desktopPlayer().desktopEntry.section(QLatin1Char('/'), -1);
        if (!own.isEmpty() && !own.contains(QLatin1StringView(".."))) app->desktopEntries.prepend(own + QStringLiteral(".desktop"));
    }
    const QStringList dirs = probe_.dataDirectories();
    // Entries form the outer loop, so preference among players outweighs the order of folders:
    // rhythmbox.desktop in /usr/share wins over vlc.desktop in the user's folder.
    for (const QString& entry : app->desktopEntries)
        for (const QString& dir : dirs) {
            const QString path = dir + QStringLiteral("/applications/") + entry;
            if (QFileInfo(path).isFile()) return path;
        }
    return std::nullopt;
}

bool LinuxWorkspace::isInstalled(const QString& bundleIdentifier) const
{
    if (urlForApplication(bundleIdentifier)) return true;
    // Covers a player whose desktop entry was not found in the data folders: having been on the
    // bus once is enough, even after it quits.
    return bundleIdentifier == DesktopPlayers::bundleID() && probe_.desktopPlayer && probe_.desktopPlayer().seen;
}

const Workspace& Workspace::shared()
{
    // Built on the first call and kept until the process exits, so callers may hold on to the
    // reference.
    static const LinuxWorkspace workspace(LinuxWorkspace::Probe::system());
    return workspace;
}
