#pragma once
// The page work of the off-screen previews: a hidden page shows a scene and its picture is taken,
// with the regions of the parts for a builder drawing. The queues, caches and card files stay with
// `ScenePreviews`; this side draws, and encodes each card as its file holds it, so that the coder's
// memory stays with the process that draws. Each request is answered exactly once, on the main thread;
// nothing means the page could not draw it.

#include "BuilderRenderer.h"
#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperInsets.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class PreviewPages {
public:
    struct Card {
        QImage image;
        QByteArray file;  // the card file's bytes; empty when encoding failed
    };
    using CardDone = std::function<void(std::optional<Card>)>;
    using ImageDone = std::function<void(std::optional<QImage>)>;
    using DrawingDone = std::function<void(std::optional<BuilderDrawing>)>;

    struct Request {
        QString scene;
        LiveWallpaper::Custom custom;
        std::optional<LiveWallpaper::Insets> insets;
        QSizeF size;       // the page's size in points
        double scale = 1;  // pixels per point the page draws at
        double width = 0;  // points the picture is scaled to
        bool operator==(const Request&) const = default;
    };

    virtual ~PreviewPages() = default;
    // A scene card: one at a time.
    virtual void card(const Request& request, CardDone done) = 0;
    // A builder drawing with its parts: one at a time, beside the cards.
    virtual void drawing(const Request& request, DrawingDone done) = 0;
    // The drawing page and the parts it reported go now; a drawing under way answers nothing.
    virtual void forgetDrawing() = 0;
};
