#pragma once
// Up to three dominant colours of the current cover, most prominent first. The record finish in
// the cover's colours and the album-coloured backgrounds are drawn with them; the main program keeps
// them in "artwork-colors.json".

#include "Json.h"

#include <QByteArray>
#include <QImage>

#include <vector>

struct ArtworkColor {
    double red = 0;    // 0…1, gamma-encoded sRGB
    double green = 0;
    double blue = 0;

    // The dominant colours of encoded image data: empty when the data is no readable image or the
    // picture has no dominant colours (too grey, too dark, too few vivid pixels).
    static std::vector<ArtworkColor> dominant(const QByteArray& data);
    // The same for a decoded picture.
    static std::vector<ArtworkColor> dominant(const QImage& image);

    bool operator==(const ArtworkColor&) const = default;

    static json::Result<ArtworkColor> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};
