#include "AtomicFile.h"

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

}  // namespace AtomicFile
