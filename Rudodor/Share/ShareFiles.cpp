/*
 * Names the export files, provides the private folder for them, and removes or copies them. The
 * folder is tried first under the runtime directory, then under the cache location, and both go
 * through the same creation and checks. Paths are examined with lstat, so a symbolic link is
 * judged as a link and not as what it points at.
 */
#include "ShareFiles.h"

#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ShareFiles {

namespace {

const QString folderName = QStringLiteral("rudodor-share");

}  // namespace

QString fileName(ShareFormat format)
{
    QString name = ShareCard::wordmark() + QLatin1Char(' ') + title(format);
    name.replace(QLatin1Char(':'), QLatin1Char('x'));
    return name + QLatin1Char('.') + fileExtension(format);
}

std::optional<QString> directory(const QString& parent)
{
    if (parent.isEmpty()) return std::nullopt;
    Xdg::makePrivateFolder(parent);
    const QString path = QDir(parent).filePath(folderName);
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is no failure yet: it may be our folder from an earlier run or something
    // else, which the checks below decide.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // Checked without following a link: it must be our own folder that nobody else may enter.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::nullopt;
    // Our own folder with wider rights is narrowed, not refused: 0755 & 0077 is 0055, so it is set
    // to 0700.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0) return std::nullopt;
    return path;
}

std::optional<QString> directory()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        if (auto folder = directory(runtime)) return folder;
    }
    return directory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

bool removeFileOrLink(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // A path that does not exist counts as removed; another error, such as a parent that may not
    // be searched, does not.
    if (::lstat(native.constData(), &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
    return ::unlink(native.constData()) == 0;
}

std::expected<void, QString> saveCopy(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return std::unexpected(source.errorString());
    // A link the user picked is replaced by the file, not written through.
    const QByteArray native = QFile::encodeName(to);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::unexpected(QStringLiteral("a folder is in the way"));
    if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) removeFileOrLink(to);
    QSaveFile target(to);
    // Without this, QSaveFile could write straight into the target when it cannot create its
    // temporary file, and a failed copy would leave a damaged file.
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly)) return std::unexpected(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk alone is no error, so the source is asked before the copy is given up.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            target.cancelWriting();
            return std::unexpected(source.errorString());
        }
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            return std::unexpected(target.errorString());
        }
    }
    if (!target.commit()) return std::unexpected(target.errorString());
    return {};
}

}  // namespace ShareFiles
