/*
 * Turns encoded bytes into QImages and back, with the scaling, cropping and colour averaging in
 * between. Both decoding entry points meet in one function that picks the decoder by content: HEIF
 * and AVIF go through libheif, the rest through QImageReader, and the pixel limit is checked
 * before decoding wherever the size is known by then. Decoded, scaled and cropped images leave as
 * premultiplied ARGB32. Failures come back as error values or null images. The calls share no
 * state beyond libheif's one-time initialisation and a constant list of brands.
 */
#include "ImageIO.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace imaging {

namespace {

bool exceeds(QSize size, std::int64_t maxPixels)
{
    // Widened before the multiplication, since 65536 × 65536 no longer fits a 32-bit int. A count
    // equal to the limit passes.
    return static_cast<std::int64_t>(size.width()) * size.height() > maxPixels;
}

// The size whose larger side is `largestSide`, keeping the aspect ratio; the smaller side never
// collapses to nothing.
QSize fittedSize(QSize size, int largestSide)
{
    // The size must not be empty, as its larger side is the divisor. 4000 × 3000 fitted to 200 has
    // scale 0.05 and gives 200 × 150; 5000 × 10 fitted to 100 would round its height of 0.2 to 0,
    // so it is raised to 1.
    const double scale = static_cast<double>(largestSide) / std::max(size.width(), size.height());
    return size.width() >= size.height()
               ? QSize(largestSide, std::max(1, static_cast<int>(std::lround(size.height() * scale))))
               : QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))), largestSide);
}

// An ISO media file whose brand says HEIF or AVIF: what phones write, and Qt has no reader for.
bool isHeif(const QByteArray& data)
{
    // Bytes 4 to 7 hold the box type and 8 to 11 the major brand, so anything under 12 bytes
    // cannot qualify. Compatible brands further on are not looked at.
    if (data.size() < 12 || data.mid(4, 4) != "ftyp") return false;
    static const QByteArrayList brands{"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"};
    return brands.contains(data.mid(8, 4));
}

void initHeif()
{
    // A function-local static runs its initialiser once even when several threads arrive together;
    // the others wait until it is done.
    static const bool ready = [] {
        heif_init(nullptr);
        return true;
    }();
    (void)ready;
}

// Through libheif, with the file's own rotation and mirroring applied; the size is checked before
// any pixel is decoded.
std::expected<QImage, DecodeError> decodeHeif(const QByteArray& data, std::int64_t maxPixels)
{
    initHeif();
    // Context, handle and image are declared in that order, so they are released in reverse and
    // nothing outlives what it came from.
    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), &heif_context_free);
    // The context reads straight from `data`, which must stay alive and unchanged until the
    // context is freed at the end of this function.
    if (!context || heif_context_read_from_memory_without_copy(context.get(), data.constData(), size_t(data.size()), nullptr).code)
        return std::unexpected(DecodeError::unreadable);
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code) return std::unexpected(DecodeError::unreadable);
    const std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle*)> handle(rawHandle, &heif_image_handle_release);
    const QSize announced(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    if (announced.isEmpty()) return std::unexpected(DecodeError::invalidSize);
    if (exceeds(announced, maxPixels)) return std::unexpected(DecodeError::tooLarge);
    heif_image* rawImage = nullptr;
    // Interleaved RGBA is requested whether or not the file has alpha, so the copy below can count
    // on four bytes a pixel. Null options mean libheif's defaults, which apply the rotation and
    // mirroring.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code)
        return std::unexpected(DecodeError::unreadable);
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, &heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0) return std::unexpected(DecodeError::unreadable);
    // The limit is checked again on the decoded size, because that size, not the announced one,
    // decides the allocation below.
    if (exceeds(QSize(width, height), maxPixels)) return std::unexpected(DecodeError::tooLarge);
    QImage decoded(width, height, QImage::Format_RGBA8888);
    if (decoded.isNull()) return std::unexpected(DecodeError::unreadable);
    // libheif's stride may include padding and differ from QImage's, so rows are copied one by
    // one, pixel bytes only.
    for (int y = 0; y < height; ++y) std::memcpy(decoded.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
    return decoded;
}

