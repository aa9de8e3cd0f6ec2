/*
 * Turns an app-group identifier into the path of a shared folder and, on request, makes that
 * folder ready for use. ensureContainer starts from containerURL, so a refused identifier stops it
 * before it touches the disk. The path is worked out afresh on each call, so a change to the
 * environment takes effect at once.
 */
#include "AppGroup.h"

#include "AtomicFile.h"
#include "Xdg.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace AppGroup {

bool isValidIdentifier(const QString& groupIdentifier)
{
    return Xdg::isSafeFileName(groupIdentifier) && !groupIdentifier.contains(QLatin1StringView(".."));
}

std::optional<QString> containerURL(const QString& groupIdentifier)
{
    if (!isValidIdentifier(groupIdentifier)) return std::nullopt;
    const QString override = qEnvironmentVariable("RUDODOR_APP_GROUP_DIR");
    // A relative override starts at the working directory: in /tmp, "x/../box" becomes /tmp/box.
    // The identifier is not appended, so all valid identifiers then share one folder.
    if (!override.isEmpty()) return QDir::cleanPath(QDir::current().absoluteFilePath(override));
    return Xdg::dataHome() + QLatin1Char('/') + groupIdentifier;
}

std::expected<QString, QString> ensureContainer(const QString& groupIdentifier)
{
    const auto path = containerURL(groupIdentifier);
    if (!path) return std::unexpected(QStringLiteral("invalid app-group identifier \"%1\"").arg(groupIdentifier));

    const QFileInfo info(*path);
    if (!info.exists()) {
        const QString parent = info.absolutePath();
        if (auto made = Xdg::makePrivateFolder(parent); !made) return std::unexpected(made.error());
        // Created with its final mode, so the folder is never visible with wider permissions.
        if (::mkdir(QFile::encodeName(*path).constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(QStringLiteral("%1: %2").arg(*path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Asks the disk again, because `info` may still hold its answer from before the mkdir. This
    // also settles EEXIST, where another process may have made the folder first.
    if (!QFileInfo(*path).isDir()) return std::unexpected(QStringLiteral("%1: not a folder").arg(*path));
    if (::chmod(QFile::encodeName(*path).constData(), 0700) != 0)
        return std::unexpected(QStringLiteral("%1: %2").arg(*path, QString::fromLocal8Bit(std::strerror(errno))));
    // Saves killed half-way would otherwise stay in the container for good; the folders in it are
    // written the same way.
    const Date now = Date::now();
    AtomicFile::removeLeftovers(*path, now);
    for (const QFileInfo& folder : QDir(*path).entryInfoList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot))
        AtomicFile::removeLeftovers(folder.filePath(), now);
    return *path;
}

}  // namespace AppGroup
