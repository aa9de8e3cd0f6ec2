#pragma once
// How a view comes and goes. A transition says what a view looks like just before it is
// inserted and just after it is removed; when the change that inserts or removes it is animated
// (withAnimation, or a View::animation whose value changed), the view moves between that look and
// its own along the animation. Without an animation it simply appears or vanishes.
//
//     note.transition(AnyTransition::offset(0, 6)
//                         .combined(AnyTransition::scale(0.94))
//                         .combined(AnyTransition::opacity()))
//     card.transition(AnyTransition::asymmetric(AnyTransition::move(Edges::bottom),
//                                               AnyTransition::opacity()))
//
// Only the outermost view with a transition that comes or goes plays it. A removed view is drawn
// as it last looked, over the rest of its window, until its transition ends. Views are told
// apart by their identity (View::id, or their place), so give the items of a changing list ids.

#include "Geometry.h"

#include <QPointF>

#include <vector>

namespace views {

// One look at an end of a transition, relative to the view's own: a fade, an offset, a move by
// the view's own size toward edges, a scale about an anchor.
struct TransitionEffect {
    double opacity = 1;
    QPointF offset;
    QPointF move;  // in widths (x) and heights (y) of the view's frame
    double scale = 1;
    UnitPoint anchor = UnitPoint::center();

    // The look as numbers: opacity, offset x and y, move x and y, scale.
    std::vector<double> values() const;
    bool operator==(const TransitionEffect&) const = default;
};

class AnyTransition {
public:
    static AnyTransition identity() { return {}; }
    static AnyTransition opacity();
    static AnyTransition offset(double x, double y);
    static AnyTransition scale(double scale = 0, UnitPoint anchor = UnitPoint::center());
    // In from (and out to) the given edge: top, leading, bottom or trailing.
    static AnyTransition move(Edges edge);
    // In from the leading edge, out to the trailing one.
    static AnyTransition slide();
    static AnyTransition asymmetric(const AnyTransition& insertion, const AnyTransition& removal);

    // Both at once: fades multiply, offsets and moves add, scales multiply.
    AnyTransition combined(const AnyTransition& other) const;

    const TransitionEffect& insertion() const { return insertion_; }
    const TransitionEffect& removal() const { return removal_; }
    bool operator==(const AnyTransition&) const = default;

private:
    AnyTransition() = default;
    AnyTransition(TransitionEffect insertion, TransitionEffect removal) : insertion_(insertion), removal_(removal) {}
    static AnyTransition symmetric(const TransitionEffect& e) { return {e, e}; }
    TransitionEffect insertion_;
    TransitionEffect removal_;
};

// The look a transition's numbers (TransitionEffect::values) give a drawing in `frame`: the
// transform to apply to it.
QTransform transitionTransform(const std::vector<double>& values, const QRectF& frame, UnitPoint anchor);

}  // namespace views
