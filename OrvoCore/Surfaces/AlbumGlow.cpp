/*
 * Reduces a cover to three colours and carries them to and from JSON. The picture is decoded and
 * scaled to a small square bitmap, its pixels are sorted into three square rings, and each ring
 * yields one weighted mean. Data that cannot be decoded yields no glow, and a fixed set of colours
 * is there for a caller to use instead.
 */
#include "Surfaces/AlbumGlow.h"

#include "Artwork/CoverImage.h"
#include "Artwork/RGBCoding.h"
#include "ImageIO.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kSide = 24;
constexpr int kRings = 3;
// A 24-pixel side has 12 pixels from border to middle, just filled by three rings of 4. Change the
// three constants together, or the ring index can leave the array.
constexpr int kRingWidth = 4;

}  // namespace

std::optional<AlbumGlow> AlbumGlow::fromArtwork(const QByteArray& artwork)
{
    const auto image = CoverImage::decode(artwork);
    if (!image) return std::nullopt;
    // Premultiplied bytes are the picture over black, as a bitmap without alpha would hold it.
    const QByteArray bitmap = imaging::srgbBitmapBytes(*image, QSize(kSide, kSide));
    // The loop reads through a raw pointer, so anything but exactly 2304 bytes is refused here.
    if (bitmap.size() != kSide * kSide * 4) return std::nullopt;

    struct Sum {
        double red = 0, green = 0, blue = 0, weight = 0;
    };
    std::array<Sum, kRings> rings{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(bitmap.constData());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const unsigned char* p = bytes + (y * kSide + x) * 4;
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            // Pure red weighs 1.01 and a grey 0.01; without that remainder an all-grey ring would
            // divide zero by zero.
            const double weight = std::max({r, g, b}) - std::min({r, g, b}) + 0.01;
            const int fromBorder = std::min({x, y, kSide - 1 - x, kSide - 1 - y});
            // Pixel (5, 20) lies 3 from the nearest border and falls in ring 0; the middle pixels
            // lie 11 away, in ring 2.
            Sum& ring = rings[fromBorder / kRingWidth];
            ring.red += weight * r;
            ring.green += weight * g;
            ring.blue += weight * b;
            ring.weight += weight;
        }
    }
    const auto colour = [](const Sum& s) { return RGB{s.red / s.weight, s.green / s.weight, s.blue / s.weight}; };
    return AlbumGlow{colour(rings[2]), colour(rings[1]), colour(rings[0])};
}

AlbumGlow AlbumGlow::neutral()
{
    return AlbumGlow{RGB{0.98, 0.8, 0.56}, RGB{0.84, 0.64, 0.44}, RGB{0.3, 0.26, 0.24}};
}

json::Result<AlbumGlow::RGB> AlbumGlow::RGB::fromJson(const QJsonValue& value, const QString& path)
{
    return rgbcoding::decode<RGB>(value, path);
}

json::Result<QJsonObject> AlbumGlow::RGB::toJson() const { return rgbcoding::encode(*this); }

json::Result<AlbumGlow> AlbumGlow::fromJson(const QJsonValue& value, const QString& path)
{
    auto reader = json::ObjectReader::of(value, path);
    AlbumGlow glow;
    glow.centre = reader.required<RGB>(QStringLiteral("centre"));
    glow.middle = reader.required<RGB>(QStringLiteral("middle"));
    glow.edge = reader.required<RGB>(QStringLiteral("edge"));
    return reader.finish(glow);
}

json::Result<QJsonObject> AlbumGlow::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("centre"), centre)
        .set(QStringLiteral("middle"), middle)
        .set(QStringLiteral("edge"), edge)
        .result();
}
