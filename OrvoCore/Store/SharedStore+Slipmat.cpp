// The photo slipmat's three files: its framing and tone, the kept photo and the rendered mat.

#include "Store/SharedStore.h"

#include "Artwork/CoverImage.h"
#include "ImageIO.h"
#include "Slipmat/Slipmat.h"
#include "Store/StoreFiles.h"

#include <QFile>

namespace {

const QString kSettingsFile = QStringLiteral("slipmat.json");

// The kept photo is decoded again for each render, so its compression loss carries into a mat that
// is then compressed a second time.
constexpr double kPhotoQuality = 0.9;
constexpr double kMatQuality = 0.85;

// Encoding finishes before the path is touched, so a picture that cannot be encoded leaves the
// file already there as it was.
std::expected<void, QString> writeJPEG(const QString& path, const QImage& image, double quality)
{
    const auto bytes = CoverImage::jpeg(image, quality);
    if (!bytes) return std::unexpected(QStringLiteral("%1: the picture could not be encoded").arg(path));
    return AtomicFile::write(path, *bytes);
}

// Renders the mat from the settings and photo on disk and writes "slipmat.jpg".
std::expected<void, QString> renderMat(const SharedStore& store, const SlipmatDuotone& duotone)
{
    const QImage mat = store.renderSlipmat(Slipmat::side, duotone);
    // A null image stands for unreadable settings, a missing or undecodable photo and a failed
    // render alike; the old mat stays in each case.
    if (mat.isNull())
        return std::unexpected(QStringLiteral("%1: the slipmat could not be rendered from its files").arg(store.slipmatFileURL()));
    return writeJPEG(store.slipmatFileURL(), mat, kMatQuality);
}

}  // namespace

std::optional<SlipmatSettings> SharedStore::loadSlipmat() const
{
    return storefiles::readDocument<SlipmatSettings>(fileURL(kSettingsFile));
}

QImage SharedStore::loadSlipmatPhoto() const
{
    const auto bytes = storefiles::readAll(slipmatShareURL());
    if (!bytes) return {};
    auto photo = imaging::decodeImage(*bytes, Slipmat::pixelLimit);
    return photo ? *photo : QImage();
}

QImage SharedStore::renderSlipmat(int side, const SlipmatDuotone& duotone) const
{
    const auto settings = loadSlipmat();
    if (!settings) return {};
    const QImage photo = loadSlipmatPhoto();
    if (photo.isNull()) return {};
    return Slipmat::render(photo, settings->crop, settings->tone, duotone, side).value_or(QImage());
}

std::expected<void, QString> SharedStore::saveSlipmat(const SlipmatSettings& settings, const QImage& photo,
                                                      const SlipmatDuotone& duotone) const
{
    // The order matters: photo, then settings, then mat, because renderMat takes no image and
    // reads the first two back from disk. The mat therefore shows the JPEG copy, not `photo`
    // itself.
    if (!photo.isNull())
        if (auto kept = writeJPEG(slipmatShareURL(), photo, kPhotoQuality); !kept) return kept;
    // Reading the photo back covers a null `photo` with nothing kept as well as a kept file that
    // does not decode. Returning here leaves "slipmat.json" unwritten, so this call adds no
    // settings without a photo to render.
    if (loadSlipmatPhoto().isNull())
        return std::unexpected(QStringLiteral("%1: no such file").arg(slipmatShareURL()));
    if (auto written = storefiles::writeDocument(fileURL(kSettingsFile), settings); !written) return written;
    return renderMat(*this, duotone);
}

bool SharedStore::retoneSlipmat(const SlipmatDuotone& duotone) const
{
    const auto settings = loadSlipmat();
    // The tone is checked before the photo is decoded, so a colour change costs other tones only a
    // read of the settings.
    if (!settings || settings->tone != SlipmatTone::duotone) return false;
    return renderMat(*this, duotone).has_value();
}

void SharedStore::removeSlipmat() const
{
    QFile::remove(slipmatFileURL());
    QFile::remove(slipmatShareURL());
    QFile::remove(fileURL(kSettingsFile));
}
