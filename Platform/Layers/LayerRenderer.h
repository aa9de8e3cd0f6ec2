#pragma once
// Composes a layer tree as presented at a media time. Every subtree in which nothing below its
// top layer moves is drawn once into an image and kept; a frame then only blits and transforms
// those images, so a spinning record costs one rotated blit per frame. A cached image is drawn
// again only when something in its subtree changed (its revision) or the device scale did.

#include "Layer.h"

#include <QPainter>

#include <optional>
#include <unordered_map>

namespace layers {

class LayerRenderer {
public:
    // Draws `root` into the painter, whose current transform maps the root's superlayer
    // coordinates (points) to its device; `pixelRatio` is the device's pixels per unit of that
    // transform (a widget painter's device pixel ratio, 1 for images painted in pixels).
    // `cleared`: nothing is in the painter's clip yet, so the first image is copied, not blended.
    void draw(QPainter& painter, const Layer& root, double mediaTime, double pixelRatio = 1, bool cleared = false);
    // The tree in an image of size × scale pixels (device pixel ratio `scale`), transparent
    // where nothing is drawn.
    QImage render(const Layer& root, QSizeF size, double scale, double mediaTime);

    // Where in the root's superlayer coordinates the moving layers draw at `mediaTime`: the
    // part of a frame that needs drawing again (empty when nothing moves). A moving layer whose
    // drawing is cached counts only as far as its ink reaches from its anchor point, so a turning
    // disc costs its own square rather than the corners of its turning bounds.
    QRectF movingArea(const Layer& root, double mediaTime) const;

    // How many subtrees were drawn into cached images, since the start and in the last frame.
    int rasterizations() const { return rasterizations_; }
    int lastFrameRasterizations() const { return lastFrameRasterizations_; }
    void clearCache() { cache_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const Layer> layer;
        quint64 revision = 0;
        double scale = 0;
        QImage image;
        QRectF rect;
        quint64 frame = 0;
        // How far the image's ink lies from the layer's anchor point, in the layer's units;
        // measured the first time a moving area asks.
        mutable std::optional<double> reach;
    };
    void addMovingArea(QRectF& area, const Layer& layer, const QTransform& toRoot, double t) const;
    std::optional<double> inkReach(const Layer& layer) const;
    void drawLayer(QPainter& p, const Layer& layer, double t, double pixelRatio);
    void drawOwn(QPainter& p, const Layer& layer, double pixelRatio);
    void drawStill(QPainter& p, const Layer& layer, double t, double pixelRatio);

    std::unordered_map<const Layer*, Entry> cache_;
    quint64 frame_ = 0;
    bool cleared_ = false;  // nothing is drawn yet where the painter clips
    int rasterizations_ = 0;
    int lastFrameRasterizations_ = 0;
};

// The area a layer's subtree covers in its own coordinates, as presented at `mediaTime`.
QRectF subtreeRect(const Layer& layer, double mediaTime);

}  // namespace layers
