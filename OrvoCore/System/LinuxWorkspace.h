#pragma once
// The workspace of a Linux desktop session: the macOS-style bundle identifiers the players and browsers
// are known by, mapped to their media-player bus names, process names and desktop entries.

#include "System/Workspace.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// How one application shows itself on Linux.
struct LinuxApplication {
    QStringList busNamePrefixes;  // its own media-player bus names ("name" or "name.instanceN")
    QStringList processNames;     // names of its executable
    QStringList desktopEntries;   // desktop-entry file names, in order of preference
};

// The applications that exist on Linux; nothing for the others (Arc, Safari and any identifier we do
// not know), which are then never running and never installed. Apple Music stands for the desktop's
// own music player (DesktopPlayers): its desktop entries are those of the usual music players.
std::optional<LinuxApplication> linuxApplication(const QString& bundleIdentifier);

class LinuxWorkspace : public Workspace {
public:
    struct Process {
        qint64 pid = 0;
        QStringList names;  // short command name and executable file name
    };

    // What the bus tells of the desktop's music player.
    struct DesktopPlayer {
        bool running = false;  // a player that stands for it is on the bus now
        bool seen = false;     // one has been on the bus in this process
        QString desktopEntry;  // the entry the last one named, without ".desktop"; may be empty
    };

    // The system facilities the workspace asks; each may answer nothing when the facility is missing.
    struct Probe {
        std::function<QStringList()> busNames;                          // names on the session bus
        std::function<std::vector<Process>()> processes;                // this user's processes
        std::function<QStringList()> dataDirectories;                   // XDG data folders, most important first
        std::function<DesktopPlayer()> desktopPlayer;

        static Probe system();
    };

    explicit LinuxWorkspace(Probe probe) : probe_(std::move(probe)) {}

    bool isRunning(const QString& bundleIdentifier) const override;
    std::optional<QString> urlForApplication(const QString& bundleIdentifier) const override;
    // The desktop's music player is also installed once a player stood for it on the bus.
    bool isInstalled(const QString& bundleIdentifier) const override;

private:
    Probe probe_;
};
