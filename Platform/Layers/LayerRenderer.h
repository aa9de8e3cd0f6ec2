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
    // disc costs its own square rather than the corners of its turning bounds; one that only
    // turns counts only as far as its drawing differs from itself turned, so the even grooves
    // round a record's label are not drawn again.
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
    // most frames show it unchanged and need not draw it again; where a step of that grid moves
    // it less than a device pixel (`pixelsPerUnit` of them to a unit of the root's superlayer),
    // the grid is as much coarser as it takes to move it one.
    void setFrameInterval(double seconds, double pixelsPerUnit = 1);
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
        // The image cut in two about the anchor point, where it has even rings round an uneven
        // middle (a record's grooves round its label): the middle, which is drawn turned, and the
        // rest, drawn unturned, so turning redraws only the middle. Made when first needed;
        // `splitTried` with no split: it has no such rings.
        struct Split {
            QImage inner;
            QRectF innerRect;  // in the layer's units, as `rect`
            QImage outer;      // as large as `image`
            double reach = 0;  // how far the turned middle draws from the anchor, in pixels
        };
        mutable std::optional<Split> split;
        mutable bool splitTried = false;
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
    // How many steps of its own grid (at `rate`) a layer takes to move a device pixel, as its
    // animations move it on average; 1 when that cannot be told.
    int gridStepsPerPixel(const Layer& layer, double t, double rate) const;
    struct PoseStep {
        std::weak_ptr<const Layer> layer;
        double begin = 0, end = 0, rate = 0, scale = 0;
        int steps = 1;
    };
    // `rect` and `image`: the kept image, or its turned middle; `crop` to the ink's reach.
    bool drawTurned(QPainter& p, Entry& e, const Layer& layer, const TurnStep& step, const QRectF& rect, const QImage& image, bool crop);
    // A moving layer alone, drawn from its contents kept with a clear border; false when it is not one.
    bool drawTurning(QPainter& p, const Layer& layer, double t, const std::optional<TurnStep>& turn);
    void addMovingArea(QRectF& area, const Layer& layer, const QTransform& toRoot, double t, double since) const;
    QRectF ownMovingArea(const Layer& layer, const QTransform& here, double t) const;
    void addMovingSpeed(double& fastest, const Layer& layer, const QTransform& toRoot, double t) const;
    std::optional<double> inkReach(const Layer& layer) const;
    // How far from its anchor point a layer's drawing visibly moves at `t`: while it only turns,
    // as far as its ink differs from itself turned; otherwise its ink's reach.
    // `here`: the layer's transform to where the reach is measured.
    std::optional<double> movingReach(const Layer& layer, double t, const QTransform& here) const;
    // The layer's anchor point in the pixels of its kept image.
    static QPointF anchorInImage(const Layer& layer, const Entry& e);
    const Entry::Split* splitOf(const Layer& layer, const Entry& e) const;
    // The split of an image about `centre` (in pixels), its middle's rectangle in pixels / scale
    // from the image's corner; nothing when it has no even opaque rings to cut through.
    static std::optional<Entry::Split> splitAtEvenRings(const QImage& image, QPointF centre, double scale);
    void drawLayer(QPainter& p, const Layer& layer, double t, double pixelRatio);
    void drawOwn(QPainter& p, const Layer& layer, double t);
    void drawSublayers(QPainter& p, const Layer& layer, double t, double pixelRatio);
    // A kept image of the layer (its subtree, or its turning contents) where it belongs.
    void drawKept(QPainter& p, Entry& e, const Layer& layer, double t, const std::optional<TurnStep>& turn);
    void drawStill(QPainter& p, const Layer& layer, double t, double pixelRatio, const std::optional<TurnStep>& turn = {});

    std::unordered_map<const Layer*, Entry> cache_;
    quint64 frame_ = 0;
    bool cleared_ = false;  // nothing is drawn yet where the painter clips
    bool flipped_ = false;  // drawing inside an odd number of y-up spaces
    int rasterizations_ = 0;
    int lastFrameRasterizations_ = 0;
    int turnedDrawings_ = 0;
    double frameInterval_ = 0;
    double pixelsPerUnit_ = 1;
    mutable std::unordered_map<const Layer*, PoseStep> poseSteps_;
};

// How far from `centre` (in pixels) the image differs from itself turned: beyond it lie only
// rings that look the same at every angle; 0 for an image even all over. Nothing when it cannot
// be told (an unknown pixel format).
std::optional<double> unevenRadius(const QImage& image, QPointF centre);

// The area a layer's subtree covers in its own coordinates, as presented at `mediaTime`.
QRectF subtreeRect(const Layer& layer, double mediaTime);

}  // namespace layers
