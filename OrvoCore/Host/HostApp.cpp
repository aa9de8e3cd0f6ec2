/*
 * Decides from paths, identifiers and process lists how the main program should behave at launch
 * and whether it is running. needsMove builds on isOnDiskImage, launchAction on isInstalled, and
 * isRunning on hostBundleIdentifier. The volume and running-program questions go through query
 * functions that callers can replace, while otherCopies looks at the file system directly. Nothing
 * is cached here, so each call reflects the system at that moment.
 */
#include "Host/HostApp.h"

#include "Bundle.h"
#include "Host/RunningCopies.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace HostApp {

namespace {

// The components of a path as the file system names them: "/" first for an absolute path, empty
// components (doubled or trailing slashes) left out.
QStringList pathComponents(const QString& path)
{
    QStringList out;
    if (path.startsWith(QLatin1Char('/'))) out << QStringLiteral("/");
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) out << part;
    return out;
}

// Inode numbers are unique only within one device, so both fields are needed to tell that two
// paths name the same file.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then stands
// in, so a vanished copy can still be compared.
QString resolvedPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

}  // namespace

// A failed call gives nothing instead of false, which lets isOnDiskImage treat an unknown volume
// differently from a writable one.
VolumeReadOnlyQuery realVolumeReadOnlyQuery()
{
    return [](const QString& path) -> std::optional<bool> {
        struct statvfs vfs {};
        if (::statvfs(QFile::encodeName(path).constData(), &vfs) != 0) return std::nullopt;
        return (vfs.f_flag & ST_RDONLY) != 0;
    };
}

bool isOnDiskImage(const QString& path, const VolumeReadOnlyQuery& readOnly)
{
    if (!path.startsWith(QLatin1StringView("/Volumes/"))) return false;
    // Only a volume known to be writable is safe to run from; an unanswered question counts as read-only.
    const std::optional<bool> answer = readOnly ? readOnly(path) : std::nullopt;
    return answer.value_or(true);
}

// The folder names match anywhere in the path, case-sensitively and with both slashes, so a folder
// called "MyDownloads" does not count.
bool needsMove(const QString& bundlePath, const VolumeReadOnlyQuery& readOnly)
{
    return isOnDiskImage(bundlePath, readOnly) || bundlePath.contains(QLatin1StringView("/AppTranslocation/")) ||
           bundlePath.contains(QLatin1StringView("/Downloads/"));
}

bool isInstalled(const QString& bundlePath)
{
    // The last component is the bundle itself and is dropped. "/Applications/X.app" leaves "/" and
    // "Applications", size 2, while "/Applications/Tools/X.app" leaves three and is refused. Links
    // are not resolved.
    QStringList folder = pathComponents(bundlePath);
    if (folder.isEmpty()) return false;
    folder.removeLast();
    if (folder.size() == 2) return folder[0] == QLatin1StringView("/") && folder[1] == QLatin1StringView("Applications");
    if (folder.size() == 4)
        return folder[0] == QLatin1StringView("/") && folder[1] == QLatin1StringView("Users") &&
               folder[3] == QLatin1StringView("Applications");
    return false;
}

LaunchAction launchAction(const QString& ownPath, const std::vector<std::optional<QString>>& runningPaths)
{
    if (runningPaths.empty()) return LaunchAction::proceed;
    // A copy whose location is unknown is never replaced: it may be the installed one.
    for (const auto& path : runningPaths)
        if (!path || isInstalled(*path)) return LaunchAction::handOver;
    // Only an installed copy may take over, and only from copies that are all known to be
    // elsewhere; between two copies outside the install folders the newcomer hands over.
    return isInstalled(ownPath) ? LaunchAction::replace : LaunchAction::handOver;
}

std::vector<QString> otherCopies(const std::vector<QString>& copies, const QString& running)
{
    const QString runningPath = resolvedPath(running);
    const std::optional<FileIdentity> runningID = fileIdentity(running);
    std::vector<QString> out;
    for (const QString& copy : copies) {
        if (resolvedPath(copy) == runningPath) continue;
        // The same file can be reached by paths that resolve differently, such as hard links, so
        // identity is compared too. If the running copy cannot be examined, paths alone decide.
        if (runningID) {
            const std::optional<FileIdentity> id = fileIdentity(copy);
            if (id && *id == *runningID) continue;
        }
        out.push_back(copy);
    }
    return out;
}

// Any difference counts, so going back to an older version also asks for a repair, as does having
// no recorded version.
bool needsRepair(const std::optional<QString>& lastVersion, const QString& current)
{
    return !lastVersion || *lastVersion != current;
}

// An empty list also gives true, so the caller's own process need not be in it.
bool isLastInstance(const std::vector<qint32>& pids, qint32 own)
{
    for (qint32 pid : pids)
        if (pid != own) return false;
    return true;
}

std::optional<QString> hostBundleIdentifier(const std::optional<QString>& ownIdentifier)
{
    if (!ownIdentifier) return std::nullopt;
    QString id = *ownIdentifier;
    // The counts are the lengths of the suffixes, dot included, and at most one suffix is removed:
    // "a.b.widget" becomes "a.b".
    if (id.endsWith(QLatin1StringView(".widget"))) id.chop(7);
    else if (id.endsWith(QLatin1StringView(".screensaver"))) id.chop(12);
    return id;
}

QString mainProgramIdentifier()
{
    return hostBundleIdentifier(Bundle::main().bundleIdentifier()).value_or(QStringLiteral("com.brovik.rudodor"));
}

RunningApplicationQuery realRunningApplicationQuery()
{
    return [](const QString& bundleIdentifier) {
        if (bundleIdentifier.isEmpty()) return false;
        // Without a session bus the interface is null; that case, a failed reply and an unowned
        // name all fall through to the process table below.
        if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface()) {
            const QDBusReply<bool> reply = bus->isServiceRegistered(bundleIdentifier);
            if (reply.isValid() && reply.value()) return true;
        }
        return bundleIdentifier == mainProgramIdentifier() && !RunningCopies::current().empty();
    };
}

// A missing identifier or an empty query function gives false.
bool isRunning(const std::optional<QString>& ownIdentifier, const RunningApplicationQuery& running)
{
    const std::optional<QString> host = hostBundleIdentifier(ownIdentifier);
    if (!host) return false;
    return running && running(*host);
}

bool isRunning() { return isRunning(Bundle::main().bundleIdentifier(), realRunningApplicationQuery()); }

}  // namespace HostApp
