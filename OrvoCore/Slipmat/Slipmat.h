#pragma once
// A user's photo on the platter's mat: framed (a square crop with a zoom), toned (duotone in the
// theme's colours, sepia or full colour) and rendered with a soft vignette into a square picture.
// The shared folder keeps the framing and tone ("slipmat.json"), the photo ("slipmat-share.jpg") and
// the rendered mat ("slipmat.jpg").

#include "Json.h"
#include "Surfaces/AlbumGlow.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <expected>
#include <optional>

enum class SlipmatTone { duotone, sepia, fullColour };
ORVO_JSON_ENUM(SlipmatTone, {SlipmatTone::duotone, "duotone"}, {SlipmatTone::sepia, "sepia"},
               {SlipmatTone::fullColour, "fullColour"});

QString title(SlipmatTone tone);

// The square of the photo the mat shows.
struct SlipmatCrop {
    QPointF centre{0.5, 0.5};  // in unit coordinates of the photo, x from the left, y from the top
    double zoom = 1;           // 1 shows the largest square that fits the photo, 2 half its side

    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 4;

    // The first framing of a new photo: whole width or height, a portrait photo framed a little high.
    static SlipmatCrop initial(QSizeF imageSize);
    // The zoom kept to its range and the centre to where the square stays inside the photo.
    SlipmatCrop clamped(QSizeF imageSize) const;
    // The crop square in photo pixels, origin at the top left.
    QRectF pixelRect(QSizeF imageSize) const;

    bool operator==(const SlipmatCrop&) const = default;
    friend size_t qHash(const SlipmatCrop& crop, size_t seed = 0)
    {
        return qHashMulti(seed, crop.centre.x(), crop.centre.y(), crop.zoom);
    }

    static json::Result<SlipmatCrop> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

struct SlipmatSettings {
    SlipmatTone tone = SlipmatTone::duotone;
    SlipmatCrop crop;

    bool operator==(const SlipmatSettings&) const = default;

    // A missing or unknown "tone" reads as duotone; a missing or malformed "crop" fails the file.
    static json::Result<SlipmatSettings> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// The two colours of a duotone mat: shadows become `shadow`, highlights `highlight`.
struct SlipmatDuotone {
    AlbumGlow::RGB shadow;
    AlbumGlow::RGB highlight;

    bool operator==(const SlipmatDuotone&) const = default;
};

namespace Slipmat {

using Duotone = SlipmatDuotone;

inline constexpr int side = 320;            // "slipmat.jpg" and the editor's preview
inline constexpr int shareSide = 720;       // the mat in share images
inline constexpr int photoMaxPixel = 1600;  // longest side of the kept photo
inline constexpr std::int64_t photoMaxBytes = 200'000'000;
inline constexpr std::int64_t pixelLimit = 250'000'000;  // width × height of an accepted photo

// Where no theme gives a duotone.
Duotone neutralDuotone();

// The darker of the two colours (by luma) is the shadow; on a tie the button is.
Duotone duotone(const AlbumGlow::RGB& button, const AlbumGlow::RGB& accent);

enum class PhotoFileError {
    unreadable,  // missing, no permission, or a read failed
    notRegular,  // a folder, a device, a pipe or a socket
    tooLarge,    // more than photoMaxBytes
};

// The bytes of the photo file the user chose. Only regular files are read (a pipe or device is
// never waited on), and only up to the byte limit; the path is used for nothing but opening it.
std::expected<QByteArray, PhotoFileError> readPhotoFile(const QString& path);

// The photo decoded with its orientation applied and scaled down so its longest side is at most
// `maxPixel`. Nothing for data beyond photoMaxBytes, an image beyond pixelLimit (refused from its
// header), an invalid size or data that is no image.
std::optional<QImage> workingCopy(const QByteArray& data, int maxPixel);

// The mat: the crop scaled to `side` × `side`, vignetted and toned, in sRGB. Nothing for a null
// image or a side below 1.
std::optional<QImage> render(const QImage& image, const SlipmatCrop& crop, SlipmatTone tone, const Duotone& duotone,
                             int side);

}  // namespace Slipmat
