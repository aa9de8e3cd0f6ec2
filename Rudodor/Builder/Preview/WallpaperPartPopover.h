#pragma once
// A card with one part's options that opens right beside the part on the builder's preview, its small
// arrow pointing at the part, over a clear backdrop: a click outside the card or Escape closes it
// (the owner removes it in `onDismiss`). When the part moves, the card glides after it.

#include "Display/WallpaperParts.h"

#include <Environment.h>
#include <View.h>

#include <QRectF>
#include <QSizeF>

#include <functional>

// What the card shows when it is given nothing else to show.
struct WallpaperPartPlaceholderContent {
    WallpaperParts::Part part = WallpaperParts::Part::background;

    views::View body() const;
};

struct WallpaperPartPopover {
    using Part = WallpaperParts::Part;

    Part part;
    QRectF partRect;       // the part on the preview
    QRectF previewBounds;  // the preview, in the same coordinates
    std::function<void()> onDismiss;
    std::function<views::View()> content;

    WallpaperPartPopover(Part part, QRectF partRect, QRectF previewBounds, std::function<void()> onDismiss,
                         std::function<views::View()> content);
    WallpaperPartPopover(Part part, QRectF partRect, QRectF previewBounds, std::function<void()> onDismiss);

    views::View body(const views::Environment& env) const;

    // The card is placed as if it were this large; a low preview makes it shorter.
    static constexpr double cardWidth = 292;
    static constexpr double nominalHeight = 240;
    ::PopoverEdge edge() const;
    // Where the card is centred, in the preview's coordinates.
    QRectF popoverRect() const;
    double cardHeight() const;
    // The card itself: centred where it is placed, but a card made shorter for a low preview is kept
    // inside it too, so none of it is cut off at the preview's bottom.
    QRectF cardRect() const;
};
