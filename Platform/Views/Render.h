#pragma once
// Laying out and drawing a view. ViewLayout holds one layout of a view for a size and display
// scale: it draws (deterministically, safe off the main thread), finds the button under a point
// and the frame of a tagged view, and lists accessibility elements.

#include "Accessibility.h"
#include "EnvironmentValues.h"
#include "View.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace views {

namespace detail {
class Element;
}

// The button found under a point.
struct ButtonHit {
    std::function<void()> action;
    std::optional<IntentDescriptor> intent;
    QString accessibilityLabel;
    QString accessibilityValue;
    QRectF frame;  // the button's layout frame

    // Runs the action (an intent is the host's to perform).
    void perform() const
    {
        if (action) action();
    }
};

class ViewLayout {
public:
    // Proposes `size` to the view and centres the size it chooses in it. The environment's
    // display scale is set to `scale`.
    static ViewLayout make(const View& view, QSizeF size, double scale = 1, const Environment& env = {});
    // The same, with `prepare` run on the resolved tree before it is measured, and `placed` after
    // it is placed (how animating hosts set the values they show).
    static ViewLayout make(const View& view, QSizeF size, double scale, const Environment& env,
                           const std::function<void(detail::Element&)>& prepare, const std::function<void(detail::Element&)>& placed);

    QSizeF size() const;
    double scale() const;
    // The frame the root view took, centred in size().
    QRectF rootFrame() const;

    // The layout frame of the first view tagged `name` (render-only transforms not applied).
    std::optional<QRectF> frame(const QString& name) const;
    // The topmost button whose hit area holds `point`, through every transform above it.
    std::optional<ButtonHit> hitTest(QPointF point) const;
    std::vector<AccessibilityNode> accessibilityElements() const;
    // The first moment after `after` at which a live text in the layout changes.
    std::optional<Date> nextTimeChange(Date after) const;
    // The laid-out tree, for hosts inside the view layer's family (animation, layers).
    detail::Element& root() const;

    // size() × scale pixels, premultiplied ARGB, transparent where nothing is drawn; its device
    // pixel ratio is the scale.
    QImage render() const;
    // Draws with the painter's current transform mapping points to its device.
    void draw(QPainter& painter) const;

private:
    struct State;
    std::shared_ptr<State> s_;
};

QImage render(const View& view, QSizeF size, double scale = 1, const Environment& env = {});
// The view as it stands at `at`: clock rotations and live texts at that date (the environment's
// frameDate is set to it). Changes animate only between frames of a FrameRenderer (Frames.h).
QImage render(const View& view, QSizeF size, double scale, const Environment& env, Date at);

// Renders a view at the size it chooses for `proposal` (its ideal size by default), the way a
// still of part of a tree is made for reuse. The image's device pixel ratio is the scale, so
// Image(result) shows it at its size in points.
QImage renderImage(const View& view, double scale, const Environment& env = {}, ProposedSize proposal = {});

}  // namespace views
