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
};

namespace {

struct Corner {
    QPointF at;
    QPointF in;   // unit direction of the edge that runs into the corner
    QPointF out;  // unit direction of the edge that leaves it
};

// Control points of a continuous corner as (back along the incoming edge, along the outgoing
// edge), in radii: three cubics that ease the curvature in and out.
constexpr double kContinuousExtent = 1.52866483;
constexpr double kContinuous[9][2] = {
    {1.08849323, 0}, {0.86840689, 0}, {0.63149399, 0.07491100},
    {0.37282392, 0.16905899}, {0.16906013, 0.37282401}, {0.07491100, 0.63149399},
    {0, 0.86840689}, {0, 1.08849323}, {0, kContinuousExtent},
};
constexpr double kKappa = 0.5522847498;

}  // namespace

QPainterPath roundedRectPath(const QRectF& rect, RectangleCornerRadii radii, RoundedCornerStyle style)
{
    const QRectF r = rect.normalized();
    const double limit = std::min(r.width(), r.height()) / 2;
    const Corner corners[4] = {
        {r.topRight(), {1, 0}, {0, 1}},
        {r.bottomRight(), {0, 1}, {-1, 0}},
        {r.bottomLeft(), {-1, 0}, {0, -1}},
        {r.topLeft(), {0, -1}, {1, 0}},
    };
    const double wanted[4] = {radii.topTrailing, radii.bottomTrailing, radii.bottomLeading, radii.topLeading};

    QPainterPath p;
    bool started = false;
    auto to = [&](QPointF q) {
        if (!started) p.moveTo(q);
        else p.lineTo(q);
        started = true;
    };
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        const double rad = std::clamp(wanted[i], 0.0, std::max(0.0, limit));
        auto pt = [&](double back, double along) { return c.at - c.in * (back * rad) + c.out * (along * rad); };
        if (rad <= 0) {
            to(c.at);
            continue;
        }
        if (style == RoundedCornerStyle::continuous && rad * kContinuousExtent <= limit) {
            to(pt(kContinuousExtent, 0));
            for (int k = 0; k < 9; k += 3) {
                p.cubicTo(pt(kContinuous[k][0], kContinuous[k][1]), pt(kContinuous[k + 1][0], kContinuous[k + 1][1]),
                          pt(kContinuous[k + 2][0], kContinuous[k + 2][1]));
            }
        } else {
            to(pt(1, 0));
            p.cubicTo(pt(1 - kKappa, 0), pt(0, 1 - kKappa), pt(0, 1));
        }
    }
    p.closeSubpath();
    return p;
}

Shape::Shape(const Path& path) : Shape(PathShape(path)) {}

Shape::Shape(PathFunction fn, bool insettable) : Shape(make(std::move(fn), insettable, nullptr, false)) {}

Shape::Shape(std::shared_ptr<const Impl> impl) : impl_(std::move(impl))
{
    node_ = detail::leaf([impl = impl_](const Environment& env) { return detail::resolveView(Shape(impl).fill(), env); }).node();
}

QPainterPath Shape::qpath(const QRectF& rect) const
{
    QRectF r = rect;
    if (impl_->insettable && impl_->inset != 0) {
        const double d = impl_->inset;
        r = rect.adjusted(d, d, -d, -d);
        if (r.width() < 0) r.setWidth(0);
        if (r.height() < 0) r.setHeight(0);
    }
    QPainterPath p = impl_->base(r);
    for (const auto& f : impl_->post) p = f(p, r);
    return p;
}

bool Shape::isInsettable() const { return impl_->insettable; }

std::optional<QPainterPath> Shape::strokeOutline(const QRectF& rect, const StrokeStyle& style) const
{
    const Impl& impl = *impl_;
    if (!impl.grown || !impl.post.empty() || !style.dash.empty() || !(style.lineWidth > 0)) return std::nullopt;
    // A sharp corner's stroke only ends in a square corner with a miter join that is not cut off.
    if (impl.sharpCorners && (style.lineJoin != LineJoin::miter || style.miterLimit < std::numbers::sqrt2)) return std::nullopt;
    QRectF r = rect;
    if (impl.inset != 0) r = rect.adjusted(impl.inset, impl.inset, -impl.inset, -impl.inset);
    if (r.width() < 0 || r.height() < 0) return std::nullopt;
    const double half = style.lineWidth / 2;
    QPainterPath ring = impl.grown(r, half);
    if (r.width() > style.lineWidth && r.height() > style.lineWidth) ring.addPath(impl.grown(r, -half));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

Shape Shape::inset(double amount) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->inset += amount;
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Shape::trim(double from, double to) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->post.push_back([from, to](const QPainterPath& p, const QRectF&) { return trimPath(p, from, to); });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

Shape Shape::offset(double dx, double dy) const
{
    auto impl = std::make_shared<Impl>(*impl_);
    impl->post.push_back([dx, dy](const QPainterPath& p, const QRectF&) { return p.translated(dx, dy); });
    return Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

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
    const double d = std::max(0.0, std::min(r.width(), r.height()) + 2 * grow);
    return ellipsePath(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
}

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
    return Shape([](const QRectF& r) { return ellipsePath(r); }, true);
}

Shape Capsule(RoundedCornerStyle)
{
    // A continuous capsule is drawn with round ends too: at full radius both styles coincide closely.
    auto capsule = [](const QRectF& r) {
        const double rad = std::min(r.width(), r.height()) / 2;
        return roundedRectPath(r, {rad, rad, rad, rad}, RoundedCornerStyle::circular);
    };
    return withGrown(capsule, [capsule](const QRectF& r, double d) { return capsule(grownRect(r, d)); }, false);
}

Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style)
{
    return UnevenRoundedRectangle({cornerRadius, cornerRadius, cornerRadius, cornerRadius}, style);
}

Shape RoundedRectangle(QSizeF cornerSize, RoundedCornerStyle style)
{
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
        const double limit = std::min(r.width(), r.height()) / 2;
        auto shift = [&](double rad) { return std::max(0.0, std::min(rad, limit) + d); };
        return roundedRectPath(grownRect(r, d), {shift(radii.topLeading), shift(radii.bottomLeading), shift(radii.bottomTrailing), shift(radii.topTrailing)},
                               RoundedCornerStyle::circular);
    };
    const bool sharp = radii.topLeading <= 0 || radii.bottomLeading <= 0 || radii.bottomTrailing <= 0 || radii.topTrailing <= 0;
    return withGrown(base, grown, sharp);
}

Shape PathShape(const Path& path)
{
    return Shape([p = path.qpath()](const QRectF&) { return p; }, false);
}

}  // namespace views
