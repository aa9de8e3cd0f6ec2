#include "FullScreenDeck.h"
#include "ImageEffects.h"

#include <Blur.h>
#include <ImageIO.h>
#include <LinearLight.h>

#include <QPainter>

#include <cmath>

namespace {

// The largest image the deck decodes: a full-screen layer at twice the scale of a 5K display has
// fewer pixels than this.
constexpr std::int64_t kMostPixels = 64LL * 1024 * 1024;

}  // namespace

std::optional<QImage> decodeImage(const QByteArray& data)
{
    auto image = imaging::decodeImage(data, kMostPixels);
    if (!image) return std::nullopt;
    return std::move(*image);
}

QImage FullScreenDeck::focusBlur(const QImage& image, const std::vector<double>& rect, const QString& mask, const std::vector<double>& box,
                                 double radius)
{
    if (rect.size() != 4 || box.size() != 4 || image.isNull()) return image;
    const qsizetype comma = mask.indexOf(u',');
    if (comma < 0) return image;
    const auto bytes = QByteArray::fromBase64Encoding(mask.mid(comma + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) return image;
    std::optional<QImage> shape = decodeImage(bytes.decoded);
    if (!shape || shape->isNull()) return image;

    const double s = image.width() / rect[2];
    const double sigma = radius * s;
    if (!std::isfinite(s) || !(s > 0) || !std::isfinite(sigma) || !(sigma > 0)) return image;
    // The mask stretched over the box in the image's pixels, black beyond it. The box is placed
    // from the image's bottom edge, so an image taller or shorter than its rect keeps the box
    // where the rect's bottom puts it.
    const double width = box[2] * s, height = box[3] * s;
    const double left = (box[0] - rect[0]) * s;
    const double top = image.height() - (rect[1] + rect[3] - box[1] - box[3]) * s - height;
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(width) || !std::isfinite(height)) return image;
    QImage field(image.size(), QImage::Format_ARGB32_Premultiplied);
    field.fill(Qt::black);
    shape->setDevicePixelRatio(1);
    {
        QPainter p(&field);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(left, top, width, height), *shape);
    }
    // The mask's values are taken as they are stored, with no colour conversion.
    std::vector<float> amount(std::size_t(field.width()) * field.height());
    for (int y = 0; y < field.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(field.constScanLine(y));
        float* out = amount.data() + std::size_t(y) * field.width();
        for (int x = 0; x < field.width(); ++x) out[x] = float(0.2126 * qRed(row[x]) + 0.7152 * qGreen(row[x]) + 0.0722 * qBlue(row[x])) / 255.0f;
    }
    return imaging::variableBlur(image, amount, sigma);
}

std::optional<QImage> FullScreenDeck::blurred(const QImage& image, double sigma)
{
    if (image.isNull() || !std::isfinite(sigma)) return std::nullopt;
    // The library's blurs take a radius of twice the sigma.
    return imaging::gaussianBlur(image, 2 * std::max(sigma, 0.0), imaging::BlurEdge::clamp);
}

std::optional<QImage> FullScreenDeck::shadowImage(const QImage& of, const QColor& color, double radius, double scale)
{
    const double sigma = radius * scale;
    if (of.isNull() || !std::isfinite(sigma)) return std::nullopt;
    QImage source = of;
    source.setDevicePixelRatio(1);
    // Its outset is ⌈3 sigma⌉: the pad on every side.
    imaging::Shadow shadow = imaging::shadowImage(source, color.isValid() ? color : QColor(Qt::black), 2 * std::max(sigma, 0.0));
    if (shadow.image.isNull()) return std::nullopt;
    return std::move(shadow.image);
}

std::optional<std::array<double, 3>> FullScreenDeck::averageColor(const QImage& of)
{
    const auto average = imaging::linearAverage(of);
    if (!average) return std::nullopt;
    const QRgb pixel = imaging::srgbPixelFromLinear((*average)[0], (*average)[1], (*average)[2], (*average)[3]);
    return std::array<double, 3>{qRed(pixel) / 255.0, qGreen(pixel) / 255.0, qBlue(pixel) / 255.0};
}