// Decodes with the orientation applied, optionally straight at a reduced size.
std::expected<QImage, DecodeError> decode(const QByteArray& data, std::int64_t maxPixels, int largestSide)
{
    if (isHeif(data)) {
        auto image = decodeHeif(data, maxPixels);
        if (!image) return image;
        // The HEIF path decodes at full size and scales afterwards. A `largestSide` of 0 means no
        // reduction.
        return largestSide > 0 ? thumbnail(*image, largestSide) : image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::unexpected(DecodeError::unreadable);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return std::unexpected(DecodeError::unreadable);

    // Refuse from the header alone where the format states its size, before any pixel is decoded.
    const QSize announced = reader.size();
    // The reader gives an invalid size when the format cannot tell it up front; the limit is then
    // checked after decoding instead.
    if (announced.isValid()) {
        if (announced.isEmpty()) return std::unexpected(DecodeError::invalidSize);
        if (exceeds(announced, maxPixels)) return std::unexpected(DecodeError::tooLarge);
        // The scaled size applies before the orientation; a larger side is the same either way.
        if (largestSide > 0 && std::max(announced.width(), announced.height()) > largestSide) {
            // Must be set before read(). Only larger images get here, so a small one is never
            // scaled up.
            reader.setScaledSize(fittedSize(announced, largestSide));
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Sizes beyond Qt's allocation limit also end here: the reader refuses to allocate them.
        return std::unexpected(DecodeError::unreadable);
    }
    if (image.size().isEmpty()) return std::unexpected(DecodeError::invalidSize);
    // An announced size has already passed the limit at full size, and the image may since have
    // been reduced, so only unannounced sizes are checked here.
    if (!announced.isValid() && exceeds(image.size(), maxPixels)) return std::unexpected(DecodeError::tooLarge);
    // Brings down images that were read at full size; one already at the target is only converted.
    if (largestSide > 0) return thumbnail(image, largestSide);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

std::expected<QImage, DecodeError> decodeImage(const QByteArray& data, std::int64_t maxPixels)
{
    return decode(data, maxPixels, 0);
}

std::expected<QImage, DecodeError> decodeThumbnail(const QByteArray& data, std::int64_t maxPixels, int largestSide)
{
    // Refused here because decode() would take 0 as a request for the full size.
    if (largestSide < 1) return std::unexpected(DecodeError::invalidSize);
    return decode(data, maxPixels, largestSide);
}

QImage thumbnail(const QImage& image, int largestSide, bool allowUpscale)
{
    if (image.isNull() || largestSide < 1) return {};
    const int w = image.width();
    const int h = image.height();
    const int longest = std::max(w, h);
    // With `largestSide` 200, a 100 × 50 image keeps its size, or becomes 200 × 100 when upscaling
    // is allowed.
    if (longest == largestSide || (longest < largestSide && !allowUpscale)) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Premultiplied before scaling, so the hidden colour of transparent pixels does not bleed into
    // the edges. fittedSize() has already worked out the ratio, so scaled() need not keep it.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(fittedSize(image.size(), largestSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage cropCenterSquare(const QImage& image)
{
    if (image.isNull()) return {};
    const int side = std::min(image.width(), image.height());
    // An odd remainder goes to the right or bottom: a 101 × 50 image gives side 50 at x = 25,
    // leaving 25 columns on the left and 26 on the right.
    return crop(image, QRect((image.width() - side) / 2, (image.height() - side) / 2, side, side));
}

QImage crop(const QImage& image, QRect rect)
{
    // Clipped first because QImage::copy() would otherwise keep the asked size and fill the
    // outside with transparent pixels.
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty()) return {};
    return image.copy(inside).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage srgbBitmap(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty()) return {};
    QImage source = image;
    const QColorSpace space = source.colorSpace();
    // An image without a colour space is taken to be sRGB already.
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        source = source.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    // Scaling is done premultiplied; the last conversion fixes the byte order to r, g, b, a on any
    // machine, which srgbBitmapBytes() relies on.
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return out;
}

QByteArray srgbBitmapBytes(const QImage& image, QSize size)
{
    const QImage bitmap = srgbBitmap(image, size);
    if (bitmap.isNull()) return {};
    const qsizetype rowBytes = static_cast<qsizetype>(bitmap.width()) * 4;
    // Left unset because the loop writes every byte.
    QByteArray bytes(rowBytes * bitmap.height(), Qt::Uninitialized);
    for (int y = 0; y < bitmap.height(); ++y) {
        std::memcpy(bytes.data() + rowBytes * y, bitmap.constScanLine(y), static_cast<size_t>(rowBytes));
    }
    return bytes;
}

QColor averageColor(const QImage& image, QRect rect)
{
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty()) return {};
    // The whole image is converted, not just the area, so the coordinates of `area` still hold in
    // `src`.
    const QImage src = image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied sums weight every colour by its alpha.
    std::uint64_t r = 0, g = 0, b = 0, a = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = line[x];
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            a += qAlpha(p);
        }
    }
    const double count = static_cast<double>(area.width()) * area.height();
    // Fully transparent pixels give a valid, transparent black, unlike the invalid colour for a
    // missed rect, and avoid dividing by zero.
    if (a == 0) return QColor::fromRgbF(0, 0, 0, 0);
    const double alpha = a / (255.0 * count);
    // Dividing by the alpha sum undoes the premultiplication. One opaque red pixel beside an empty
    // one sums to r = 255 and a = 255 over a count of 2: red 1.0, alpha 0.5.
    return QColor::fromRgbF(static_cast<float>(r / static_cast<double>(a)), static_cast<float>(g / static_cast<double>(a)),
                            static_cast<float>(b / static_cast<double>(a)), static_cast<float>(alpha));
}

