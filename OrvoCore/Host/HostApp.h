#pragma once
// Questions about the main program as a program on disk and as a running process: where it runs
// from, what a second launch does, which other copies exist, and whether the host runs at all.
// The decisions are pure; the few that need the system take it as operations, with real defaults.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace HostApp {

enum class LaunchAction { proceed, handOver, replace };

// Whether the volume holding a path is read-only; nothing when the system cannot say.
using VolumeReadOnlyQuery = std::function<std::optional<bool>(const QString& path)>;
VolumeReadOnlyQuery realVolumeReadOnlyQuery();

// Runs from a read-only removable volume, a translocated location or a downloads folder.
bool needsMove(const QString& bundlePath, const VolumeReadOnlyQuery& readOnly = realVolumeReadOnlyQuery());
// Under "/Volumes/" on a volume not known to be writable.
bool isOnDiskImage(const QString& path, const VolumeReadOnlyQuery& readOnly = realVolumeReadOnlyQuery());

// Directly in "/Applications" or in "/Users/<name>/Applications" (exact, case-sensitive).
bool isInstalled(const QString& bundlePath);

// `runningPaths` has one entry per other running copy: its bundle path, or nothing when unknown.
LaunchAction launchAction(const QString& ownPath, const std::vector<std::optional<QString>>& runningPaths);

// The copies that are not the running one (same path after resolving links, or the same file),
// in input order.
std::vector<QString> otherCopies(const std::vector<QString>& copies, const QString& running);

bool needsRepair(const std::optional<QString>& lastVersion, const QString& current);

bool isLastInstance(const std::vector<qint32>& pids, qint32 own);

// The host's identifier for a process identifier: the extensions' ".widget" or ".screensaver"
// suffix dropped; nothing for nothing.
std::optional<QString> hostBundleIdentifier(const std::optional<QString>& ownIdentifier);

// The main program's identifier as seen from any of the programs; also the session-bus name it owns.
QString mainProgramIdentifier();

// Whether an application with the identifier runs.
using RunningApplicationQuery = std::function<bool(const QString& bundleIdentifier)>;
// An application runs when a connection owns its identifier as a name on the session bus (the main
// program owns its identifier to receive playback commands); the main program also runs when this
// user's process table holds a copy of it, which covers its own launch before it owns the name.
RunningApplicationQuery realRunningApplicationQuery();

bool isRunning(const std::optional<QString>& ownIdentifier, const RunningApplicationQuery& running);
// For the current process, asked anew on each call.
bool isRunning();

}  // namespace HostApp
