#include "Slipmat/Slipmat.h"

#include "Filters.h"
#include "ImageIO.h"

#include <QColorSpace>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A centre coordinate kept where a square of half-extent `g` (in unit coordinates) stays inside.
double limited(double value, double g)
{
    return std::min(std::max(value, g), 1 - g);
}

double clampedZoom(double zoom)
{
    if (!(zoom >= SlipmatCrop::minimumZoom)) return SlipmatCrop::minimumZoom;  // NaN too
    return std::min(zoom, SlipmatCrop::maximumZoom);
}

struct Extents {
    double side;  // of the crop square, in pixels
    double gx;
    double gy;
};

Extents extents(QSizeF size, double zoom)
{
    const double side = std::min(size.width(), size.height()) / zoom;
    return Extents{side, side / 2 / size.width(), side / 2 / size.height()};
}

double luma(const AlbumGlow::RGB& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

QColor color(const AlbumGlow::RGB& c)
{
    return QColor::fromRgbF(static_cast<float>(std::clamp(c.red, 0.0, 1.0)), static_cast<float>(std::clamp(c.green, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.blue, 0.0, 1.0)));
}

}  // namespace

QString title(SlipmatTone tone)
{
    switch (tone) {
    case SlipmatTone::duotone: return QStringLiteral("Duotone");
    case SlipmatTone::sepia: return QStringLiteral("Sepia");
    case SlipmatTone::fullColour: return QStringLiteral("Full Color");
    }
    return {};
}

// ---- Framing ----

SlipmatCrop SlipmatCrop::initial(QSizeF imageSize)
{
    const Extents e = extents(imageSize, 1);
    const double y = imageSize.height() > imageSize.width() ? 0.4 : 0.5;
    return SlipmatCrop{QPointF(limited(0.5, e.gx), limited(y, e.gy)), 1};
}

SlipmatCrop SlipmatCrop::clamped(QSizeF imageSize) const
{
    const double z = clampedZoom(zoom);
    const Extents e = extents(imageSize, z);
    return SlipmatCrop{QPointF(limited(centre.x(), e.gx), limited(centre.y(), e.gy)), z};
}

QRectF SlipmatCrop::pixelRect(QSizeF imageSize) const
{
    const SlipmatCrop c = clamped(imageSize);
    const double s = extents(imageSize, c.zoom).side;
    return QRectF(c.centre.x() * imageSize.width() - s / 2, c.centre.y() * imageSize.height() - s / 2, s, s);
}

json::Result<SlipmatCrop> SlipmatCrop::fromJson(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    const auto centre = reader.required<std::vector<double>>(QStringLiteral("centre"));
    SlipmatCrop crop;
    crop.zoom = reader.required<double>(QStringLiteral("zoom"));
    if (reader.ok() && centre.size() != 2) reader.fail(QStringLiteral("centre"), QStringLiteral("expected a point [x, y]"));
    if (reader.ok()) crop.centre = QPointF(centre[0], centre[1]);
    return reader.finish(crop);
}

json::Result<QJsonObject> SlipmatCrop::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("centre"), std::vector<double>{centre.x(), centre.y()})
        .set(QStringLiteral("zoom"), zoom)
        .result();
}

json::Result<SlipmatSettings> SlipmatSettings::fromJson(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    SlipmatSettings settings;
    settings.tone = reader.lossy<SlipmatTone>(QStringLiteral("tone")).value_or(SlipmatTone::duotone);
    settings.crop = reader.required<SlipmatCrop>(QStringLiteral("crop"));
    return reader.finish(settings);
}

json::Result<QJsonObject> SlipmatSettings::toJson() const
{
    return json::ObjectWriter().set(QStringLiteral("tone"), tone).set(QStringLiteral("crop"), crop).result();
}

namespace Slipmat {

Duotone neutralDuotone() { return Duotone{AlbumGlow::RGB{0.17, 0.17, 0.18}, AlbumGlow::RGB{0.95, 0.95, 0.96}}; }

Duotone duotone(const AlbumGlow::RGB& button, const AlbumGlow::RGB& accent)
{
    if (luma(accent) >= luma(button)) return Duotone{button, accent};
    return Duotone{accent, button};
}

std::expected<QByteArray, PhotoFileError> readPhotoFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty()) return std::unexpected(PhotoFileError::unreadable);
    // Non-blocking so that opening a pipe never waits for a writer; the checks below run on the
    // opened descriptor, so the file cannot be swapped between the check and the read.
    int fd = -1;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(PhotoFileError::unreadable);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return std::unexpected(PhotoFileError::unreadable);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(PhotoFileError::notRegular);
    }
    if (info.st_size > photoMaxBytes) {
        ::close(fd);
        return std::unexpected(PhotoFileError::tooLarge);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(PhotoFileError::unreadable);
    }
    // The file may grow after the check: never read past the limit.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (file.error() != QFileDevice::NoError) return std::unexpected(PhotoFileError::unreadable);
        if (chunk.isEmpty()) break;
        bytes += chunk;
        if (bytes.size() > photoMaxBytes) return std::unexpected(PhotoFileError::tooLarge);
    }
    return bytes;
}

std::optional<QImage> workingCopy(const QByteArray& data, int maxPixel)
{
    if (data.size() > photoMaxBytes) return std::nullopt;
    auto image = imaging::decodeThumbnail(data, pixelLimit, maxPixel);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<QImage> render(const QImage& image, const SlipmatCrop& crop, SlipmatTone tone, const Duotone& duotone,
                             int side)
{
    if (image.isNull() || side < 1) return std::nullopt;
    QImage source = image;
    const QColorSpace sRGB(QColorSpace::SRgb);
    if (source.colorSpace().isValid() && source.colorSpace() != sRGB) source = source.convertedToColorSpace(sRGB);

    // The crop square in whole pixels, kept square and inside the photo.
    const QRectF r = crop.pixelRect(source.size());
    const int w = source.width();
    const int h = source.height();
    const int s = std::clamp(static_cast<int>(std::lround(r.width())), 1, std::min(w, h));
    const int x = std::clamp(static_cast<int>(std::lround(r.x())), 0, w - s);
    const int y = std::clamp(static_cast<int>(std::lround(r.y())), 0, h - s);
    QImage mat = imaging::crop(source, QRect(x, y, s, s));
    if (mat.isNull()) return std::nullopt;
    mat = mat.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mat.isNull()) return std::nullopt;

    imaging::applyVignette(mat, QPointF(side / 2.0, side / 2.0), side / 2.0 * 0.86, 0.4, 0.4);
    switch (tone) {
    case SlipmatTone::sepia: imaging::applyColorMatrix(mat, imaging::sepiaTone(0.85)); break;
    case SlipmatTone::fullColour: imaging::applyColorMatrix(mat, imaging::colorControls(0.9, 0, 0.95)); break;
    case SlipmatTone::duotone:
        // Two passes: the contrast step is clamped to 0…1 before its luma picks the duotone colour.
        imaging::applyColorMatrix(mat, imaging::colorControls(1, 0, 1.1));
        imaging::applyColorMatrix(mat, imaging::falseColor(color(duotone.shadow), color(duotone.highlight)));
        break;
    }
    mat.setColorSpace(sRGB);
    return mat;
}

}  // namespace Slipmat
