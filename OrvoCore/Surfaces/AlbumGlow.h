#pragma once
// Three colours of the current cover, from its middle to its border, with which the resting deck is
// lit; kept by the main program in "album-glow.json".

#include "Json.h"

#include <QByteArray>

#include <optional>

struct AlbumGlow {
    // One sRGB colour, components 0…1.
    struct RGB {
        double red = 0;
        double green = 0;
        double blue = 0;

        bool operator==(const RGB&) const = default;

        static json::Result<RGB> fromJson(const QJsonValue& value, const QString& path);
        json::Result<QJsonObject> toJson() const;
    };

    RGB centre;  // the middle of the cover
    RGB middle;  // the ring around the middle
    RGB edge;    // the cover's border

    // The glow of encoded image data: a mean of each square band of the cover that favours vivid
    // pixels over greys. Nothing when the data is no picture.
    static std::optional<AlbumGlow> fromArtwork(const QByteArray& artwork);

    // The glow drawn when no cover colours are known.
    static AlbumGlow neutral();

    bool operator==(const AlbumGlow&) const = default;

    static json::Result<AlbumGlow> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};
