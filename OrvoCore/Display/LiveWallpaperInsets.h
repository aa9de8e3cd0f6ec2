#pragma once
// How far the system's bars reach into a display, in points measured inward from each edge. The page
// payload carries it; the desktop-items preview and the deck placement keep clear of it.

#include "Json.h"

namespace LiveWallpaper {

struct Insets {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;

    bool operator==(const Insets&) const = default;

    // All four members are required; a number that is not finite is refused when writing.
    static json::Result<Insets> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

}  // namespace LiveWallpaper
