/*
 * Builds and measures vector outlines on top of QPainterPath: ellipses, rounded rectangles, arcs
 * and trimmed pieces of a path. The Path methods that add to an outline change the held path_ and
 * return the same object so calls chain, while applying, offsetBy and trimmed leave it alone and
 * return a new Path. Trimming flattens a path into measured segments, then rebuilds the wanted
 * stretch from them. Arcs depend on the path's current point, so the order of calls shapes the
 * result, and both kinds of arc adjust that point to Qt's own arc start before sweeping.
 */
#include "Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace views {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

QPointF cubicAt(const std::array<QPointF, 4>& c, double t)
{
    const double u = 1 - t;
    return c[0] * (u * u * u) + c[1] * (3 * u * u * t) + c[2] * (3 * u * t * t) + c[3] * (t * t * t);
}

// The piece of a cubic between parameters t0 and t1, by de Casteljau.
std::array<QPointF, 4> cubicPiece(std::array<QPointF, 4> c, double t0, double t1)
{
    // Repeated interpolation ends in f, the curve's point at t; the intermediate points on the far
    // side of it are the control points of the remaining piece.
    auto splitRight = [](const std::array<QPointF, 4>& p, double t) {
        const QPointF a = lerp(p[0], p[1], t), b = lerp(p[1], p[2], t), cc = lerp(p[2], p[3], t);
        const QPointF d = lerp(a, b, t), e = lerp(b, cc, t);
        const QPointF f = lerp(d, e, t);
        return std::array<QPointF, 4>{f, e, cc, p[3]};
    };
    auto splitLeft = [](const std::array<QPointF, 4>& p, double t) {
        const QPointF a = lerp(p[0], p[1], t), b = lerp(p[1], p[2], t), cc = lerp(p[2], p[3], t);
        const QPointF d = lerp(a, b, t), e = lerp(b, cc, t);
        const QPointF f = lerp(d, e, t);
        return std::array<QPointF, 4>{p[0], a, d, f};
    };
    if (t0 > 0) c = splitRight(c, t0);
    // After the first cut the curve runs from t0 to 1, so t1 has to be rescaled to it: for 0.25 to
    // 0.75 the second cut falls at 0.5 / 0.75, about 0.667.
    if (t1 < 1) c = splitLeft(c, t0 >= 1 ? 1 : (t1 - t0) / (1 - t0));
    return c;
}

struct Segment {
    bool cubic = false;
    bool startsSubpath = false;
    std::array<QPointF, 4> p{};  // lines use p[0] and p[3]
    std::vector<double> cumulative;  // cubic: arc length at t = i / samples
    double length = 0;
};

// Chords per cubic when measuring it; the table holds one entry more, for length 0 at t = 0.
constexpr int kSamples = 24;

Segment makeLine(QPointF a, QPointF b, bool starts)
{
    Segment s;
    s.startsSubpath = starts;
    s.p = {a, a, b, b};
    s.length = distance(a, b);
    return s;
}

Segment makeCubic(QPointF a, QPointF c1, QPointF c2, QPointF b, bool starts)
{
    Segment s;
    s.cubic = true;
    s.startsSubpath = starts;
    s.p = {a, c1, c2, b};
    s.cumulative.resize(kSamples + 1);
    QPointF prev = a;
    for (int i = 1; i <= kSamples; ++i) {
        const QPointF q = cubicAt(s.p, double(i) / kSamples);
        // Summed chords stand in for the arc length, so the result can fall slightly short of the
        // true curve but never decreases along the table.
        s.cumulative[i] = s.cumulative[i - 1] + distance(prev, q);
        prev = q;
    }
    s.length = s.cumulative.back();
    return s;
}

// The curve parameter at arc length `len` along a cubic segment.
double parameterAt(const Segment& s, double len)
{
    // These two exits also keep the lookup below in range: a len above 0 never finds entry 0, and
    // a len under the total never runs past the last one.
    if (len <= 0) return 0;
    if (len >= s.length) return 1;
    const auto it = std::lower_bound(s.cumulative.begin(), s.cumulative.end(), len);
    const int i = int(it - s.cumulative.begin());
    const double l0 = s.cumulative[i - 1], l1 = s.cumulative[i];
    const double f = l1 > l0 ? (len - l0) / (l1 - l0) : 0;
    // Linear between samples: a length halfway between entries 6 and 7 gives i = 7 and f = 0.5, so
    // t = 6.5 / 24, about 0.271.
    return (i - 1 + f) / kSamples;
}

