/*
 * Turns the page's layout message into a checked WallpaperParts and answers geometric questions
 * about it. decode builds the value through decodeRegion and gives up at the first bad field, so a
 * decoded layout holds finite numbers and one complete shape per region. Point tests carry a page
 * point back into a region's plane with unproject, while rectangles go from the plane to the page
 * with project and are then scaled by partRect. Label and popover placement works on those preview
 * rectangles alone. WallpaperPress is separate and gathers pointer movement over one press.
 */
#include "Display/WallpaperParts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Part = WallpaperParts::Part;
using Region = WallpaperParts::Region;

// A determinant or perspective divisor this close to 0 counts as 0, since dividing by it would
// give huge or non-finite coordinates.
constexpr double tiny = 1e-12;
// Compared with a cross product, which grows with the edge's length, so this is not a distance in
// page units.
constexpr double onEdge = 1e-8;

std::optional<double> finiteNumber(const QJsonValue& v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
    return v.toDouble();
}

std::optional<QPointF> pair(const QJsonValue& v)
{
    if (!v.isArray() || v.toArray().size() != 2) return std::nullopt;
    const auto x = finiteNumber(v.toArray().at(0)), y = finiteNumber(v.toArray().at(1));
    if (!x || !y) return std::nullopt;
    return QPointF(*x, *y);
}

// A key holding null counts as absent, as in every stored record.
bool present(const QJsonObject& o, const char* key) { return o.contains(key) && !o.value(key).isNull(); }

// Accepts exactly one shape: points alone, or center and radius together. A mix is refused, so
// contains and boundingRect never meet two shapes in a decoded region.
std::optional<Region> decodeRegion(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    Region region;
    if (!o.value("part").isString()) return std::nullopt;
    const auto part = json::fromRawValue<Part>(o.value("part").toString());
    if (!part || !o.value("editable").isBool()) return std::nullopt;
    region.part = *part;
    region.editable = o.value("editable").toBool();

    const bool hasPoints = present(o, "points"), hasCenter = present(o, "center"), hasRadius = present(o, "radius");
    if (hasPoints) {
        if (hasCenter || hasRadius || !o.value("points").isArray()) return std::nullopt;
        const QJsonArray points = o.value("points").toArray();
        if (points.size() < 3 || points.size() > WallpaperParts::maxPoints) return std::nullopt;
        for (const QJsonValue& p : points) {
            const auto point = pair(p);
            if (!point) return std::nullopt;
            region.points.push_back(*point);
        }
    } else {
        if (!hasCenter || !hasRadius) return std::nullopt;
        region.center = pair(o.value("center"));
        region.radius = finiteNumber(o.value("radius"));
        if (!region.center || !region.radius || !(*region.radius > 0)) return std::nullopt;
    }

    // A matrix may be absent, but a malformed one rejects the region: dropping it would leave the
    // shape in the wrong place on the page.
    if (present(o, "matrix")) {
        if (!o.value("matrix").isArray() || o.value("matrix").toArray().size() != 16) return std::nullopt;
        std::vector<double> matrix;
        for (const QJsonValue& m : o.value("matrix").toArray()) {
            const auto n = finiteNumber(m);
            if (!n) return std::nullopt;
            matrix.push_back(*n);
        }
        region.matrix = std::move(matrix);
    }
    return region;
}

bool hasUsableMatrix(const Region& r) { return r.matrix && r.matrix->size() == 16; }

