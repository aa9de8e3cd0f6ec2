/*
 * Turns styles into the brushes and pens Qt paints with. A ShapeStyle holds a colour, a gradient
 * or a reference to the environment's foreground, along with an opacity that is multiplied in when
 * the brush is made. Brushes depend on both the frame, which gradient points are relative to, and
 * the environment, which resolves colours. Stroke styles become pens separately and can tell how
 * far a stroke may reach beyond its path.
 */
#include "ShapeStyle.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace {

// Returns stops in strictly rising positions. `scale` and `shift` squeeze them into part of the
// range, which angular gradients use for a sweep of less than a full turn. A stop placed before
// its predecessor is moved up to just after it.
QGradientStops qtStops(const Gradient& g, const Environment& env, double opacity, double scale = 1, double shift = 0)
{
    QGradientStops out;
    out.reserve(int(g.stops.size()));
    // Below every valid position, so a first stop at 0 is kept as it is.
    double last = -1;
    for (const Gradient::Stop& s : g.stops) {
        double at = std::clamp(shift + std::clamp(s.location, 0.0, 1.0) * scale, 0.0, 1.0);
        // Qt keeps one stop per position; nudge a coincident stop so the edge stays hard.
        if (at <= last) at = std::min(1.0, last + 1e-6);
        // Reached when the previous stop is already at 1 and there is no room to nudge; the later
        // stop is dropped.
        if (at <= last) continue;
        last = at;
        ResolvedColor c = s.color.resolve(env);
        c.opacity *= opacity;
        out.append({at, c.toQColor()});
    }
    return out;
}

template <typename G>
void finish(G& g, const QGradientStops& stops)
{
    g.setStops(stops);
    g.setSpread(QGradient::PadSpread);
}

}  // namespace

Gradient::Gradient(std::initializer_list<Color> colors) : Gradient(ofColors(std::vector<Color>(colors))) {}

Gradient Gradient::ofColors(const std::vector<Color>& colors)
{
    Gradient g;
    const std::size_t n = colors.size();
    // Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by
    // zero.
    for (std::size_t i = 0; i < n; ++i) g.stops.push_back({colors[i], n > 1 ? double(i) / double(n - 1) : 0.0});
    return g;
}

Gradient Gradient::ofStops(std::vector<Stop> stops)
{
    Gradient g;
    g.stops = std::move(stops);
    return g;
}

Gradient Gradient::opacity(double amount) const
{
    Gradient g = *this;
    for (Stop& s : g.stops) s.color = s.color.opacity(amount);
    return g;
}

ShapeStyle::ShapeStyle(const ShapeStyle&) = default;
ShapeStyle::ShapeStyle(ShapeStyle&&) noexcept = default;
ShapeStyle& ShapeStyle::operator=(const ShapeStyle&) = default;
ShapeStyle& ShapeStyle::operator=(ShapeStyle&&) noexcept = default;
ShapeStyle::~ShapeStyle() = default;
ShapeStyle::ShapeStyle(const Color& c) : s_(c) {}
ShapeStyle::ShapeStyle(const LinearGradient& g) : s_(g) {}
ShapeStyle::ShapeStyle(const RadialGradient& g) : s_(g) {}
ShapeStyle::ShapeStyle(const EllipticalGradient& g) : s_(g) {}
ShapeStyle::ShapeStyle(const AngularGradient& g) : s_(g) {}
ShapeStyle::ShapeStyle(ForegroundStyle f) : s_(f) {}
bool ShapeStyle::operator==(const ShapeStyle&) const = default;

ShapeStyle ShapeStyle::opacity(double amount) const
{
    ShapeStyle s = *this;
    // Multiplies, so applying 0.5 twice gives 0.25.
    s.opacity_ *= amount;
    return s;
}

ShapeStyle ShapeStyle::resolvedForeground(const Environment& env) const
{
    if (!std::holds_alternative<ForegroundStyle>(s_)) return *this;
    ShapeStyle fg = env[foregroundStyleKey];
    // If the environment's foreground is itself only a reference to the foreground, the primary
    // colour ends the chain. brush() relies on this, as it calls itself with the result.
    if (std::holds_alternative<ForegroundStyle>(fg.s_)) fg = ShapeStyle(Color::primary());
    return fg.opacity(opacity_);
}

bool ShapeStyle::isClearColor() const
{
    if (opacity_ <= 0) return true;
    const Color* c = std::get_if<Color>(&s_);
    // A semantic colour needs an environment to be resolved, so it is reported as not clear, and
    // so are gradients unless the style's opacity is 0.
    return c && !c->isSemantic() && c->resolve().opacity <= 0;
}

