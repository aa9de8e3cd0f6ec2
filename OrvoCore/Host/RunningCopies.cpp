/*
 * Finds running copies of the main program by reading a proc-style folder of processes.
 * processesOf takes a snapshot of one user's processes, copiesOf keeps those with the right
 * executable name, and inSession drops those known to belong to another session bus; current
 * chains the three. otherPaths and pids then reduce the result to what launch decisions need.
 * Processes can end during the reading, so a missing path, command line or bus is an expected
 * value.
 */
#include "Host/RunningCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace RunningCopies {

namespace {

// The kernel marks an executable replaced on disk (an update) this way; the copy still counts.
constexpr QLatin1StringView deletedSuffix(" (deleted)");

std::optional<QString> executableLink(const QString& processFolder)
{
    const QByteArray link = QFile::encodeName(processFolder + QStringLiteral("/exe"));
    QByteArray buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    // readlink cuts a long target without an error and adds no terminator, so a completely filled
    // buffer may hold a partial path and is refused.
    if (n <= 0 || n >= buffer.size()) return std::nullopt;
    QString path = QFile::decodeName(buffer.left(n));
    if (path.endsWith(deletedSuffix)) path.chop(deletedSuffix.size());
    return path;
}

QStringList commandLine(const QString& processFolder)
{
    QFile file(processFolder + QStringLiteral("/cmdline"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.read(1 << 20);
    // Arguments end in a NUL, and only the last one is removed, so a final empty argument survives
    // the split.
    if (bytes.endsWith('\0')) bytes.chop(1);
    // Splitting empty bytes would give one empty argument instead of an empty list.
    if (bytes.isEmpty()) return {};
    QStringList out;
    for (const QByteArray& part : bytes.split('\0')) out << QFile::decodeName(part);
    return out;
}

std::optional<QString> sessionBusOf(const QString& processFolder)
{
    QFile file(processFolder + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    static const QByteArray key("DBUS_SESSION_BUS_ADDRESS=");
    // The key includes the equals sign, so a variable whose name merely begins the same way does
    // not match.
    for (const QByteArray& entry : file.read(1 << 20).split('\0'))
        if (entry.startsWith(key)) return QString::fromUtf8(entry.mid(key.size()));
    return std::nullopt;
}

// A bus address without its server's guid, which one side may name and the other leave out.
QString withoutGuid(const QString& address)
{
    // "unix:path=/tmp/b,guid=1f" becomes "unix:path=/tmp/b", which then equals the same address
    // written without a guid.
    QStringList kept;
    for (const QString& part : address.split(QLatin1Char(',')))
        if (!part.startsWith(QLatin1StringView("guid="))) kept << part;
    return kept.join(QLatin1Char(','));
}

// Without a slash lastIndexOf gives -1, so mid starts at 0 and returns the whole text.
QString fileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

std::optional<QString> executablePath(qint32 pid, const QString& procRoot)
{
    return executableLink(procRoot + QLatin1Char('/') + QString::number(pid));
}

std::vector<RunningProcess> processesOf(uid_t uid, const QString& procRoot)
{
    std::vector<RunningProcess> out;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint32 pid = entry.toInt(&numeric);
        // The process folder also holds entries that are not processes; only positive whole
        // numbers are process ids.
        if (!numeric || pid <= 0) continue;
        const QString folder = procRoot + QLatin1Char('/') + entry;
        struct stat st {};
        // A failing stat usually means the process ended after the listing, so it is skipped like
        // one of another user.
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != uid) continue;
        out.push_back(RunningProcess{pid, executableLink(folder), commandLine(folder), sessionBusOf(folder)});
    }
    return out;
}

std::vector<RunningProcess> copiesOf(const QString& executableName, const std::vector<RunningProcess>& processes)
{
    std::vector<RunningProcess> out;
    for (const RunningProcess& process : processes) {
        // The executable link comes first because the first argument is whatever the launcher
        // chose to pass; it serves only when the link cannot be read.
        const QString name = process.executablePath ? fileName(*process.executablePath)
                             : process.arguments.isEmpty() ? QString()
                                                           : fileName(process.arguments.first());
        if (name.isEmpty() || name != executableName) continue;
        // value(1) gives an empty string when there is no such argument, so short command lines
        // need no check of their own.
        if (process.arguments.value(1) == QLatin1StringView(previewProcessSwitch)) continue;
        out.push_back(process);
    }
    return out;
}

// A copy is dropped only when both buses are known and differ. If the caller's bus is unknown,
// every copy stays, and so does a copy whose own bus could not be read.
std::vector<RunningProcess> inSession(const std::vector<RunningProcess>& copies, const std::optional<QString>& ownBus)
{
    if (!ownBus || ownBus->isEmpty()) return copies;
    const QString own = withoutGuid(*ownBus);
    std::vector<RunningProcess> out;
    for (const RunningProcess& copy : copies)
        if (!copy.sessionBus || copy.sessionBus->isEmpty() || withoutGuid(*copy.sessionBus) == own) out.push_back(copy);
    return out;
}

// Unknown paths stay in the list as empty entries, because HostApp::launchAction hands over when
// it meets one; leaving them out could let it replace an installed copy.
std::vector<std::optional<QString>> otherPaths(const std::vector<RunningProcess>& copies, qint32 ownPid)
{
    std::vector<std::optional<QString>> out;
    for (const RunningProcess& copy : copies)
        if (copy.pid != ownPid) out.push_back(copy.executablePath);
    return out;
}

std::vector<qint32> pids(const std::vector<RunningProcess>& copies)
{
    std::vector<qint32> out;
    for (const RunningProcess& copy : copies) out.push_back(copy.pid);
    return out;
}

// The calling process is not filtered out here; otherPaths does that by pid.
std::vector<RunningProcess> current()
{
    std::optional<QString> ownBus;
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) ownBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return inSession(copiesOf(mainProgramName(), processesOf(::getuid())), ownBus);
}

}  // namespace RunningCopies