// The plane point that the matrix maps onto a page point; nothing when the system is degenerate.
std::optional<QPointF> unproject(const std::vector<double>& m, const QPointF& p)
{
    // Projection means X (m3 x + m7 y + m15) = m0 x + m4 y + m12, and likewise for Y. Collecting x
    // and y gives a x + b y = e and c x + d y = f, solved by Cramer's rule. With scale 2 and a
    // shift of 10 in x, page point (30, 8) gives a = 2, b = 0, e = 20, c = 0, d = 2, f = 8 and det
    // = 4, so the plane point is (10, 4).
    const double X = p.x(), Y = p.y();
    const double a = m[0] - X * m[3], b = m[4] - X * m[7], e = X * m[15] - m[12];
    const double c = m[1] - Y * m[3], d = m[5] - Y * m[7], f = Y * m[15] - m[13];
    const double det = a * d - b * c;
    if (std::fabs(det) <= tiny) return std::nullopt;
    return QPointF((e * d - b * f) / det, (a * f - e * c) / det);
}

// Even-odd rule: a ray towards larger x flips the result at each edge it crosses, so an odd number
// of crossings means inside.
bool polygonContains(const std::vector<QPointF>& points, const QPointF& p)
{
    if (points.size() < 3) return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested as well.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const QPointF& e = points[j];
        const QPointF& f = points[i];
        const double cross = (f.x() - e.x()) * (p.y() - e.y()) - (f.y() - e.y()) * (p.x() - e.x());
        // Boundary points are settled before the crossing test, which alone would count some edges
        // as inside and others as outside.
        if (std::fabs(cross) < onEdge && p.x() >= std::min(e.x(), f.x()) && p.x() <= std::max(e.x(), f.x()) &&
            p.y() >= std::min(e.y(), f.y()) && p.y() <= std::max(e.y(), f.y()))
            return true;
        // An end level with the point counts as not beyond it, so a side running through the ray
        // at a corner is counted once. Horizontal edges fail this test, which keeps the divisor
        // below from being 0.
        if ((p.y() < e.y()) != (p.y() < f.y()) &&
            p.x() < (p.y() - f.y()) * (e.x() - f.x()) / (e.y() - f.y()) + f.x())
            inside = !inside;
    }
    return inside;
}

// Needs at least one point, because front() is read at once; boundingRect returns early for an
// empty polygon.
QRectF enclosing(const std::vector<QPointF>& points)
{
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// The order of parts outranks the order of regions: where a record and a turntable overlap, the
// record wins even if the turntable's region is listed first.
std::optional<Part> firstHit(const WallpaperParts& layout, const QPointF& p, std::initializer_list<Part> order,
                             bool editableOnly)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || p.x() < 0 || p.y() < 0 || p.x() > layout.width ||
        p.y() > layout.height)
        return std::nullopt;
    for (const Part part : order)
        for (const Region& r : layout.regions)
            if (r.part == part && (r.editable || !editableOnly) && r.contains(p)) return part;
    return std::nullopt;
}

}  // namespace

QString displayName(Part part)
{
    switch (part) {
    case Part::background: return QStringLiteral("Background");
    case Part::mat: return QStringLiteral("Mat");
    case Part::turntable: return QStringLiteral("Turntable");
    case Part::record: return QStringLiteral("Record");
    case Part::arm: return QStringLiteral("Arm");
    case Part::sleeve: return QStringLiteral("Album Sleeve");
    case Part::lamp: return QStringLiteral("Lamp");
    }
    return {};
}

// Goes by the kind of part alone, while hitTest goes by the editable flag of each region.
bool isEditable(Part part) { return part != Part::sleeve && part != Part::lamp; }

std::optional<WallpaperParts> WallpaperParts::decode(const QVariant& layout)
{
    const QJsonValue value = QJsonValue::fromVariant(layout);
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto width = finiteNumber(o.value("width")), height = finiteNumber(o.value("height"));
    if (!width || !height || !(*width > 0) || !(*height > 0)) return std::nullopt;
    if (!o.value("regions").isArray() || o.value("regions").toArray().size() > maxRegions) return std::nullopt;

    WallpaperParts parts;
    parts.width = *width;
    parts.height = *height;
    // An empty array is accepted and gives a layout in which no point hits anything.
    for (const QJsonValue& r : o.value("regions").toArray()) {
        auto region = decodeRegion(r);
        if (!region) return std::nullopt;
        parts.regions.push_back(std::move(*region));
    }
    return parts;
}