QBrush ShapeStyle::brush(const QRectF& frame, const Environment& env) const
{
    const double k = opacity_;
    auto noStops = [](const auto& v) {
        if constexpr (requires { v.gradient; }) return v.gradient.stops.empty();
        else return false;
    };
    // A gradient without stops paints nothing (Qt would fall back to black to white).
    if (std::visit(noStops, s_)) return QBrush(Qt::NoBrush);
    return std::visit(
        [&](const auto& v) -> QBrush {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ForegroundStyle>) {
                // The opacity is already carried over by resolvedForeground(); applying `k` here
                // would count it twice.
                return resolvedForeground(env).brush(frame, env);
            } else if constexpr (std::is_same_v<T, Color>) {
                ResolvedColor c = v.resolve(env);
                c.opacity *= k;
                return QBrush(c.toQColor());
            } else if constexpr (std::is_same_v<T, LinearGradient>) {
                QLinearGradient g(v.startPoint.in(frame), v.endPoint.in(frame));
                finish(g, qtStops(v.gradient, env, k));
                return QBrush(g);
            } else if constexpr (std::is_same_v<T, RadialGradient>) {
                const QPointF c = v.center.in(frame);
                // Keeps the outer radius above zero, so the clamp has a valid range and Qt gets a
                // real circle. The start radius cannot pass the outer one.
                const double outer = std::max(v.endRadius, 1e-6);
                QRadialGradient g(c, outer, c, std::clamp(v.startRadius, 0.0, outer));
                finish(g, qtStops(v.gradient, env, k));
                return QBrush(g);
            } else if constexpr (std::is_same_v<T, EllipticalGradient>) {
                // Built in unit space, then stretched over the frame.
                const QPointF c(v.center.x, v.center.y);
                const double outer = std::max(v.endRadiusFraction, 1e-6);
                QRadialGradient g(c, outer, c, std::clamp(v.startRadiusFraction, 0.0, outer));
                finish(g, qtStops(v.gradient, env, k));
                QBrush b(g);
                // Maps the unit square onto the frame, so a radius of 0.5 in a 100 × 40 frame
                // reaches 50 across and 20 down. The minimum sizes keep the transform invertible
                // for an empty frame.
                b.setTransform(QTransform(std::max(frame.width(), 1e-6), 0, 0, std::max(frame.height(), 1e-6), frame.x(), frame.y()));
                return b;
            } else {
                const QPointF c = v.center.in(frame);
                double span = (v.endAngle - v.startAngle).degrees();
                if (span > 360) span = 360;
                // Equal angles, or an end before the start, mean a full turn.
                if (span <= 0) span = 360;
                const double used = span / 360.0;
                QGradientStops stops = qtStops(v.gradient, env, k, used);
                if (used < 1 && !stops.isEmpty()) {
                    // Split the gap between the two end colours.
                    const double mid = used + (1 - used) / 2;
                    const QColor first = stops.front().second, last = stops.back().second;
                    stops.append({mid, last});
                    stops.append({std::min(1.0, mid + 1e-6), first});
                    stops.append({1.0, first});
                }
                // Qt's conic gradient turns counter-clockwise; mirrored in y it turns clockwise.
                QConicalGradient g(QPointF(0, 0), v.startAngle.degrees());
                finish(g, stops);
                QBrush b(g);
                QTransform t;
                t.translate(c.x(), c.y());
                t.scale(1, -1);
                b.setTransform(t);
                return b;
            }
        },
        s_);
}

QPen StrokeStyle::pen(const QBrush& brush) const
{
    QPen p(brush, lineWidth);
    p.setCapStyle(lineCap == LineCap::butt ? Qt::FlatCap : lineCap == LineCap::round ? Qt::RoundCap : Qt::SquareCap);
    // The SVG variant compares the miter limit with the ratio of miter length to line width,
    // unlike Qt's plain miter join.
    p.setJoinStyle(lineJoin == LineJoin::miter ? Qt::SvgMiterJoin : lineJoin == LineJoin::round ? Qt::RoundJoin : Qt::BevelJoin);
    p.setMiterLimit(miterLimit);
    // A zero width would divide by zero below, so such a pen stays solid.
    if (!dash.empty() && lineWidth > 0) {
        // Qt measures dashes in line widths.
        QList<qreal> pattern;
        // Dashes of 6 and 3 at a width of 2 become 3 and 1.5. Zero lengths are raised to a tiny
        // positive one.
        for (double d : dash) pattern.append(std::max(d, 1e-6) / lineWidth);
        // Qt needs pairs of dash and gap, so an odd pattern is repeated: a single 4 becomes 4 on,
        // 4 off.
        if (pattern.size() % 2) pattern += pattern;
        p.setDashPattern(pattern);
        p.setDashOffset(dashPhase / lineWidth);
    }
    return p;
}

// With a width of 2 and a miter limit of 10, a miter may stick out by 10. A square cap's corner
// lies √2 half widths away, rounded up here so the reach is not too short.
double StrokeStyle::reach() const
{
    const double half = lineWidth / 2;
    if (lineJoin == LineJoin::miter) return half * std::max(1.0, miterLimit);
    return lineCap == LineCap::square ? half * 1.4143 : half;
}

}  // namespace views
