// The motion modifiers: animation scopes and the clock-driven rotation.

#include "MotionElements.h"

#include "EnvironmentValues.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace detail {

QTransform ClockRotationElement::drawingTransform() const
{
    // Held still, the identity keeps drawing and hit testing at angle 0.
    if (still_) return {};
    const QPointF a = anchorPoint();
    QTransform t = QTransform::fromTranslate(-a.x(), -a.y());
    QTransform r;
    r.rotate(effect_.angle(date_));
    // QTransform products apply left to right: the anchor moves to the origin, the turn happens
    // there, then the anchor moves back.
    return t * r * QTransform::fromTranslate(a.x(), a.y());
}

void ClockRotationElement::draw(DrawContext& ctx)
{
    // A splitter that takes the child as a layer gets it unrotated, with the child's own bounds,
    // so the turn must not be painted here as well.
    if (ctx.splitter && ctx.splitter->drawsAsLayer(*this, ctx, child_->visualBounds(), [this](DrawContext& c) { child_->draw(c); })) return;
    QPainter& p = *ctx.painter;
    const QTransform saved = p.worldTransform();
    p.setWorldTransform(drawingTransform(), true);
    child_->draw(ctx);
    p.setWorldTransform(saved);
}

bool ClockRotationElement::hitTest(QPointF p, HitInfo& hit) const
{
    // The point goes through the inverse turn because the child tests hits in its own unrotated
    // coordinates.
    return child_->hitTest(drawingTransform().inverted().map(p), hit);
}

QRectF ClockRotationElement::computeVisualBounds()
{
    // Whatever angle it stands at: the square around the anchor that holds every turn of it.
    const QRectF b = child_->visualBounds();
    if (b.isNull() || still_) return b;
    const QPointF a = anchorPoint();
    double r = 0;
    // The farthest corner sets the radius: a 6 by 8 child anchored at its centre gives 5, so the
    // square is 10 by 10.
    for (const QPointF c : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) r = std::max(r, std::hypot(c.x() - a.x(), c.y() - a.y()));
    return QRectF(a.x() - r, a.y() - r, 2 * r, 2 * r);
}

}  // namespace detail

using namespace detail;

View View::animation(const std::optional<Animation>& animation, const AnimationValue& value) const
{
    return modified(*this, [animation, value](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<AnimationElement>(std::move(c), animation, value);
    });
}

View View::clockHandRotationEffect(const std::optional<ClockHandRotation>& effect) const
{
    if (!effect) return *this;
    return modified(*this, [effect = *effect](ElementPtr c, const Environment& env) -> ElementPtr {
        // The date is fixed when the element is built; a new angle needs a new element.
        const Date date = env[frameDate].value_or(Date::now());
        return std::make_unique<ClockRotationElement>(std::move(c), effect, date, env[accessibilityReduceMotion]);
    });
}

}  // namespace views