std::expected<QByteArray, EncodeError> jpegData(const QImage& image, std::optional<double> compressionQuality)
{
    if (image.isNull()) return std::unexpected(EncodeError::emptyImage);
    // Premultiplied colour without its alpha is the image over black.
    const QImage opaque = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::unexpected(EncodeError::encoderFailed);
    QImageWriter writer(&buffer, "jpeg");
    // A NaN or infinite quality counts as none given. Finite values are clamped, so 0.85 becomes
    // 85 and 1.7 becomes 100.
    if (compressionQuality && std::isfinite(*compressionQuality)) {
        writer.setQuality(static_cast<int>(std::lround(std::clamp(*compressionQuality, 0.0, 1.0) * 100)));
    }
    if (!writer.write(opaque) || bytes.isEmpty()) return std::unexpected(EncodeError::encoderFailed);
    return bytes;
}

std::expected<QByteArray, EncodeError> heicData(const QImage& source, double quality)
{
    if (source.isNull()) return std::unexpected(EncodeError::emptyImage);
    initHeif();
    // This flag picks the QImage format, the libheif chroma and the bytes per pixel; the three
    // must agree or the row copy goes wrong.
    const bool alpha = source.hasAlphaChannel();
    const QImage rgb = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = rgb.width(), height = rgb.height();

    heif_image* rawImage = nullptr;
    if (heif_image_create(width, height, heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage).code)
        return std::unexpected(EncodeError::encoderFailed);
    const std::unique_ptr<heif_image, void (*)(const heif_image*)> image(rawImage, &heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8).code)
        return std::unexpected(EncodeError::encoderFailed);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) return std::unexpected(EncodeError::encoderFailed);
    const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
    // Both sides may pad their rows: at width 5 an RGB888 row uses 15 bytes of 16. Only the used
    // bytes are copied.
    for (int y = 0; y < height; ++y) std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), rowBytes);

    const std::unique_ptr<heif_context, void (*)(heif_context*)> context(heif_context_alloc(), &heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (!context || heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code)
        return std::unexpected(EncodeError::encoderFailed);
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder*)> encoder(rawEncoder, &heif_encoder_release);
    // A non-finite quality becomes the best one here, where jpegData() falls back to the encoder's
    // default.
    const double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    heif_encoder_set_lossy_quality(encoder.get(), static_cast<int>(std::lround(q * 100)));
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr).code)
        return std::unexpected(EncodeError::encoderFailed);

    QByteArray bytes;
    // The callback captures nothing, as a C function pointer requires; the byte array reaches it
    // through the user pointer. Appending keeps the result right however many pieces arrive.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                           static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    if (heif_context_write(context.get(), &writer, &bytes).code || bytes.isEmpty())
        return std::unexpected(EncodeError::encoderFailed);
    return bytes;
}

QImage convertedOnThisThread(const QImage& image, QImage::Format format)
{
    if (image.isNull() || image.format() == format) return image;
    // Qt keeps a conversion of fewer than 2 × 65536 pixels on the calling thread.
    constexpr qint64 stripPixels = 65536;
    // At width 1920 this gives 65536 / 1920 = 34 rows, or 65280 pixels a strip. The lower bound of
    // 1 keeps the loop moving for very wide images.
    const int rows = int(std::clamp<qint64>(stripPixels / std::max(1, image.width()), 1, image.height()));
    if (rows >= image.height()) return image.convertToFormat(format);
    QImage out(image.size(), format);
    if (out.isNull()) return {};
    // A newly made image has neither the source's pixel ratio nor its colour space, so both are
    // carried over by hand.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.setColorSpace(image.colorSpace());
    const qsizetype lineBytes = std::min(out.bytesPerLine(), qsizetype(qint64(out.width()) * out.depth() / 8));
    for (int y = 0; y < image.height(); y += rows) {
        // The last strip may be shorter: 1080 rows in strips of 34 end with one of 26.
        const int height = std::min(rows, image.height() - y);
        // The copy makes the strip an image of its own, so Qt judges the conversion by the strip's
        // pixel count and not the whole image's.
        const QImage strip = image.copy(0, y, image.width(), height).convertToFormat(format);
        if (strip.isNull()) return {};
        for (int row = 0; row < height; ++row) std::memcpy(out.scanLine(y + row), strip.constScanLine(row), size_t(lineBytes));
    }
    return out;
}

}  // namespace imaging
