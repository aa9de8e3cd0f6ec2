#pragma once
// Decoding of cover pictures for every cover rule: orientation applied, sizes refused before any
// pixel is decoded when the header tells them, and Qt's allocation limit left on.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace CoverImage {

// The largest picture (width × height) any cover rule decodes.
inline constexpr std::int64_t pixelLimit = 250'000'000;

// The whole picture; nothing when the bytes are no readable image.
std::optional<QImage> decode(const QByteArray& data);

// A thumbnail made from the whole picture, its larger side at most `largestSide` (never enlarged).
std::optional<QImage> thumbnail(const QByteArray& data, int largestSide);

// JPEG bytes at the encoder's default quality, or at `quality` (0…1).
std::optional<QByteArray> jpeg(const QImage& image, std::optional<double> quality = std::nullopt);

}  // namespace CoverImage
