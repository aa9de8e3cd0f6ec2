#pragma once
// Decoding, scaling, cropping, colour sampling and JPEG and HEIC encoding of cover art, photos and
// stored pictures.
// Every function is safe off the main thread.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <expected>
#include <optional>

namespace imaging {

enum class DecodeError {
    unreadable,   // not an image format we read, or the data is damaged
    invalidSize,  // the image claims an empty or negative size
    tooLarge,     // more pixels than the caller allows
};

// Bytes to a premultiplied ARGB32 image with its EXIF orientation applied (HEIF and AVIF with their
// own rotation and mirroring). Refuses images whose
// pixel count (width × height) is above `maxPixels` (before decoding when the format tells the
// size up front); a `maxPixels` below 1 refuses everything. Qt's own allocation limit stays on.
std::expected<QImage, DecodeError> decodeImage(const QByteArray& data, std::int64_t maxPixels);

// Like decodeImage, but decoded straight to a thumbnail whose larger side is at most
// `largestSide` (never upscaled). Formats that can decode at a reduced size (JPEG) do so, so a photo
// too large for Qt's allocation limit at full size still gives its thumbnail; `maxPixels` still
// applies to the full size. A `largestSide` below 1 is an invalidSize.
std::expected<QImage, DecodeError> decodeThumbnail(const QByteArray& data, std::int64_t maxPixels, int largestSide);

// The image in another pixel format, converted on the calling thread alone. Qt spreads a large
// conversion over the global thread pool and waits for it, which never ends when the caller holds
// something the pool's threads wait for (a function-local static they reach too): converted in strips
// small enough for Qt to keep on this thread, it never waits for the pool.
QImage convertedOnThisThread(const QImage& image, QImage::Format format);

// Scaled (smoothly, keeping the aspect ratio) so its larger side is `largestSide`. An image
// already smaller is returned as it is unless `allowUpscale`.
QImage thumbnail(const QImage& image, int largestSide, bool allowUpscale = false);

// The largest centred square.
QImage cropCenterSquare(const QImage& image);

// The part inside `rect`, clipped to the image; a null image when nothing is left.
QImage crop(const QImage& image, QRect rect);

// The image converted to sRGB and drawn (smoothly, stretched, aspect ratio not kept) into a
// zero-filled bitmap of `size`, for colour sampling: Format_RGBA8888_Premultiplied, so transparent
// parts read as black and an opaque image reads as its plain colours. Null for an empty size.
QImage srgbBitmap(const QImage& image, QSize size);
// The same bitmap's bytes, row after row, four bytes (r, g, b, a) a pixel, no row padding.
QByteArray srgbBitmapBytes(const QImage& image, QSize size);

// The average colour over `rect` (clipped to the image), weighting colour by alpha; an
// invalid QColor when the rect misses the image.
QColor averageColor(const QImage& image, QRect rect);

enum class EncodeError {
    emptyImage,
    encoderFailed,
};

// JPEG bytes at a compression quality of 0…1 (1 = best, mapped to Qt's 0…100), or at the
// encoder's default quality when none is given. Transparent parts come out black.
std::expected<QByteArray, EncodeError> jpegData(const QImage& image,
                                                std::optional<double> compressionQuality = std::nullopt);

// HEIC bytes (HEVC through libheif) at a lossy quality of 0…1 (1 = best); an image with an alpha
// channel keeps it. decodeImage reads them back.
std::expected<QByteArray, EncodeError> heicData(const QImage& image, double quality);

}  // namespace imaging
