#include "LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

double cubic(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double cubicSlope(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

}  // namespace

double TimingFunction::value(double x) const
{
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // Control points on the diagonal make the diagonal itself.
    if (c1.x() == c1.y() && c2.x() == c2.y()) return x;
    const double ax = std::clamp(c1.x(), 0.0, 1.0), bx = std::clamp(c2.x(), 0.0, 1.0);
    // x(t) rises on 0...1 because both control x lie in 0...1: Newton's method from x, then
    // bisection where the slope is too flat to trust.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = cubic(ax, bx, t) - x;
        if (std::abs(err) < 1e-7) return cubic(c1.y(), c2.y(), t);
        const double slope = cubicSlope(ax, bx, t);
        if (std::abs(slope) < 1e-6) break;
        t -= err / slope;
        if (t < 0 || t > 1) break;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = cubic(ax, bx, t);
        if (std::abs(v - x) < 1e-9) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return cubic(c1.y(), c2.y(), t);
}

bool BasicAnimation::isFinished(double mediaTime) const
{
    return !repeatsForever && mediaTime - beginTime >= duration * (autoreverses ? 2 : 1);
}

std::optional<std::vector<double>> BasicAnimation::valueAt(double mediaTime) const
{
    if (fromValue.size() != toValue.size()) return std::nullopt;
    const double local = mediaTime - beginTime;
    const bool fillsBefore = fillMode == FillMode::backwards || fillMode == FillMode::both;
    const bool fillsAfter = fillMode == FillMode::forwards || fillMode == FillMode::both || !removedOnCompletion;
    double f;
    if (local < 0) {
        if (!fillsBefore) return std::nullopt;
        f = 0;
    } else if (isFinished(mediaTime)) {
        if (!fillsAfter) return std::nullopt;
        f = autoreverses ? 0 : 1;
    } else if (duration <= 0) {
        f = 1;
    } else {
        const double passes = local / duration;
        const double whole = std::floor(passes);
        double p = passes - whole;
        if (autoreverses && std::fmod(whole, 2.0) == 1.0) p = 1 - p;
        f = timing.value(p);
    }
    std::vector<double> v(toValue.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = fromValue[i] + (toValue[i] - fromValue[i]) * f;
    return v;
}

QMatrix4x4 BasicAnimation::transformFor(ValueFunction f, const std::vector<double>& v)
{
    QMatrix4x4 m;
    switch (f) {
    case ValueFunction::rotateZ:
        if (!v.empty()) m.rotate(float(v[0] * 180.0 / M_PI), 0, 0, 1);
        break;
    case ValueFunction::scale:
        if (v.size() >= 2) m.scale(float(v[0]), float(v[1]));
        break;
    case ValueFunction::translate:
        if (v.size() >= 2) m.translate(float(v[0]), float(v[1]));
        break;
    }
    return m;
}

}  // namespace layers
