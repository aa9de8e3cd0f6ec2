// Transitions: the looks views come and go with, and the element that shows them.

#include "Transition.h"

#include "MotionElements.h"
#include "State/Identity.h"

#include <algorithm>

namespace views {

// The order is a contract: transitionTransform and TransitionElement read these by index, opacity
// at 0 and scale at 5.
std::vector<double> TransitionEffect::values() const { return {opacity, offset.x(), offset.y(), move.x(), move.y(), scale}; }

AnyTransition AnyTransition::opacity()
{
    TransitionEffect e;
    e.opacity = 0;
    return symmetric(e);
}

AnyTransition AnyTransition::offset(double x, double y)
{
    TransitionEffect e;
    e.offset = {x, y};
    return symmetric(e);
}

AnyTransition AnyTransition::scale(double scale, UnitPoint anchor)
{
    TransitionEffect e;
    e.scale = scale;
    e.anchor = anchor;
    return symmetric(e);
}

// One unit is a full width or height of the frame, so leading on a 200 point wide view shifts it
// by -200. Opposite edges given together cancel out.
AnyTransition AnyTransition::move(Edges edge)
{
    TransitionEffect e;
    if (contains(edge, Edges::top)) e.move.ry() -= 1;
    if (contains(edge, Edges::bottom)) e.move.ry() += 1;
    if (contains(edge, Edges::leading)) e.move.rx() -= 1;
    if (contains(edge, Edges::trailing)) e.move.rx() += 1;
    return symmetric(e);
}

AnyTransition AnyTransition::slide() { return asymmetric(move(Edges::leading), move(Edges::trailing)); }

AnyTransition AnyTransition::asymmetric(const AnyTransition& insertion, const AnyTransition& removal)
{
    return {insertion.insertion_, removal.removal_};
}

namespace {
TransitionEffect combinedEffect(const TransitionEffect& a, const TransitionEffect& b)
{
    TransitionEffect e;
    e.opacity = a.opacity * b.opacity;
    e.offset = a.offset + b.offset;
    e.move = a.move + b.move;
    e.scale = a.scale * b.scale;
    // The anchor of whichever scales; the first when both do.
    e.anchor = a.scale != 1 || b.scale == 1 ? a.anchor : b.anchor;
    return e;
}
}  // namespace

AnyTransition AnyTransition::combined(const AnyTransition& other) const
{
    return {combinedEffect(insertion_, other.insertion_), combinedEffect(removal_, other.removal_)};
}

QTransform transitionTransform(const std::vector<double>& values, const QRectF& frame, UnitPoint anchor)
{
    // A list of the wrong length gives the identity transform instead of reading past its end.
    if (values.size() != 6) return {};
    const QPointF a = anchor.in(frame);
    const double s = values[5];
    const QPointF by(values[1] + values[3] * frame.width(), values[2] + values[4] * frame.height());
    // Qt applies the factors left to right: anchor to the origin, scale, then back plus the shift,
    // so the shift itself is not scaled. With a 100 wide frame at 0, a centre anchor, scale 0.5
    // and move 1, x = 0 goes to -50, -25 and then 125.
    return QTransform::fromTranslate(-a.x(), -a.y()) * QTransform::fromScale(s, s) * QTransform::fromTranslate(a.x() + by.x(), a.y() + by.y());
}

namespace detail {

QTransform TransitionElement::drawingTransform() const { return transitionTransform(look_, frame_, transition_.insertion().anchor); }

void TransitionElement::draw(DrawContext& ctx)
{
    if (look_[0] <= 0 || look_[5] == 0) return;
    QPainter& p = *ctx.painter;
    const QTransform savedTransform = p.worldTransform();
    const double savedOpacity = p.opacity();
    // Combining with the current transform keeps whatever the enclosing elements have applied.
    p.setWorldTransform(drawingTransform(), true);
    // Animated values can leave 0 to 1, so they are clamped before fading the opacity already in
    // force.
    p.setOpacity(savedOpacity * std::clamp(look_[0], 0.0, 1.0));
    child_->draw(ctx);
    p.setOpacity(savedOpacity);
    p.setWorldTransform(savedTransform);
}

// The point is mapped back through the drawing transform, so hits follow the view where it is
// drawn. A scale of 0 has no inverse and can't be hit.
bool TransitionElement::hitTest(QPointF p, HitInfo& hit) const
{
    const QTransform t = drawingTransform();
    if (look_[0] <= 0 || !t.isInvertible()) return false;
    return child_->hitTest(t.inverted().map(p), hit);
}

void TransitionElement::setAnimatableData(const std::vector<double>& v)
{
    // Other lengths are ignored because the rest of the class indexes look_ up to 5.
    if (v.size() != look_.size()) return;
    look_ = v;
    // The bounds depend on look_, so the stored ones are stale after each step.
    resetVisualBounds();
}

QRectF TransitionElement::computeVisualBounds()
{
    const QRectF b = child_->visualBounds();
    // Mirrors the test in draw: a look that paints nothing has empty bounds.
    if (b.isNull() || look_[0] <= 0 || look_[5] == 0) return {};
    return drawingTransform().mapRect(b);
}

}  // namespace detail

View View::transition(const AnyTransition& transition) const
{
    return detail::modified(*this, [transition](detail::ElementPtr c, const Environment&) -> detail::ElementPtr {
        // The identity is read while the element is being built, since it describes the current
        // place in the tree; without a graph the key is 0.
        const detail::IdentityFrame& f = detail::identityFrame();
        return std::make_unique<detail::TransitionElement>(std::move(c), transition, f.graph ? f.key : 0);
    });
}

}  // namespace views
