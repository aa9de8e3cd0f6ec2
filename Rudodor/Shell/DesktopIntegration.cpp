/*
 * Finds, writes and removes the desktop entries that make copies of the program known to the
 * desktop. The queries read the .desktop files of the given folders, keep those isOurs() accepts
 * and turn their Exec value into a program path with programOf(). An installed copy, as
 * isInstalled() judges it, gets a shared launch path and writes no entry, while another copy gets
 * an entry in the user's own folder from registerUserEntry(). unregisterCopy() deletes from that
 * folder alone.
 */
#include "DesktopIntegration.h"

#include "DesktopEntry.h"
#include "Logger.h"
#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopIntegration {

namespace {

const Logger& desktopIntegrationLog()
{
    static const Logger logger("shell");
    return logger;
}

QString installedEntry(const QString& executable)
{
    // The entry under the same prefix as the bin folder: /usr/bin/rudodor gives
    // /usr/share/applications/ plus the entry's file name. The path is only built here and need
    // not exist.
    const QFileInfo exe(executable);
    return QDir::cleanPath(exe.absolutePath() + QStringLiteral("/../share/applications/") + entryFileName());
}

// The program an entry starts, as an absolute path: a bare name is looked up on the PATH.
std::optional<QString> programOf(const std::map<QString, QString>& keys)
{
    const auto exec = keys.find(QStringLiteral("Exec"));
    if (exec == keys.end()) return std::nullopt;
    const std::optional<QString> program = DesktopEntry::execProgram(exec->second);
    if (!program || program->isEmpty()) return std::nullopt;
    if (program->startsWith(u'/')) return QDir::cleanPath(*program);
    const QString found = QStandardPaths::findExecutable(*program);
    if (found.isEmpty()) return std::nullopt;
    return found;
}

bool isOurs(const QFileInfo& file, const std::map<QString, QString>& keys)
{
    // Either mark is enough: the key still identifies an entry whose file was renamed, and the
    // file name one that lacks the key.
    return keys.contains(programKey()) || file.fileName() == entryFileName();
}

// The path with its links followed, as the process table names a running executable.
QString resolved(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    // canonicalFilePath() is empty for a file that doesn't exist; without the absolute path in its
    // place, two missing programs would compare as equal.
    return canonical.isEmpty() ? absolute : canonical;
}

QString userEntryPath() { return Xdg::dataHome() + QStringLiteral("/applications/") + entryFileName(); }

}  // namespace

bool isInstalled(const QString& executable, const QStringList& folders)
{
    if (QFileInfo(executable).absoluteDir().dirName() == QLatin1StringView("bin") && QFileInfo::exists(installedEntry(executable)))
        return true;
    const QString running = resolved(executable);
    const QString ownEntry = QFileInfo(userEntryPath()).absoluteFilePath();
    for (const QString& folder : folders)
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
            // The user's own entry is what registerUserEntry() writes for a copy that isn't
            // installed. Counting it would make such a copy look installed from its next launch
            // on.
            if (file.absoluteFilePath() == ownEntry) continue;
            const auto keys = DesktopEntry::readMainGroup(file.absoluteFilePath());
            if (!isOurs(file, keys)) continue;
            const std::optional<QString> program = programOf(keys);
            if (program && resolved(*program) == running) return true;
        }
    return false;
}

QString launchPath(const QString& executable, const QStringList& folders)
{
    // Installed copies with the same file name share one path: /usr/bin/rudodor and
    // /opt/rudodor/bin/rudodor, both installed, give /Applications/rudodor. A copy that isn't
    // installed keeps its own path and so stays distinct.
    return isInstalled(executable, folders) ? QStringLiteral("/Applications/") + QFileInfo(executable).fileName() : executable;
}

QStringList applicationFolders()
{
    // The user's folder comes first, which also puts its programs first in installedCopies().
    // Empty and relative parts of XDG_DATA_DIRS are skipped, so "/opt/share::share" adds just
    // /opt/share/applications.
    QStringList out{Xdg::dataHome() + QStringLiteral("/applications")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/')) out << dir + QStringLiteral("/applications");
    out.removeDuplicates();
    return out;
}

ToolRunner realToolRunner()
{
    return [](const QString& program, const QStringList& arguments) {
        const QString path = program.startsWith(u'/') ? program : QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return;
        QProcess process;
        process.setProgram(path);
        process.setArguments(arguments);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // On its own: the program starts on the main thread, which waits for no tool.
        process.startDetached();
    };
}

bool registerUserEntry(const QString& executable, const ToolRunner& run)
{
    if (isInstalled(executable)) return false;
    const QString folder = Xdg::dataHome() + QStringLiteral("/applications");
    // The desktop owns this folder: made private only when it is missing, left as it is otherwise.
    if (!Xdg::makePrivateFolder(folder)) return false;
    // In Exec, %u is where the desktop puts the address being opened. It is added after
    // execArgument() has dealt with the path, so that it stays a field code of its own.
    const auto written = DesktopEntry::write(userEntryPath(),
                                             {
                                                 {QStringLiteral("Type"), QStringLiteral("Application")},
                                                 {QStringLiteral("Name"), QStringLiteral("Rudodor")},
                                                 {QStringLiteral("Comment"), QStringLiteral("The song now playing as a record on a turntable")},
                                                 {QStringLiteral("Exec"), DesktopEntry::execArgument(executable) + QStringLiteral(" %u")},
                                                 {QStringLiteral("Icon"), QStringLiteral("com.brovik.rudodor")},
                                                 {QStringLiteral("Terminal"), QStringLiteral("false")},
                                                 {QStringLiteral("Categories"), QStringLiteral("AudioVideo;Audio;")},
                                                 {QStringLiteral("MimeType"), schemeMimeType() + QLatin1Char(';')},
                                                 {QStringLiteral("StartupWMClass"), QStringLiteral("rudodor")},
                                                 {programKey(), QStringLiteral("com.brovik.rudodor")},
                                             });
    if (!written) {
        desktopIntegrationLog().error("Couldn't write the desktop entry: %{private}s", written.error());
        return false;
    }
    // The scheme's default handler is set, and true returned, only after a write that reports
    // true.
    if (!*written) return false;
    if (run) run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), entryFileName(), schemeMimeType()});
    desktopIntegrationLog().notice("Desktop entry written for this copy");
    return true;
}

std::vector<QString> installedCopies(const QStringList& folders)
{
    std::vector<QString> out;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            const auto keys = DesktopEntry::readMainGroup(file.absoluteFilePath());
            if (!isOurs(file, keys)) continue;
            const std::optional<QString> program = programOf(keys);
            // A program named by several entries is listed once, at its first place. Links aren't
            // followed here, so a program and a link to it count as two.
            if (program && std::find(out.begin(), out.end(), *program) == out.end()) out.push_back(*program);
        }
    }
    return out;
}

void unregisterCopy(const QString& executable, const QStringList& folders)
{
    const QString own = QFileInfo(Xdg::dataHome() + QStringLiteral("/applications")).absoluteFilePath();
    for (const QString& folder : folders) {
        if (QFileInfo(folder).absoluteFilePath() != own) continue;
        for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files)) {
            const auto keys = DesktopEntry::readMainGroup(file.absoluteFilePath());
            // Compares paths without following links, in the form installedCopies() returns them.
            // An entry whose program can't be found equals no path and stays.
            if (isOurs(file, keys) && programOf(keys) == QDir::cleanPath(executable)) QFile::remove(file.absoluteFilePath());
        }
    }
}

}  // namespace DesktopIntegration
