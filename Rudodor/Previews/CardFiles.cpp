#include "CardFiles.h"

#include "AtomicFile.h"
#include "Xdg.h"

#include <libheif/heif.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

namespace {

struct HeifLibrary {
    HeifLibrary() { heif_init(nullptr); }
};

void ensureLibrary()
{
    static const HeifLibrary library;
    (void)library;
}

struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};

heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata)
{
    static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

std::optional<QByteArray> encode(const QImage& source, double quality)
{
    if (source.isNull()) return std::nullopt;
    ensureLibrary();
    const bool alpha = source.hasAlphaChannel();
    const QImage rgb = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = rgb.width(), height = rgb.height();

    heif_image* raw = nullptr;
    if (heif_image_create(width, height, heif_colorspace_RGB, alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw).code)
        return std::nullopt;
    std::unique_ptr<heif_image, ImageDeleter> image(raw);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8).code) return std::nullopt;
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) return std::nullopt;
    const qsizetype rowBytes = qsizetype(width) * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y) std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rowBytes));

    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code) return std::nullopt;
    std::unique_ptr<heif_encoder, EncoderDeleter> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr).code) return std::nullopt;

    QByteArray bytes;
    heif_writer writer{1, appendBytes};
    if (heif_context_write(context.get(), &writer, &bytes).code) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QImage> CardFiles::read(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = in.readAll();
    if (bytes.isEmpty()) return std::nullopt;
    ensureLibrary();

    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr).code)
        return std::nullopt;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code) return std::nullopt;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code)
        return std::nullopt;
    std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || width <= 0 || height <= 0) return std::nullopt;
    QImage decoded(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) std::memcpy(decoded.scanLine(y), plane + qsizetype(y) * stride, size_t(width) * 4);
    return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CardFiles::Written CardFiles::write(const QImage& image, const QString& path, double quality)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) return Written::notOpened;
    const auto bytes = encode(image, quality);
    if (!bytes) return Written::failed;
    return AtomicFile::write(path, *bytes) ? Written::written : Written::failed;
}

void CardFiles::prepareFolder(const QString& folder, const QString& version)
{
    const QFileInfo here(folder);
    if (here.exists()) return;
    const QString prefix = version + QLatin1Char('-');
    const QDir parent = here.dir();
    for (const QFileInfo& entry : parent.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(prefix)) continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    Xdg::makePrivateFolder(here.filePath());
}