// Before an arcTo on a path that already has a current point. Qt begins an arc on its cubic
// approximation of the circle, up to 0.05% of the radius off the true start; a current point that
// close to it (the caller meant the arc's start) would leave a hair-thin line that strokes as a long
// miter spike, so that point is moved onto Qt's start instead.
void meetArcStart(QPainterPath& path, const QRectF& box, double qtStartDegrees)
{
    // An empty path is used to ask Qt where it would start this arc, without touching the real
    // one.
    QPainterPath probe;
    probe.arcMoveTo(box, qtStartDegrees);
    const QPointF start = probe.currentPosition();
    const QPointF gap = path.currentPosition() - start;
    // A thousandth of the larger radius: 0.1 for a box 200 wide.
    const double tolerance = 1e-3 * std::max(box.width(), box.height()) / 2;
    if (gap != QPointF() && std::abs(gap.x()) <= tolerance && std::abs(gap.y()) <= tolerance) {
        // This moves the end of whatever was drawn last, by no more than the tolerance on each
        // axis.
        path.setElementPositionAt(path.elementCount() - 1, start.x(), start.y());
    }
}

}  // namespace

QPainterPath ellipsePath(const QRectF& r)
{
    // Four quarter arcs as cubics, from 3 o'clock down through 6, 9 and 12 (clockwise on screen).
    constexpr double k = 0.5522847498;
    const double cx = r.center().x(), cy = r.center().y(), rx = r.width() / 2, ry = r.height() / 2;
    QPainterPath p;
    p.moveTo(cx + rx, cy);
    p.cubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    p.cubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    p.cubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    p.cubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    p.closeSubpath();
    return p;
}

// Works in three passes: split the path into segments with known lengths, turn the fractions into
// distances along their sum, then copy the overlapping part of each segment.
QPainterPath trimPath(const QPainterPath& path, double from, double to)
{
    // NaN would pass through clamp and fail every comparison below, so it has to be caught first.
    if (std::isnan(from) || std::isnan(to)) return {};
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to <= from) return {};
    if (from <= 0 && to >= 1) return path;

    std::vector<Segment> segments;
    QPointF current;
    // Marks the next segment as the first after a move, so that the rebuilt path does not join
    // separate subpaths.
    bool pendingMove = true;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            current = e;
            pendingMove = true;
            break;
        case QPainterPath::LineToElement:
            segments.push_back(makeLine(current, e, pendingMove));
            current = e;
            pendingMove = false;
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic as one CurveTo element followed by two data elements, which is why
            // the index skips two more afterwards.
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            segments.push_back(makeCubic(current, c1, c2, end, pendingMove));
            current = end;
            pendingMove = false;
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
    }
    // The fractions refer to all subpaths taken together: with two of equal length, 0 to 0.5 keeps
    // just the first.
    double total = 0;
    for (const Segment& s : segments) total += s.length;
    if (total <= 0) return {};

    const double start = from * total, end = to * total;
    QPainterPath out;
    bool contiguous = false;
    double offset = 0;
    for (const Segment& s : segments) {
        const double s0 = offset, s1 = offset + s.length;
        offset = s1;
        if (s.startsSubpath) contiguous = false;
        // Skipping zero-length segments also keeps the divisions by s.length below from dividing
        // by zero.
        if (s1 < start || s0 > end || s.length <= 0) {
            contiguous = false;
            continue;
        }
        // Distances within this segment. For two segments of length 10 trimmed from 0.25 to 0.75,
        // the first gives 5 to 10 and the second 0 to 5.
        const double a = std::max(start, s0) - s0, b = std::min(end, s1) - s0;
        if (s.cubic) {
            // Lengths are converted to curve parameters first, since equal steps of t do not cover
            // equal distances on a cubic.
            const auto piece = cubicPiece(s.p, parameterAt(s, a), parameterAt(s, b));
            if (!contiguous) out.moveTo(piece[0]);
            out.cubicTo(piece[1], piece[2], piece[3]);
        } else {
            const QPointF pa = lerp(s.p[0], s.p[3], a / s.length), pb = lerp(s.p[0], s.p[3], b / s.length);
            if (!contiguous) out.moveTo(pa);
            out.lineTo(pb);
        }
        // Only a piece that reached its segment's end lets the next one carry on without a new
        // move.
        contiguous = b >= s.length;
    }
    return out;
}

