#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace AtomicFile {

std::expected<void, QString> write(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    // Unbuffered, and flushed before the commit: a buffered write that fails only while closing
    // (a full disk) would otherwise go unnoticed and a cut-off file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return std::unexpected(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Set before the rename so that the file is never visible with wider permissions.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return std::unexpected(QStringLiteral("%1: cannot set permissions").arg(path));
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString err = file.errorString();
        file.cancelWriting();
        return std::unexpected(QStringLiteral("%1: %2").arg(path, err));
    }
    if (!file.commit()) return std::unexpected(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return {};
}

std::expected<void, QString> touchMarker(const QString& path) { return write(path, QByteArray()); }

void removeLeftovers(const QString& folder, Date now, TimeInterval olderThan)
{
    // The temporary name QSaveFile gives: the final name, a dot and six random letters or digits.
    static const QRegularExpression temporary(QStringLiteral("^.+\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!temporary.match(entry.fileName()).hasMatch()) continue;
        const Date changed = Date::fromQDateTime(entry.fileTime(QFileDevice::FileModificationTime));
        // A date after `now` (a clock set back) proves nothing about the file's age: it stays.
        if (!(now - changed > olderThan)) continue;
        QFile::remove(entry.filePath());
    }
}

}  // namespace AtomicFile
