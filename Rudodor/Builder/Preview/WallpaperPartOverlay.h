#pragma once
// The marks drawn over the builder's preview picture: an outline and a name label for the part that
// is picked (solid, in the accent colour) and for the part under the pointer (dashed, white). It only
// draws: clicks and the pointer go through it to the preview, and screen readers hear the parts from
// the preview's own elements instead.

#include "Display/WallpaperParts.h"

#include <Environment.h>
#include <View.h>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class WallpaperBuilder;

struct WallpaperPartOverlay {
    using Part = WallpaperParts::Part;

    std::optional<WallpaperParts> parts;  // the layout that came with the drawing on show
    QSizeF size;                          // the preview picture's size in points
    std::optional<Part> selectedPart;
    std::optional<Part> hoveredPart;
    std::optional<QString> albumName;  // of the track now playing, for the sleeve

    // The overlay as the builder's preview shows it: its drawing's parts, its picked and hovered parts
    // (the first-visit hint's part while nothing is hovered) and the album playing in the shared store.
    static WallpaperPartOverlay of(const WallpaperBuilder& builder, QSizeF size);

    views::View body(const views::Environment& env) const;

    // Where a part's mark goes: its first region on the preview; without one, the background takes
    // the whole preview and every other part has no mark.
    std::optional<QRectF> markRect(Part part) const;
    // The room a label is given when it is placed (it is drawn at its own size, centred on it).
    static QSizeF estimatedLabelSize(const QString& text);
    QRectF labelRect(const QRectF& partRect, const QString& text) const;
    // The sleeve's hover label: the album playing, else "Album".
    QString sleeveText() const;

    static constexpr double markSeconds = 0.12;
};