namespace {

// A corner described by directions, so that one formula serves all four whichever way their edges
// run.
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
    // Half the shorter side, so that two corners sharing an edge can at most meet in its middle.
    const double limit = std::min(r.width(), r.height()) / 2;
    const Corner corners[4] = {
        {r.topRight(), {1, 0}, {0, 1}},
        {r.bottomRight(), {0, 1}, {-1, 0}},
        {r.bottomLeft(), {-1, 0}, {0, -1}},
        {r.topLeft(), {0, -1}, {1, 0}},
    };
    // Must stay in the same order as corners above: clockwise from the top right.
    const double wanted[4] = {radii.topTrailing, radii.bottomTrailing, radii.bottomLeading, radii.topLeading};

    QPainterPath p;
    bool started = false;
    // The first point opens the outline; later ones draw the straight edge from the previous
    // corner.
    auto to = [&](QPointF q) {
        if (!started) p.moveTo(q);
        else p.lineTo(q);
        started = true;
    };
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        // A radius of 30 in a 100 by 40 rectangle becomes 20; negative ones become 0 and give a
        // sharp corner.
        const double rad = std::clamp(wanted[i], 0.0, std::max(0.0, limit));
        // Measured from the corner in radii: with the corner at (100, 0) and radius 10, pt(1, 0)
        // is (90, 0) and pt(0, 1) is (100, 10).
        auto pt = [&](double back, double along) { return c.at - c.in * (back * rad) + c.out * (along * rad); };
        if (rad <= 0) {
            to(c.at);
            continue;
        }
        // The continuous shape takes up more edge than its radius, so it is used only where it
        // fits. With a limit of 20, radius 13 needs about 19.9 and fits, while 14 needs about 21.4
        // and gets a circular corner.
        if (style == RoundedCornerStyle::continuous && rad * kContinuousExtent <= limit) {
            to(pt(kContinuousExtent, 0));
            // Each cubic uses three rows of the table: two control points and the end point.
            for (int k = 0; k < 9; k += 3) {
                p.cubicTo(pt(kContinuous[k][0], kContinuous[k][1]), pt(kContinuous[k + 1][0], kContinuous[k + 1][1]),
                          pt(kContinuous[k + 2][0], kContinuous[k + 2][1]));
            }
        } else {
            to(pt(1, 0));
            p.cubicTo(pt(1 - kKappa, 0), pt(0, 1 - kKappa), pt(0, 1));
        }
    }
    // Closing draws the last straight edge, from the top left corner back to the start.
    p.closeSubpath();
    return p;
}

Path Path::rect(const QRectF& r) { return Path().addRect(r); }
Path Path::ellipse(const QRectF& r) { return Path().addEllipse(r); }

Path& Path::move(QPointF to)
{
    path_.moveTo(to);
    return *this;
}

Path& Path::line(QPointF to)
{
    path_.lineTo(to);
    return *this;
}

// The first point starts a new subpath, whatever the path held before; an empty list changes
// nothing.
Path& Path::lines(std::initializer_list<QPointF> points)
{
    bool first = true;
    for (QPointF p : points) {
        if (first) path_.moveTo(p);
        else path_.lineTo(p);
        first = false;
    }
    return *this;
}

Path& Path::quadCurve(QPointF to, QPointF control)
{
    path_.quadTo(control, to);
    return *this;
}

Path& Path::curve(QPointF to, QPointF control1, QPointF control2)
{
    path_.cubicTo(control1, control2, to);
    return *this;
}

// With clockwise set, the sweep runs towards smaller angles, which is counter-clockwise on screen.
// From 0 to 90 degrees it covers -270 degrees, and without the flag +90.
Path& Path::arc(QPointF center, double radius, Angle startAngle, Angle endAngle, bool clockwise)
{
    double delta = endAngle.radians - startAngle.radians;
    if (clockwise) {
        while (delta > 0) delta -= twoPi;
        // Limits the sweep to one full turn: 0 to -720 degrees draws -360.
        delta = std::max(delta, -twoPi);
    } else {
        while (delta < 0) delta += twoPi;
        delta = std::min(delta, twoPi);
    }
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    if (box.isNull()) {
        // A point: nothing to sweep, but the path still passes through the centre.
        if (path_.elementCount() == 0) path_.moveTo(center);
        else path_.lineTo(center);
        return *this;
    }
    // Our angles grow clockwise on screen, Qt's counter-clockwise.
    const double qtStart = -startAngle.degrees();
    // The arc begins exactly where Qt puts its first curve. A start of our own working-out lies on the
    // true circle, a little off Qt's curves, and the hair-thin line between the two would stroke as a
    // long miter spike.
    if (path_.elementCount() == 0) path_.arcMoveTo(box, qtStart);
    else meetArcStart(path_, box, qtStart);
    path_.arcTo(box, qtStart, -delta * 180 / std::numbers::pi);
    return *this;
}