bool Region::contains(const QPointF& point) const
{
    QPointF p = point;
    // The shape is described in its own plane, so the page point is taken back there; under
    // perspective a circle's radius cannot be compared with distances on the page.
    if (matrix) {
        if (matrix->size() != 16) return false;
        const auto plane = unproject(*matrix, point);
        if (!plane) return false;
        p = *plane;
    }
    if (center && radius) return std::hypot(p.x() - center->x(), p.y() - center->y()) <= *radius;
    return polygonContains(points, p);
}

std::optional<Part> WallpaperParts::hitTest(const QPointF& point) const
{
    return firstHit(*this, point, {Part::arm, Part::record, Part::turntable, Part::mat, Part::background}, true);
}

std::optional<Part> WallpaperParts::hoverHitTest(const QPointF& point) const
{
    return firstHit(*this, point, {Part::arm, Part::record, Part::turntable, Part::sleeve, Part::mat, Part::background},
                    false);
}

QPointF WallpaperPartGeometry::project(const std::optional<std::vector<double>>& matrix, const QPointF& p)
{
    if (!matrix || matrix->size() != 16) return p;
    const auto& m = *matrix;
    // The plane has z = 0, so the matrix's third column drops out, and w is the perspective
    // divisor. With an identity matrix except m3 = 0.001, the point (1000, 50) gets w = 2 and
    // lands on (500, 25).
    const double w = m[3] * p.x() + m[7] * p.y() + m[15];
    if (std::fabs(w) <= tiny) return p;
    return QPointF((m[0] * p.x() + m[4] * p.y() + m[12]) / w, (m[1] * p.x() + m[5] * p.y() + m[13]) / w);
}

