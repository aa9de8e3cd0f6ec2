#pragma once
// How the desktop knows the program: its desktop entry (name, icon, the "rudodor" address scheme) and
// where copies of it are installed. An installed copy has its entry under "<prefix>/share/applications";
// a copy run from a build tree writes a user entry for itself and keeps it pointing at its executable.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace DesktopIntegration {

inline QString entryFileName() { return QStringLiteral("com.brovik.rudodor.desktop"); }
inline QString schemeMimeType() { return QStringLiteral("x-scheme-handler/rudodor"); }
// A key of our own in every entry we write, so copies are found whatever their file is called.
inline QString programKey() { return QStringLiteral("X-Rudodor-Program"); }

// The folders searched for entries: $XDG_DATA_HOME, then $XDG_DATA_DIRS, each with "/applications".
QStringList applicationFolders();

// Installed: our entry lies in the share folder beside the executable's "bin" folder (where an install
// into a prefix puts it), or one of our entries in the application folders starts this executable.
// The entry a copy writes for itself ($XDG_DATA_HOME/applications/com.brovik.rudodor.desktop) makes
// nothing installed.
bool isInstalled(const QString& executable, const QStringList& folders = applicationFolders());
// The location the single-instance rule judges, for this copy and the running ones alike: an installed
// executable counts as living in the Applications folder, every other one stays where it is.
QString launchPath(const QString& executable, const QStringList& folders = applicationFolders());

// Starts a tool with arguments (never through a shell) and leaves it to run on its own; failures are
// ignored.
using ToolRunner = std::function<void(const QString& program, const QStringList& arguments)>;
ToolRunner realToolRunner();

// For a copy that is not installed: writes "$XDG_DATA_HOME/applications/com.brovik.rudodor.desktop"
// for `executable` when it is missing or different, and then makes it the handler of the scheme with
// "xdg-mime" when that tool exists. Returns whether the entry was written.
bool registerUserEntry(const QString& executable, const ToolRunner& run = realToolRunner());

// The executables named by our entries in the folders, in folder order, each once.
std::vector<QString> installedCopies(const QStringList& folders = applicationFolders());

// Removes the user's own entries (never the system's) that start `executable`.
void unregisterCopy(const QString& executable, const QStringList& folders = applicationFolders());

}  // namespace DesktopIntegration
