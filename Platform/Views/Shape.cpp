/*
 * Describes an outline as a recipe: a base function of a frame, an inset, and an ordered list of
 * edits such as trims and rotations. Recipes are shared and never changed once wrapped in a Shape,
 * so each modifier copies the recipe, alters the copy and wraps that. qpath() runs the recipe for
 * a frame, while strokeOutline() offers a shortcut for shapes that can compute their own offset
 * outlines. Shapes that depend on the environment must go through resolved() before their real
 * outline is known.
 */
#include "Shape.h"

#include "Element.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace views {

struct Shape::Impl {
    PathFunction base;
    bool insettable = false;
    double inset = 0;
    // Applied in order to the outline after it is made for the (inset) frame.
    std::vector<std::function<QPainterPath(const QPainterPath&, const QRectF&)>> post;
    // The exact outline pushed out by a distance (in when negative), for shapes whose offset
    // curves are shapes of the same kind; `sharpCorners` when some corner has no rounding.
    Shape::GrowFunction grown;
    bool sharpCorners = false;
    // Set for shapes that take their outline from the environment.
    std::function<Shape(const Environment&)> decide;
    // The last trim among `post`, so animations can move it.
    int trimAt = -1;
    double trimFrom = 0, trimTo = 1;
};

Shape::Shape(const Path& path) : Shape(PathShape(path)) {}

// Shapes made this way have no grow function, so strokeOutline() gives nothing for them and their
// strokes are traced.
Shape::Shape(PathFunction fn, bool insettable) : Shape(make(std::move(fn), insettable, nullptr, false)) {}

Shape::Shape(std::shared_ptr<const Impl> impl) : impl_(std::move(impl))
{
    // The leaf captures the recipe rather than this Shape, so the node stays valid after the Shape
    // is gone. The default fill is built only once an environment is at hand.
    node_ = detail::leaf([impl = impl_](const Environment& env) { return detail::resolveView(Shape(impl).fill(), env); }).node();
}

QPainterPath Shape::qpath(const QRectF& rect) const
{
    QRectF r = rect;
    // A shape that is not insettable still records its inset but ignores it here. A 10-wide frame
    // inset by 6 would be -2 wide; it is cut to 0, since outline functions should not get a
    // negative size.
    if (impl_->insettable && impl_->inset != 0) {
        const double d = impl_->inset;
        r = rect.adjusted(d, d, -d, -d);
        if (r.width() < 0) r.setWidth(0);
        if (r.height() < 0) r.setHeight(0);
    }
    QPainterPath p = impl_->base(r);
    // The edits get the inset frame, so the anchors of rotations and scales follow the inset.
    for (const auto& f : impl_->post) p = f(p, r);
    return p;
}

bool Shape::isInsettable() const { return impl_->insettable; }

