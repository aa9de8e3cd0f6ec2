#pragma once
// Composes a layer tree as presented at a media time. Every subtree in which nothing below its
// top layer moves is drawn once into an image and kept; a frame then only blits and transforms
// those images, so a spinning record costs one rotated blit per frame. A cached image is drawn
// again only when something in its subtree changed (its revision) or the device scale did.

#include "Layer.h"

#include <QPainter>

#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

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
    // With `since` (the media time of the frame before): a layer shown on a grid of its own
    // slower rate (see setFrameInterval) counts only when it stepped between the two, where it
    // was and where it is.
    QRectF movingArea(const Layer& root, double mediaTime, double since = std::numeric_limits<double>::quiet_NaN()) const;

    // How fast the moving ink goes at `mediaTime`, in the root's superlayer units a second: the
    // rim of the fastest steady turn (its ink's reach about its anchor point, once it has been
    // drawn). Infinite while anything else moves or a turning ink's reach is not known yet; 0
    // when nothing moves.
    double movingSpeed(const Layer& root, double mediaTime) const;

    // A host's frames come this many seconds apart. A layer that turns steadily (whole turns,
    // evenly, over and over) is then shown at the nearest of the angles such frames reach, and
    // each of those turned drawings is kept, so a frame of it is a plain copy. 0, the default
    // (renders of single moments): every layer exactly as it stands at the media time.
    // A layer whose animations all prefer a frame rate well below the frames' (an arm creeping at
    // 4 a second under a record turning at 40) is shown at times on a grid of its own rate, so
    // most frames show it unchanged and need not draw it again.
    void setFrameInterval(double seconds);
    // The media time `layer` is shown at for a frame at `mediaTime`.
    double shownTime(const Layer& layer, double mediaTime) const;

    // How many subtrees were drawn into cached images, since the start and in the last frame.
    int rasterizations() const { return rasterizations_; }
    int lastFrameRasterizations() const { return lastFrameRasterizations_; }
    // How many turned drawings of steadily turning layers were made, since the start.
    int turnedDrawings() const { return turnedDrawings_; }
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
        // Drawn in a y-up space: the image is upright there, so turned over within `rect`.
        bool flipped = false;
        // The image turned to each of the angles a steady turn is shown at, made when first
        // shown; `at` is the device transform it was made for, less whole pixels of shift.
        struct Turned {
            QTransform at;
            QPoint origin;
            QImage image;
        };
        std::vector<Turned> turns;
    };
    // Where a steady turn stands for a frame: step `index` of `count`, shown as at `time`.
    struct TurnStep {
        int index = 0;
        int count = 0;
        double time = 0;
    };
    std::optional<TurnStep> turnStep(const Layer& layer, double t) const;
    bool drawTurned(QPainter& p, Entry& e, const Layer& layer, const TurnStep& step);
    // A moving layer alone, drawn from its contents kept with a clear border; false when it is not one.
    bool drawTurning(QPainter& p, const Layer& layer, double t, const std::optional<TurnStep>& turn);
    void addMovingArea(QRectF& area, const Layer& layer, const QTransform& toRoot, double t, double since) const;
    QRectF ownMovingArea(const Layer& layer, const QTransform& here, double t) const;
    void addMovingSpeed(double& fastest, const Layer& layer, const QTransform& toRoot, double t) const;
    std::optional<double> inkReach(const Layer& layer) const;
    void drawLayer(QPainter& p, const Layer& layer, double t, double pixelRatio);
    void drawOwn(QPainter& p, const Layer& layer, double t);
    void drawSublayers(QPainter& p, const Layer& layer, double t, double pixelRatio);
    // A kept image of the layer (its subtree, or its turning contents) where it belongs.
    void drawKept(QPainter& p, Entry& e, const Layer& layer, const std::optional<TurnStep>& turn);
    void drawStill(QPainter& p, const Layer& layer, double t, double pixelRatio, const std::optional<TurnStep>& turn = {});

    std::unordered_map<const Layer*, Entry> cache_;
    quint64 frame_ = 0;
    bool cleared_ = false;  // nothing is drawn yet where the painter clips
    bool flipped_ = false;  // drawing inside an odd number of y-up spaces
    int rasterizations_ = 0;
    int lastFrameRasterizations_ = 0;
    int turnedDrawings_ = 0;
    double frameInterval_ = 0;
};

// The area a layer's subtree covers in its own coordinates, as presented at `mediaTime`.
QRectF subtreeRect(const Layer& layer, double mediaTime);

}  // namespace layers