QRectF WallpaperPartGeometry::boundingRect(const Region& region)
{
    if (!region.center || !region.radius) {
        if (region.points.empty()) return QRectF();
        std::vector<QPointF> projected;
        // Straight edges stay straight when projected, so the corners alone bound the shape as
        // long as w keeps one sign across it.
        for (const QPointF& p : region.points) projected.push_back(project(region.matrix, p));
        return enclosing(projected);
    }
    const QPointF c = *region.center;
    const double r = *region.radius;
    if (hasUsableMatrix(region)) {
        std::vector<QPointF> rim;
        // A projected circle is generally no longer a circle, so its rim is sampled every 11.25
        // degrees. The samples include the four axis extremes, which makes the box exact up to
        // rounding for plain scaling and shifting.
        for (int i = 0; i < 32; ++i) {
            const double angle = i * 2 * std::numbers::pi / 32;
            rim.push_back(project(region.matrix, c + r * QPointF(std::cos(angle), std::sin(angle))));
        }
        return enclosing(rim);
    }
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

std::optional<QRectF> WallpaperPartGeometry::partRect(Part part, const WallpaperParts& in, const QSizeF& previewSize)
{
    if (!(in.width > 0) || !(in.height > 0) || !(previewSize.width() > 0) || !(previewSize.height() > 0))
        return std::nullopt;
    const auto region = std::find_if(in.regions.begin(), in.regions.end(), [&](const Region& r) { return r.part == part; });
    if (region == in.regions.end()) return std::nullopt;
    const QRectF r = boundingRect(*region);
    // Each axis has its own factor, so a preview of another aspect ratio stretches the rectangle.
    // A 1600 × 900 page in an 800 × 300 preview turns x = 200 into 100 and y = 300 into 100.
    const double sx = previewSize.width() / in.width, sy = previewSize.height() / in.height;
    return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
}

QRectF WallpaperPartGeometry::labelRect(const QRectF& part, const QSizeF& labelSize, const QRectF& bounds, double margin)
{
    // With margin 8, bounds starting at 0 and a label 20 high, a part at 100 puts the label at 76.
    // A part at 30 would put it at 6, above the margin, so it moves inside the part to 38.
    double y = part.top() - labelSize.height() - 4;
    if (y < bounds.top() + margin) y = part.top() + margin;
    double x = part.left() + margin;
    const double minX = bounds.left() + margin, minY = bounds.top() + margin;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow; a label too wide for the bounds starts at the left margin.
    x = std::clamp(x, minX, std::max(minX, bounds.right() - margin - labelSize.width()));
    y = std::clamp(y, minY, std::max(minY, bounds.bottom() - margin - labelSize.height()));
    return QRectF(QPointF(x, y), labelSize);
}

PopoverEdge WallpaperPartGeometry::popoverEdge(const QRectF& part, const QRectF& bounds, const QSizeF& popoverSize)
{
    const double left = part.left() - bounds.left(), right = bounds.right() - part.right();
    const double above = part.top() - bounds.top(), below = bounds.bottom() - part.bottom();
    const double w = popoverSize.width(), h = popoverSize.height();
    const bool fitsLeft = left >= w, fitsRight = right >= w, fitsAbove = above >= h, fitsBelow = below >= h;

    // Sides come before top and bottom even when those have more room. If both sides fit, the
    // roomier one wins and a tie goes to leading.
    if (fitsLeft && fitsRight) return right > left ? PopoverEdge::trailing : PopoverEdge::leading;
    if (fitsLeft) return PopoverEdge::leading;
    if (fitsRight) return PopoverEdge::trailing;
    if (fitsAbove && fitsBelow) return above >= below ? PopoverEdge::top : PopoverEdge::bottom;
    if (fitsAbove) return PopoverEdge::top;
    if (fitsBelow) return PopoverEdge::bottom;
    // Nothing fits, so the largest free strip decides, with ties going to the horizontal pair.
    if (std::max(left, right) >= std::max(above, below)) return right > left ? PopoverEdge::trailing : PopoverEdge::leading;
    return above >= below ? PopoverEdge::top : PopoverEdge::bottom;
}

QRectF WallpaperPartGeometry::popoverRect(const QRectF& part, PopoverEdge edge, const QRectF& bounds,
                                          const QSizeF& popoverSize, double spacing)
{
    const double w = popoverSize.width(), h = popoverSize.height(), s = spacing;
    QPointF origin;
    switch (edge) {
    case PopoverEdge::leading: origin = {part.left() - w - s, part.center().y() - h / 2}; break;
    case PopoverEdge::trailing: origin = {part.right() + s, part.center().y() - h / 2}; break;
    case PopoverEdge::top: origin = {part.center().x() - w / 2, part.top() - h - s}; break;
    case PopoverEdge::bottom: origin = {part.center().x() - w / 2, part.bottom() + s}; break;
    }
    // Staying in bounds comes last and wins over the gap, so a popover on a side without enough
    // room may cover the part. One larger than the bounds is pinned to the top or left.
    const double minX = bounds.left() + s, minY = bounds.top() + s;
    origin.setX(std::clamp(origin.x(), minX, std::max(minX, bounds.right() - s - w)));
    origin.setY(std::clamp(origin.y(), minY, std::max(minY, bounds.bottom() - s - h)));
    return QRectF(origin, popoverSize);
}

void WallpaperPress::move(const QSizeF& translation)
{
    // The farthest distance is kept, so a drag that returns to its start does not become a click:
    // (3, 4) gives 5, and a later (0, 1) leaves it at 5.
    distance = std::max(distance, std::hypot(translation.width(), translation.height()));
}

// An empty optional equals none of these, so a press that began on no part moves nothing.
bool WallpaperPress::movesGroup(std::optional<Part> part)
{
    return part == Part::mat || part == Part::turntable || part == Part::record || part == Part::arm ||
           part == Part::sleeve;
}
