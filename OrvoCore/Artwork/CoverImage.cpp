/*
 * Hands pictures to the imaging functions, with pixelLimit applied to both kinds of decoding, and
 * turns their results into plain optionals, so a failure reaches the caller as an empty value
 * without a reason.
 */
#include "Artwork/CoverImage.h"

#include "ImageIO.h"

namespace CoverImage {

std::optional<QImage> decode(const QByteArray& data)
{
    auto image = imaging::decodeImage(data, pixelLimit);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<QImage> thumbnail(const QByteArray& data, int largestSide)
{
    auto image = imaging::decodeThumbnail(data, pixelLimit, largestSide);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<QByteArray> jpeg(const QImage& image, std::optional<double> quality)
{
    auto bytes = imaging::jpegData(image, quality);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace CoverImage
