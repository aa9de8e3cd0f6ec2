#pragma once
// The record canvas every record drawing shares: a square of 124 units, centre (62, 62), outer
// radius 62, scaled to the frame; and the hash that makes its "random" decoration the same on every
// render.

#include <Path.h>
#include <ShapeStyle.h>

#include <algorithm>

#include <cmath>

namespace RecordCanvas {

inline constexpr double side = 124;
inline constexpr double radius = 62;
// The gaps between tracks, as fractions of the radius.
inline constexpr double trackGaps[] = {0.55, 0.7, 0.86};

// fract(sin(12.9898·n + k) · 43758.5453): a repeatable value in [0, 1) for a ring, streak or band n.
inline double hash(double n, double k)
{
    const double x = std::sin(12.9898 * n + k) * 43758.5453;
    return x - std::floor(x);
}

// A circle of radius r about the origin.
inline views::Path circle(double r) { return views::Path::ellipse(QRectF(-r, -r, 2 * r, 2 * r)); }

// Adds a ring of `width` centred on the circle of radius r about `centre`, to be filled with the
// even-odd rule: Qt fills such rings far faster than it strokes thin circles, and rings of one path
// never overlap here.
inline void addRing(views::Path& path, QPointF centre, double r, double width)
{
    const double outer = r + width / 2, inner = std::max(0.0, r - width / 2);
    path.addEllipse(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer));
    if (inner > 0) path.addEllipse(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner));
}

inline views::FillStyle ringFill() { return views::FillStyle{true, true}; }

// A size's side, or 0 for sizes that are empty or not numbers, so a zero proposal never divides.
inline double safeScale(double length) { return std::isfinite(length) && length > 0 ? length / side : 0; }

}  // namespace RecordCanvas
