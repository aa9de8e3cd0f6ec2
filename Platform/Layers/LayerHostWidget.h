#pragma once
// A widget that shows a layer tree (the root's superlayer coordinates are the widget's points).
// It draws frames only while some layer animates, at the screen's refresh rate capped by
// maximumFrameRate (60, or 30 for desktop widgets), redrawing only the area that moves; with
// nothing moving it sleeps until the tree changes (layersChanged) or the window needs painting.
// Within that cap the moving animations' frame-rate ranges decide: the fastest preferred rate
// among them (an animation that states none wants the cap).
// A slow steady turn gets no more frames than it moves device pixels: a record turning once in
// 18 s at one pixel per point moves its rim 23 pixels a second, and frames between would show
// nothing new.

#include "LayerRenderer.h"

#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace layers {

class LayerHostWidget : public QWidget {
    Q_OBJECT
public:
    explicit LayerHostWidget(QWidget* parent = nullptr);

    void setRootLayer(const Layer::Ptr& root);
    const Layer::Ptr& rootLayer() const { return root_; }
    // Call after changing the tree: repaints, and starts ticking when something now moves.
    void layersChanged();

    void setMaximumFrameRate(int fps);
    int maximumFrameRate() const { return maxFps_; }
    // Milliseconds between frames at the most (the refresh rate, capped).
    int frameInterval() const;
    // Milliseconds between frames now: frameInterval(), or longer while only a slow turn moves.
    int tickInterval() const { return timer_.isActive() ? timer_.interval() : frameInterval(); }
    bool isTicking() const { return timer_.isActive(); }
    int framesDrawn() const { return frames_; }
    // Draws the frame the media clock has come to, when one is due (frames keep to a grid of
    // tickInterval() from the first): the frame timer calls it, and a test that moves a fake
    // media clock may. True when it drew one.
    bool drawDueFrame();

    LayerRenderer& renderer() { return renderer_; }

    // Cuts every frame to `shape` (widget points, antialiased) before it reaches the window. A
    // window with rounded corners uses this instead of clipping its view, since a clip over a
    // moving layer would make the whole tree be drawn again every frame. Empty: no cut.
    void setShapeMask(const QPainterPath& shape);
    const QPainterPath& shapeMask() const { return shape_; }

    // The host fills its window (or is the window) and nothing else is drawn there: a frame due by
    // the clock is then composed straight into the window's backing store and shown, with none of
    // the widget repaint machinery around it. Off by default.
    void setFillsWindow(bool fills) { wholeWindow_ = fills; }

signals:
    // After each frame, with the media time it showed (hosts above use it to follow the clock).
    void frameDrawn(double mediaTime);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Frames are wanted even with nothing animating in the tree (a subclass that must build the
    // tree anew for every frame while something it cannot hand to layers moves).
    virtual bool wantsFrames() const { return false; }
    // Before a frame due by the clock: a subclass brings the tree up to date for `mediaTime`;
    // true when it built it anew, so the whole widget is drawn again.
    virtual bool updateLayersForFrame(double mediaTime)
    {
        (void)mediaTime;
        return false;
    }

private:
    void schedule(double mediaTime);
    int pacedInterval(double mediaTime) const;
    // A frame's bookends: the media time it shows (finished animations dropped, the shape's mask
    // made for `px`), and after it the count, the signal and the next tick.
    double beginFrame(QSize px, double ratio);
    void endFrame(double mediaTime);
    // Composes the part `dirtyPx` (device pixels of the widget) of the frame into `target`, where
    // the widget's device pixels stand at `offset`: cleared, drawn again and cut to the shape.
    void compose(QImage& target, QPoint offset, const QRegion& dirtyPx, double mediaTime, double ratio);
    void composeArea(QPainter& f, QPoint offset, const QRegion& area, double mediaTime, double ratio);
    // Draws the frame's `dirty` part (points) on the window directly; false when it cannot.
    bool drawOnWindow(const QRect& dirty);

    Layer::Ptr root_;
    LayerRenderer renderer_;
    QTimer timer_;
    int maxFps_ = 60;
    int frames_ = 0;
    QRectF lastMoving_;
    double lastFrameTime_ = std::numeric_limits<double>::quiet_NaN();  // media time of the last frame drawn
    QImage frame_;  // the frame in device pixels, where it cannot be composed on the window itself
    QPainterPath shape_;
    QImage shapeAlpha_;  // shape_ rasterised at the frame's size, made again when either changes
    QRegion shapeCuts_;  // where shapeAlpha_ is not fully opaque: the only pixels the cut changes
    bool wholeWindow_ = false;
    // The media time the next clock frame is due at; NaN while no frames are planned.
    double nextDue_ = std::numeric_limits<double>::quiet_NaN();
    bool inDueFrame_ = false;  // a clock frame is being drawn: changes to the tree need no paint of their own
};

}  // namespace layers
