/*
 * Converts card pictures to HEIC bytes and back, and stores those bytes on disk. The output of
 * encode is what write takes, and read decodes the stored file. The folder must exist before
 * write, which never creates it; prepareFolder does that. No state is kept between calls.
 */
#include "CardFiles.h"

#include "AtomicFile.h"
#include "ImageIO.h"
#include "Xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A card is a few hundred points wide; a file claiming far more is not one of ours.
constexpr std::int64_t maxCardPixels = 4096LL * 4096;
constexpr double cardQuality = 0.8;

}  // namespace

std::optional<QImage> CardFiles::read(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = in.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    auto decoded = imaging::decodeImage(bytes, maxCardPixels);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

std::optional<QByteArray> CardFiles::encode(const QImage& image)
{
    auto bytes = imaging::heicData(image, cardQuality);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    return std::move(*bytes);
}

CardFiles::Written CardFiles::write(const QByteArray& encoded, const QString& path)
{
    // Checked before the bytes, so a missing folder gives notOpened even when there is nothing to
    // write.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) return Written::notOpened;
    if (encoded.isEmpty()) return Written::failed;
    return AtomicFile::write(path, encoded) ? Written::written : Written::failed;
}

void CardFiles::prepareFolder(const QString& folder, const QString& version)
{
    const QFileInfo here(folder);
    // Old cards are cleared only when a new folder is due.
    if (here.exists()) return;
    // The dash keeps version "3" from matching "31-200".
    const QString prefix = version + QLatin1Char('-');
    const QDir parent = here.dir();
    for (const QFileInfo& entry : parent.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(prefix)) continue;
        // A link to a folder is removed as a link, leaving its target's contents alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    Xdg::makePrivateFolder(here.filePath());
}
