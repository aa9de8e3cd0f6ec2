/*
 * Converts linearly between shares of a sweep and arm values, and finds the headshell's angle from
 * the deck's geometry.
 */
#include "Player/TonearmSweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double TonearmSweep::value(double at) const { return start + std::clamp(at, 0.0, 1.0) * (end - start); }

// Descending sweeps work too: 14.5 on the carriage gives -16.5 / -33 = 0.5.
double TonearmSweep::fraction(double of) const { return (of - start) / (end - start); }

double TonearmSweep::fixedValue(std::optional<double> position, double usual) const
{
    // A usual value past an end is clamped to that end by value.
    return value(position ? *position : fraction(usual));
}

TonearmSweep TonearmSweep::reaching(LabelSize labelSize) const { return {start, start + (end - start) * armReach(labelSize)}; }

double headshellOffset(QPointF pivot, QPointF stylus, QPointF center, double armAngle)
{
    const double theta = armAngle * std::numbers::pi / 180.0;
    const double dx = stylus.x() - pivot.x(), dy = stylus.y() - pivot.y();
    const double rx = std::cos(theta) * dx - std::sin(theta) * dy;
    const double ry = std::sin(theta) * dx + std::cos(theta) * dy;
    const double vx = pivot.x() + rx - center.x(), vy = pivot.y() + ry - center.y();
    const double dot = rx * vx + ry * vy;
    const double cross = rx * vy - ry * vx;
    // Both branches share one tangent; choosing signs by cross keeps the second argument
    // non-negative, so the result stays within -90 to 90 degrees.
    const double radians = cross > 0 ? std::atan2(-dot, cross) : std::atan2(dot, -cross);
    return radians * 180.0 / std::numbers::pi;
}
