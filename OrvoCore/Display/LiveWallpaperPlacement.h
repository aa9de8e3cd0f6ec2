#pragma once
// Where the turntable (with the piece of desk or mat drawn around it) sits on a live wallpaper: near
// the bottom right of the usable area, scaled to the screen, moved and scaled by the custom settings.

#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace LiveWallpaper {

struct Placement {
    QRectF bounds;  // screen points, origin at the top left
    QSizeF room;    // the free space the position moves the deck in; a position change of 1 moves by all of it

    bool operator==(const Placement&) const = default;
};

// Reads only the position, size and mat of the settings.
Placement placement(const QString& of, const Custom& custom, const QSizeF& screen, const Insets& insets);

}  // namespace LiveWallpaper
