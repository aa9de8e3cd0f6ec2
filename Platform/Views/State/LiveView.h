#pragma once
// A view kept on screen: laid out again after each change of its state, models, environment or
// size, and drawn again only where something changed: the frames of the components whose state
// or models changed, and the areas of views that moved, came or went. Hosts show image() and
// repaint the region update() returns.
//
// Changes made inside withAnimation, and changes under a View::animation whose value changed,
// move along their animation on the media clock (Platform/Layers): while something moves the host
// asks for a frame at its frame rate (frameDue, then update), and each frame draws again only
// what moved.

#include "ViewGraph.h"

#include "Frames.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <unordered_map>
#include <unordered_set>

namespace views {

class LiveView {
public:
    LiveView();

    ViewGraph& graph() { return graph_; }
    void setView(const View& view);
    void setEnvironment(const Environment& env);
    const Environment& environment() const { return env_; }
    // Points and device pixels per point.
    void setSize(QSizeF size, double scale);
    QSizeF size() const { return size_; }
    double scale() const { return scale_; }
    // What shows where the view draws nothing (the window's colour); transparent by default.
    void setBackground(const QColor& color);

    // True when the next update() has something to do.
    bool needsUpdate() const;
    // True while the last update left something moving: another frame is wanted.
    bool isAnimating() const { return !moving_.empty() || leavingMotion_; }
    // Asks for the frame the media clock has come to (the host's frame timer calls it).
    void frameDue();
    // Lays out again when needed and draws what changed; the changed area in points.
    QRegion update();
    // The drawing (device pixels, premultiplied, its device pixel ratio the scale).
    const QImage& image() const { return image_; }
    // The layout behind image(); empty before the first update.
    const std::optional<ViewLayout>& layout() const { return layout_; }

    // Called (once) when an update is due.
    void setInvalidationHandler(std::function<void()> handler);
    // Forces the next update to draw everything.
    void invalidateAll();

    // Points drawn by the last update (for measures of what a change costs).
    double lastDrawnArea() const { return lastArea_; }

private:
    QRegion changedArea(const std::unordered_map<const detail::Element*, AnimatedMotion>& motions);
    ViewGraph graph_;
    View view_;
    Environment env_;
    QSizeF size_;
    double scale_ = 1;
    QColor background_ = Qt::transparent;
    bool all_ = true;
    bool frame_ = false;
    AnimationTracks tracks_;
    std::optional<Transaction> viewTransaction_;  // what the last setView was made under
    std::unordered_set<std::size_t> moving_;      // places of the elements moving at the last update
    QRectF leavingArea_;                          // what views leaving covered at the last update
    bool leavingMotion_ = false;
    std::function<void()> onInvalidate_;
    std::optional<ViewLayout> layout_;
    QImage image_;
    std::unordered_map<std::size_t, QRectF> bounds_;       // every element's drawn area, by place
    std::unordered_map<std::size_t, QRectF> components_;   // every component's, by identity
    double lastArea_ = 0;
};

}  // namespace views