Path& Path::arc(QPointF tangent1End, QPointF tangent2End, double radius)
{
    // An empty path starts at tangent1End, which makes l1 zero and ends in the early return below
    // without an arc.
    const QPointF p0 = path_.elementCount() ? path_.currentPosition() : tangent1End;
    if (path_.elementCount() == 0) path_.moveTo(p0);
    const QPointF v1 = p0 - tangent1End, v2 = tangent2End - tangent1End;
    const double l1 = std::hypot(v1.x(), v1.y()), l2 = std::hypot(v2.x(), v2.y());
    if (radius <= 0 || l1 <= 0 || l2 <= 0) {
        path_.lineTo(tangent1End);
        return *this;
    }
    const QPointF u1 = v1 / l1, u2 = v2 / l2;
    const double cosTheta = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    // When the two edges fold back on each other or run straight on, no finite tangent arc exists:
    // the tangent distance would blow up in the first case and the bisector vanish in the second.
    if (theta < 1e-9 || std::abs(theta - std::numbers::pi) < 1e-9) {
        path_.lineTo(tangent1End);
        return *this;
    }
    // Distance from the corner to both touching points. For a right angle and radius 10 it is 10,
    // and the centre lies 10 / sin 45°, about 14.1, along the bisector.
    const double d = radius / std::tan(theta / 2);
    const QPointF t1 = tangent1End + u1 * d, t2 = tangent1End + u2 * d;
    QPointF bis = u1 + u2;
    bis /= std::hypot(bis.x(), bis.y());
    const QPointF c = tangent1End + bis * (radius / std::sin(theta / 2));
    // arcTo draws the line to the arc's start itself; lining to t1 first would leave a stray sliver.
    const double a1 = std::atan2(t1.y() - c.y(), t1.x() - c.x());
    const double a2 = std::atan2(t2.y() - c.y(), t2.x() - c.x());
    // Brought into the range above -pi up to pi so the arc takes the short way round: from 170 to
    // -170 degrees the raw -340 becomes +20.
    double sweep = a2 - a1;
    while (sweep > std::numbers::pi) sweep -= twoPi;
    while (sweep <= -std::numbers::pi) sweep += twoPi;
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    meetArcStart(path_, box, -a1 * 180 / std::numbers::pi);
    path_.arcTo(box, -a1 * 180 / std::numbers::pi, -sweep * 180 / std::numbers::pi);
    return *this;
}

// The outline starts at the top left corner, which is therefore where trimming a rectangle begins.
Path& Path::addRect(const QRectF& r)
{
    path_.moveTo(r.topLeft());
    path_.lineTo(r.topRight());
    path_.lineTo(r.bottomRight());
    path_.lineTo(r.bottomLeft());
    path_.closeSubpath();
    return *this;
}

Path& Path::addEllipse(const QRectF& r)
{
    path_.addPath(ellipsePath(r));
    return *this;
}

Path& Path::addRoundedRect(const QRectF& r, double cornerRadius, RoundedCornerStyle style)
{
    path_.addPath(roundedRectPath(r, {cornerRadius, cornerRadius, cornerRadius, cornerRadius}, style));
    return *this;
}

Path& Path::addPath(const Path& p, const QTransform& t)
{
    path_.addPath(t.isIdentity() ? p.path_ : t.map(p.path_));
    return *this;
}

Path& Path::closeSubpath()
{
    path_.closeSubpath();
    return *this;
}

Path Path::applying(const QTransform& t) const { return Path(t.map(path_)); }

Path Path::offsetBy(double dx, double dy) const { return Path(path_.translated(dx, dy)); }

Path Path::trimmed(double from, double to) const { return Path(trimPath(path_, from, to)); }

bool Path::contains(QPointF p, bool evenOdd) const
{
    // The fill rule is part of the path, so it is set on a copy. With one rectangle inside
    // another, both drawn the same way round, the inner area is outside under even-odd and inside
    // under winding.
    QPainterPath copy = path_;
    copy.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return copy.contains(p);
}

}  // namespace views
