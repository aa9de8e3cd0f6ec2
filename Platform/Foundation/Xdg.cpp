/*
 * Resolves the user's base folders from the environment, creates owner-only folders and vets file
 * names. Each base folder goes through baseFolder, which takes an absolute variable or else a path
 * below homeFolder. Nothing is cached, so a changed variable counts from the next call.
 */
#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString baseFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // Cleaning drops a trailing slash: "/x/share/" gives "/x/share", so callers can append
    // "/name".
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(homeFolder() + QLatin1Char('/') + QLatin1StringView(fallbackBelowHome));
}

}  // namespace

namespace Xdg {

QString configHome() { return baseFolder("XDG_CONFIG_HOME", ".config"); }
QString dataHome() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheHome() { return baseFolder("XDG_CACHE_HOME", ".cache"); }
QString stateHome() { return baseFolder("XDG_STATE_HOME", ".local/state"); }

std::expected<void, QString> makePrivateFolder(const QString& path)
{
    const auto failure = [](const QString& folder, int error) {
        return std::unexpected(QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error))));
    };
    // Anchored to the working folder, so that the walk upwards below also works for a relative
    // path.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList missing;
    while (!QFileInfo::exists(folder)) {
        // Prepending puts parents first: with only /a present, /a/b/c gives [/a/b, /a/b/c], the
        // order mkdir needs.
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        // The root is its own parent; without this stop the loop could run forever.
        if (parent == folder) break;
        folder = parent;
    }
    for (const QString& m : missing) {
        const QByteArray native = QFile::encodeName(m);
        if (::mkdir(native.constData(), 0700) != 0) {
            if (errno == EEXIST && QFileInfo(m).isDir()) continue;  // made meanwhile by someone else
            return failure(m, errno);
        }
        // mkdir's mode passes through the umask, which may take the owner's own rights away.
        if (::chmod(native.constData(), 0700) != 0) return failure(m, errno);
    }
    // Catches a plain file at the path itself: it exists, so nothing was missing and no mkdir ran.
    if (!QFileInfo(path).isDir()) return std::unexpected(QStringLiteral("%1: not a folder").arg(path));
    return {};
}

QString userFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QDir().mkpath(folder)) return folder;
    return homeFolder();
}

bool isSafeFileName(const QString& name)
{
    // Refusing a leading dot also rules out "." and "..". The length is in UTF-16 units, which
    // equal bytes for the ASCII accepted below.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.size() > 255) return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'.' || c == u'-' || c == u'_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace Xdg
