#include "Shape.h"

#include "Element.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace views {

struct Shape::Impl {
    PathFunction base;
    bool insettable = false;
    double inset = 0;
    // Applied in order to the outline after it is made for the (inset) frame.
    std::vector<std::function<QPainterPath(const QPainterPath&, const QRectF&)>> post;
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

Shape::Shape(PathFunction fn, bool insettable)
{
    auto impl = std::make_shared<Impl>();
    impl->base = std::move(fn);
    impl->insettable = insettable;
    *this = Shape(std::shared_ptr<const Impl>(std::move(impl)));
}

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

Shape Rectangle()
{
    return Shape([](const QRectF& r) { return Path::rect(r).qpath(); }, true);
}

Shape Circle()
{
    return Shape(
        [](const QRectF& r) {
            const double d = std::min(r.width(), r.height());
            return ellipsePath(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        },
        true);
}

Shape Ellipse()
{
    return Shape([](const QRectF& r) { return ellipsePath(r); }, true);
}

Shape Capsule(RoundedCornerStyle)
{
    // A continuous capsule is drawn with round ends too: at full radius both styles coincide closely.
    return Shape(
        [](const QRectF& r) {
            const double rad = std::min(r.width(), r.height()) / 2;
            return roundedRectPath(r, {rad, rad, rad, rad}, RoundedCornerStyle::circular);
        },
        true);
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
    return Shape([radii, style](const QRectF& r) { return roundedRectPath(r, radii, style); }, true);
}

Shape PathShape(const Path& path)
{
    return Shape([p = path.qpath()](const QRectF&) { return p; }, false);
}

}  // namespace views