// Declines whenever the offset outlines would not match a traced stroke. The limit of √2 below is
// the miter ratio of a right-angled corner: with a smaller limit the corner would be bevelled, not
// square.
std::optional<QPainterPath> Shape::strokeOutline(const QRectF& rect, const StrokeStyle& style) const
{
    const Impl& impl = *impl_;
    // Edits in `post` change the outline in ways the grow function knows nothing about, and dashes
    // leave gaps a ring cannot show. The negated comparison also refuses a NaN width.
    if (!impl.grown || !impl.post.empty() || !style.dash.empty() || !(style.lineWidth > 0)) return std::nullopt;
    // A sharp corner's stroke only ends in a square corner with a miter join that is not cut off.
    if (impl.sharpCorners && (style.lineJoin != LineJoin::miter || style.miterLimit < std::numbers::sqrt2)) return std::nullopt;
    QRectF r = rect;
    if (impl.inset != 0) r = rect.adjusted(impl.inset, impl.inset, -impl.inset, -impl.inset);
    if (r.width() < 0 || r.height() < 0) return std::nullopt;
    const double half = style.lineWidth / 2;
    QPainterPath ring = impl.grown(r, half);
    // A 20 × 20 frame with a width of 4 gives a 24 × 24 outer and a 16 × 16 inner outline, and the
    // even-odd rule fills the band between. When the width reaches across the frame there is no
    // hole left, and the outer outline alone is filled solid.
    if (r.width() > style.lineWidth && r.height() > style.lineWidth) ring.addPath(impl.grown(r, -half));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

Shape Shape::fromEnvironment(std::function<Shape(const Environment&)> decide)
{
    auto impl = std::make_shared<Impl>();
    // A plain rectangle stands in when the outline is asked for before the environment has decided
    // it.
    impl->base = [](const QRectF& r) { return Path::rect(r).qpath(); };
    impl->insettable = true;
    impl->decide = std::move(decide);
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

// Lays this shape's changes over the decided one: insets add up, and this shape's edits run after
// those the decided shape already has.
Shape Shape::resolved(const Environment& env) const
{
    if (!impl_->decide) return *this;
    auto impl = std::make_shared<Impl>(*impl_->decide(env).impl_);
    impl->inset += impl_->inset;
    if (impl_->trimAt >= 0) {
        // Must be worked out before the insert below lengthens the list. If the decided shape has
        // two edits and the trim was this shape's first, it ends up at index 2. Without a trim
        // here, the decided shape's own trim stays the current one.
        impl->trimAt = int(impl->post.size()) + impl_->trimAt;
        impl->trimFrom = impl_->trimFrom;
        impl->trimTo = impl_->trimTo;
    }
    impl->post.insert(impl->post.end(), impl_->post.begin(), impl_->post.end());
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

// Insets accumulate, so 2 and then 3 make 5. They act on the frame before any edit, whatever the
// order of the calls.
Shape Shape::inset(double amount) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->inset += amount;
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Shape::trim(double from, double to) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    // Taken before the push, so it is the index the new trim is about to get. Earlier trims stay
    // in the list and still cut the path, but trimRange() reports only this one.
    impl->trimAt = int(impl->post.size());
    impl->trimFrom = from;
    impl->trimTo = to;
    impl->post.push_back([from, to](const QPainterPath& p, const QRectF&) { return trimPath(p, from, to); });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

std::optional<std::pair<double, double>> Shape::trimRange() const
{
    if (impl_->trimAt < 0) return std::nullopt;
    return std::pair{impl_->trimFrom, impl_->trimTo};
}

Shape Shape::retrimmed(double from, double to) const
{
    if (impl_->trimAt < 0) return *this;
    auto impl = std::make_shared<Impl>(*impl_);
    impl->trimFrom = from;
    impl->trimTo = to;
    // Replaced in place, so edits added after the trim keep their position. The stored range and
    // this function must change together, or trimRange() would report something other than what is
    // drawn.
    impl->post[std::size_t(impl->trimAt)] = [from, to](const QPainterPath& p, const QRectF&) { return trimPath(p, from, to); };
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Shape::offset(double dx, double dy) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->post.push_back([dx, dy](const QPainterPath& p, const QRectF&) { return p.translated(dx, dy); });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

// QTransform applies the last call first: the anchor moves to the origin, the path turns, and the
// anchor moves back. With y pointing down, a positive angle turns clockwise on screen.
Shape Shape::rotation(Angle angle, UnitPoint anchor) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->post.push_back([angle, anchor](const QPainterPath& p, const QRectF& r) {
        const QPointF a = anchor.in(r);
        QTransform t;
        t.translate(a.x(), a.y());
        t.rotateRadians(angle.radians);
        t.translate(-a.x(), -a.y());
        return t.map(p);
    });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Shape::scale(double x, double y, UnitPoint anchor) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    // Same order as in rotation(). Doubling x about the centre of a 10-wide frame at 0 sends its
    // left edge to 5 + 2 × (0 - 5) = -5.
    impl->post.push_back([x, y, anchor](const QPainterPath& p, const QRectF& r) {
        const QPointF a = anchor.in(r);
        QTransform t;
        t.translate(a.x(), a.y());
        t.scale(x, y);
        t.translate(-a.x(), -a.y());
        return t.map(p);
    });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

namespace {

QRectF grownRect(const QRectF& r, double d) { return r.adjusted(-d, -d, d, d); }

QPainterPath circleIn(const QRectF& r, double grow)
{
    // `grow` changes the radius, hence twice that for the diameter. A 30 × 20 frame gives 20, or
    // 24 when grown by 2; shrinking past the centre stops at 0.
    const double d = std::max(0.0, std::min(r.width(), r.height()) + 2 * grow);
    return ellipsePath(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
}

// Marks the shape insettable in every case, because strokeOutline() applies the inset without
// asking.
Shape withGrown(Shape::PathFunction base, Shape::GrowFunction grown, bool sharpCorners)
{
    return Shape::make(std::move(base), true, std::move(grown), sharpCorners);
}

}  // namespace

Shape Shape::make(PathFunction base, bool insettable, GrowFunction grown, bool sharpCorners)
{
    auto impl = std::make_shared<Impl>();
    impl->base = std::move(base);
    impl->insettable = insettable;
    impl->grown = std::move(grown);
    impl->sharpCorners = sharpCorners;
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Rectangle()
{
    return withGrown([](const QRectF& r) { return Path::rect(r).qpath(); },
                     [](const QRectF& r, double d) { return Path::rect(grownRect(r, d)).qpath(); }, true);
}

Shape Circle()
{
    return withGrown([](const QRectF& r) { return circleIn(r, 0); }, [](const QRectF& r, double d) { return circleIn(r, d); }, false);
}

Shape Ellipse()
{
    // Has no grow function, since the curve at a fixed distance from an ellipse is not itself an
    // ellipse.
    return Shape([](const QRectF& r) { return ellipsePath(r); }, true);
}

Shape Capsule(RoundedCornerStyle)
{
    // A continuous capsule is drawn with round ends too: at full radius both styles coincide closely.
    auto capsule = [](const QRectF& r) {
        const double rad = std::min(r.width(), r.height()) / 2;
        return roundedRectPath(r, {rad, rad, rad, rad}, RoundedCornerStyle::circular);
    };
    // Growing the frame grows the end radius by the same amount: 40 × 20 with radius 10, pushed
    // out by 2, becomes 44 × 24 with radius 12.
    return withGrown(capsule, [capsule](const QRectF& r, double d) { return capsule(grownRect(r, d)); }, false);
}

Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style)
{
    return UnevenRoundedRectangle({cornerRadius, cornerRadius, cornerRadius, cornerRadius}, style);
}

Shape RoundedRectangle(QSizeF cornerSize, RoundedCornerStyle style)
{
    // Equal sides go to the single-radius version, which can supply a grow function; corners with
    // unequal radii cannot.
    if (qFuzzyCompare(cornerSize.width(), cornerSize.height())) return RoundedRectangle(cornerSize.width(), style);
    return Shape(
        [cornerSize](const QRectF& r) {
            QPainterPath p;
            p.addRoundedRect(r, cornerSize.width(), cornerSize.height());
            return p;
        },
        true);
}

Shape UnevenRoundedRectangle(RectangleCornerRadii radii, RoundedCornerStyle style)
{
    auto base = [radii, style](const QRectF& r) { return roundedRectPath(r, radii, style); };
    if (style == RoundedCornerStyle::continuous) return Shape(base, true);
    // Circular corners grow and shrink into circular corners about the same centres.
    auto grown = [radii](const QRectF& r, double d) {
        // Radii are capped at half the shorter side before they are shifted. In a 40 × 20 frame a
        // radius of 30 counts as 10, and pushing out by 2 gives 12 rather than 32.
        const double limit = std::min(r.width(), r.height()) / 2;
        auto shift = [&](double rad) { return std::max(0.0, std::min(rad, limit) + d); };
        return roundedRectPath(grownRect(r, d), {shift(radii.topLeading), shift(radii.bottomLeading), shift(radii.bottomTrailing), shift(radii.topTrailing)},
                               RoundedCornerStyle::circular);
    };
    const bool sharp = radii.topLeading <= 0 || radii.bottomLeading <= 0 || radii.bottomTrailing <= 0 || radii.topTrailing <= 0;
    return withGrown(base, grown, sharp);
}

Shape ContainerRelativeShape()
{
    return Shape::fromEnvironment([](const Environment& env) {
        const std::optional<ContainerShape> container = env[containerShapeKey];
        if (!container) return Rectangle();
        const ContainerShape c = *container;
        auto radii = [c](const QRectF& r) {
            // Uses the larger of the horizontal and vertical gaps. With a container radius of 20,
            // gaps of 6 and 4 leave 14, and a gap of 25 leaves a square corner. Negative gaps
            // count as 0, so the radius never exceeds the container's.
            auto corner = [&](double dx, double dy) { return std::max(0.0, c.cornerRadius - std::max({dx, dy, 0.0})); };
            RectangleCornerRadii out;
            out.topLeading = corner(r.left() - c.frame.left(), r.top() - c.frame.top());
            out.topTrailing = corner(c.frame.right() - r.right(), r.top() - c.frame.top());
            out.bottomLeading = corner(r.left() - c.frame.left(), c.frame.bottom() - r.bottom());
            out.bottomTrailing = corner(c.frame.right() - r.right(), c.frame.bottom() - r.bottom());
            return out;
        };
        // The radii are computed for each frame the outline is asked for, so an inset tightens the
        // corners as well. That frame must be in the same coordinates as the container's.
        return Shape([radii, style = c.style](const QRectF& r) { return roundedRectPath(r, radii(r), style); }, true);
    });
}

// The path is drawn in the coordinates of the frame the shape is given, as any shape is.
Shape PathShape(const Path& path)
{
    // Moves the path without scaling it. Not being insettable, it also ignores insets in qpath().
    return Shape([p = path.qpath()](const QRectF& r) { return p.translated(r.topLeft()); }, false);
}

}  // namespace views
