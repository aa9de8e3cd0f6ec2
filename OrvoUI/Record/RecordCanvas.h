#pragma once
// The record canvas every record drawing shares: a square of 124 units, centre (62, 62), outer
// radius 62, scaled to the frame; and the hash that makes its "random" decoration the same on every
// render.

#include <Path.h>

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

// A size's side, or 0 for sizes that are empty or not numbers, so a zero proposal never divides.
inline double safeScale(double length) { return std::isfinite(length) && length > 0 ? length / side : 0; }

}  // namespace RecordCanvas
