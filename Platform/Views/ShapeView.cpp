// Shapes, colours and gradients as views: they take the size offered and paint it.

#include "Element.h"
#include "PathFill.h"
#include "Shape.h"

#include <algorithm>

namespace views {

namespace detail {
namespace {

enum class Paint { fill, stroke, strokeBorder };

class ShapeElement final : public Element {
public:
    // The environment is kept beside the style because a brush is made from both at each draw,
    // long after the view was resolved.
    ShapeElement(Shape shape, ShapeStyle style, Paint paint, FillStyle fill, StrokeStyle stroke, Environment env)
        : shape_(std::move(shape)), style_(std::move(style)), paint_(paint), fill_(fill), stroke_(std::move(stroke)), env_(std::move(env))
    {
    }

    void draw(DrawContext& ctx) override
    {
        // Leaves before the path and the brush are built.
        if (style_.isClearColor()) return;
        QPainter& p = *ctx.painter;
        const QPainterPath& path = outline();
        const QBrush brush = style_.brush(frame_, env_);
        if (paint_ == Paint::fill) {
            // The painter is shared with whatever draws next, so the hint is changed only when it
            // differs and is put back after the fill.
            const bool aa = p.testRenderHint(QPainter::Antialiasing);
            if (aa != fill_.antialiased) p.setRenderHint(QPainter::Antialiasing, fill_.antialiased);
            fillPath(p, path, brush);
            if (aa != fill_.antialiased) p.setRenderHint(QPainter::Antialiasing, aa);
        } else if (const auto ring = ringOutline()) {
            // When the shape can give its stroke as an area, that area is filled; otherwise a pen
            // strokes the outline.
            fillPath(p, *ring, brush);
        } else {
            p.strokePath(path, stroke_.pen(brush));
        }
    }

    // A trim's range and a solid colour animate.
    AnimatableRole animatableRole() const override
    {
        return shape_.trimRange() || solidColor() ? AnimatableRole::drawing : AnimatableRole::none;
    }
    std::vector<double> animatableData() const override
    {
        // The trim pair comes first, then red, green, blue and alpha. A trimmed shape in a plain
        // colour gives 6 numbers, an untrimmed one 4, a trimmed gradient 2. setAnimatableData
        // reads the same order.
        std::vector<double> v;
        if (const auto t = shape_.trimRange()) v = {t->first, t->second};
        if (const auto c = solidColor()) v.insert(v.end(), {c->redF(), c->greenF(), c->blueF(), c->alphaF()});
        return v;
    }
    void setAnimatableData(const std::vector<double>& v) override
    {
        // Numbers from an element with another make-up are ignored; the indexing below relies on
        // this check.
        if (v.size() != animatableData().size()) return;
        std::size_t i = 0;
        if (shape_.trimRange()) {
            shape_ = shape_.retrimmed(v[0], v[1]);
            i = 2;
            // Both cached paths were built from the old trim, so they are dropped and rebuilt at
            // the next use.
            path_.reset();
            ring_.reset();
            ringChecked_ = false;
        }
        if (solidColor()) {
            // An animation that overshoots can pass 1 or fall below 0, so each channel is held
            // within range.
            auto unit = [](double x) { return std::clamp(x, 0.0, 1.0); };
            style_ = ShapeStyle(Color::rgb(unit(v[i]), unit(v[i + 1]), unit(v[i + 2]), unit(v[i + 3])));
        }
        resetVisualBounds();
    }

protected:
    QSizeF measure(const ProposedSize& p) override { return p.replacingUnspecified(); }
    QRectF computeVisualBounds() override
    {
        const QRectF b = outline().boundingRect();
        if (paint_ == Paint::fill) return b;
        // The stroke spreads beyond the outline by its reach, so the bounds grow by that much on
        // each side.
        const double r = stroke_.reach();
        return b.adjusted(-r, -r, r, r);
    }

private:
    const std::optional<QPainterPath>& ringOutline()
    {
        // An empty ring_ may mean "not asked yet" or "this shape has none". The flag tells them
        // apart, so a shape without a ring is asked only once.
        if (!ringChecked_) {
            ring_ = strokedShape().strokeOutline(frame_, stroke_);
            ringChecked_ = true;
        }
        return ring_;
    }
    Shape strokedShape() const { return paint_ == Paint::strokeBorder ? shape_.inset(stroke_.lineWidth / 2) : shape_; }

    const QPainterPath& outline()
    {
        // Built at first use from frame_, so the frame must be set before anything asks for the
        // outline or the bounds.
        if (!path_) {
            path_ = strokedShape().qpath(frame_);
            path_->setFillRule(fill_.eoFill ? Qt::OddEvenFill : Qt::WindingFill);
        }
        return *path_;
    }

    // The fill or stroke colour when it is one plain colour.
    std::optional<QColor> solidColor() const
    {
        // A style still holding the foreground placeholder would not count as a colour; shapeView
        // replaces it before the element is made.
        if (!std::holds_alternative<Color>(style_.storage())) return std::nullopt;
        return style_.brush(frame_, env_).color();
    }

    Shape shape_;
    ShapeStyle style_;
    Paint paint_;
    FillStyle fill_;
    StrokeStyle stroke_;
    Environment env_;
    std::optional<QPainterPath> path_;
    std::optional<QPainterPath> ring_;
    bool ringChecked_ = false;
};

View shapeView(const Shape& shape, const ShapeStyle& style, Paint paint, FillStyle fill, const StrokeStyle& stroke)
{
    // The lambda holds copies because it runs later, once the environment is known, when the
    // caller's references may be gone.
    return leaf([shape, style, paint, fill, stroke](const Environment& env) -> ElementPtr {
        return std::make_unique<ShapeElement>(shape.resolved(env), style.resolvedForeground(env), paint, fill, stroke, env);
    });
}

}  // namespace
}  // namespace detail

using detail::Paint;

View Shape::fill(const ShapeStyle& style, FillStyle fillStyle) const
{
    return detail::shapeView(*this, style, Paint::fill, fillStyle, {});
}

View Shape::stroke(const ShapeStyle& style, double lineWidth) const { return stroke(style, StrokeStyle::withWidth(lineWidth)); }

View Shape::stroke(const ShapeStyle& style, const StrokeStyle& strokeStyle) const
{
    return detail::shapeView(*this, style, Paint::stroke, {}, strokeStyle);
}

View Shape::strokeBorder(const ShapeStyle& style, double lineWidth) const { return strokeBorder(style, StrokeStyle::withWidth(lineWidth)); }

View Shape::strokeBorder(const ShapeStyle& style, const StrokeStyle& strokeStyle) const
{
    return detail::shapeView(*this, style, Paint::strokeBorder, {}, strokeStyle);
}

// A bare style becomes a filled rectangle, and the gradient constructors below all pass through
// here.
View::View(const ShapeStyle& style) : View(Rectangle().fill(style)) {}
View::View(const LinearGradient& g) : View(ShapeStyle(g)) {}
View::View(const RadialGradient& g) : View(ShapeStyle(g)) {}
View::View(const EllipticalGradient& g) : View(ShapeStyle(g)) {}
View::View(const AngularGradient& g) : View(ShapeStyle(g)) {}

}  // namespace views
