/*
 * Turns an animation's settings and a media time into the numbers it shows then. valueAt reduces
 * the time to a fraction of one pass, shapes that by the timing curve or the spring's motion, and
 * interpolates between values. Results depend only on the fields and the time passed in, so times
 * may be asked for in any order. The spring factory measures how long its motion takes to settle
 * and uses that as the duration. The matrix helpers convert between the 16-number form and Qt's
 * column-vector matrices.
 */
#include "LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

// One coordinate of a cubic Bézier whose ends are fixed at 0 and 1, so the first end's term drops
// out.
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
    // Written as a negation so that NaN also gives 0.
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // Control points on the diagonal make the diagonal itself.
    if (c1.x() == c1.y() && c2.x() == c2.y()) return x;
    // Only x is clamped, which keeps x(t) rising. The y values stay free, so a curve may overshoot
    // 0...1.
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
    // Also reached when eight Newton steps did not converge. Since x(t) rises, a sample below x
    // moves the lower end up.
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
    // Counted from beginTime alone: timeOffset shifts the phase but does not shorten the run. With
    // a duration of 2 and autoreverses, the end comes 4 s after beginTime.
    return !repeatsForever && mediaTime - beginTime >= duration * (autoreverses ? 2 : 1);
}

namespace {

// Values of different lengths give nothing. A share outside 0...1 extrapolates, which lets springs
// and overshooting curves pass the target.
std::optional<std::vector<double>> mixed(const std::vector<double>& a, const std::vector<double>& b, double f)
{
    if (a.size() != b.size()) return std::nullopt;
    std::vector<double> v(a.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = a[i] + (b[i] - a[i]) * f;
    return v;
}

}  // namespace

std::optional<std::vector<double>> BasicAnimation::valueAt(double mediaTime) const
{
    const double elapsed = mediaTime - beginTime;
    const double cycle = duration * (autoreverses ? 2 : 1);
    const bool fillsBefore = fillMode == FillMode::backwards || fillMode == FillMode::both;
    // Staying after completion implies holding the last value, even with FillMode::removed.
    const bool fillsAfter = fillMode == FillMode::forwards || fillMode == FillMode::both || !removedOnCompletion;
    // Where in one pass (0…1) the animation stands.
    double u;
    bool ended = false;
    if (elapsed < 0 && !fillsBefore) return std::nullopt;
    if (isFinished(mediaTime)) {
        if (!fillsAfter) return std::nullopt;
        // A reversing animation ends back where it started.
        u = autoreverses ? 0 : 1;
        ended = true;
    } else if (duration <= 0) {
        // Reached with no duration when repeating forever or filling before the start; it keeps
        // the divisions below from dividing by zero.
        u = 1;
    } else {
        // A time offset moves the animation on within its cycles, wrapping round at their end.
        double p = std::max(elapsed, 0.0) + timeOffset;
        // Flooring wraps negative offsets too. With duration 2, autoreverses and an offset of 1,
        // an elapsed 3.5 gives 4.5, wrapped by the cycle of 4 to 0.5, so u is 0.25.
        if (repeatsForever || p >= cycle || p < 0) p -= std::floor(p / cycle) * cycle;
        const double passes = p / duration;
        const double whole = std::floor(passes);
        u = passes - whole;
        if (autoreverses && std::fmod(whole, 2.0) == 1.0) u = 1 - u;
    }
    switch (kind) {
    case AnimationKind::basic:
        return mixed(fromValue, toValue, timing.value(u));
    case AnimationKind::spring:
        // Lands exactly on the target; the formula would leave the small remainder that settling
        // tolerates.
        if (ended && !autoreverses) return toValue.size() == fromValue.size() ? std::optional(toValue) : std::nullopt;
        return mixed(fromValue, toValue, 1 - springDisplacement(u * duration));
    case AnimationKind::keyframe: {
        const std::size_t n = values.size();
        if (n == 0) return std::nullopt;
        const double at = timing.value(u);
        std::vector<double> times = keyTimes;
        if (times.size() != n) {
            times.resize(n);
            for (std::size_t i = 0; i < n; ++i) times[i] = n > 1 ? double(i) / double(n - 1) : 0;
        }
        if (n == 1 || at <= times.front()) return values.front();
        if (at >= times.back()) return values.back();
        // Finds the last segment starting at or before this point. With times 0, 0.5, 0.5, 1, the
        // point 0.5 selects the third value, so equal key times make a jump.
        std::size_t i = 0;
        while (i + 2 < n && at >= times[i + 1]) ++i;
        const double span = times[i + 1] - times[i];
        const double v = span > 0 ? std::clamp((at - times[i]) / span, 0.0, 1.0) : 1.0;
        const TimingFunction curve = i < timingFunctions.size() ? timingFunctions[i] : TimingFunction::linear();
        if (auto m = mixed(values[i], values[i + 1], curve.value(v))) return m;
        // Neighbouring values of different lengths cannot be mixed, so the earlier one is held.
        return values[i];
    }
    }
    return std::nullopt;
}

double Spring::displacement(double t) const
{
    // An impossible spring counts as already at rest, so its animation shows the target.
    if (!(mass > 0) || !(stiffness > 0) || damping < 0 || !std::isfinite(t)) return 0;
    t = std::max(t, 0.0);
    const double w0 = std::sqrt(stiffness / mass);
    // Below 1 the spring oscillates, above 1 it creeps in. The defaults give w0 = 10 and zeta =
    // 0.5.
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    const double v0 = initialVelocity;
    // The narrow band around 1 goes to the critical formula, because wd and r1 - r2 approach zero
    // there and are divisors.
    if (zeta < 1 - 1e-9) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        return std::exp(-zeta * w0 * t) * (std::cos(wd * t) + (zeta * w0 - v0) / wd * std::sin(wd * t));
    }
    if (zeta <= 1 + 1e-9) return std::exp(-w0 * t) * (1 + (w0 - v0) * t);
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -w0 * (zeta - root), r2 = -w0 * (zeta + root);
    // Chosen so that the two exponentials sum to 1 at the start with slope -v0.
    const double a = (-v0 - r2) / (r1 - r2);
    return a * std::exp(r1 * t) + (1 - a) * std::exp(r2 * t);
}

double Spring::settlingDuration() const
{
    if (!(mass > 0) || !(stiffness > 0) || damping < 0) return 0;
    constexpr double threshold = 0.001, step = 0.001, longest = 100;
    const double w0 = std::sqrt(stiffness / mass);
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    // How fast the slowest part dies away, and how large it can be: past the time where that
    // bound is under the threshold, the spring never reaches it again.
    double decay, size;
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        decay = zeta * w0;
        size = std::hypot(1.0, (zeta * w0 - initialVelocity) / wd);
    } else {
        decay = w0 * (zeta - std::sqrt(zeta * zeta - 1));
        size = 1 + std::abs(initialVelocity) / std::max(decay, 1e-9) + std::abs(w0 - initialVelocity);
    }
    // Without damping the motion never dies away, so the longest duration stands in.
    if (!(decay > 0)) return longest;
    // The critically damped spring's (1 + c·t) grows before the exponential wins: allow for it.
    const double bound = std::min(longest, (std::log(size / threshold) + (zeta >= 1 ? 8 : 0)) / decay + step);
    // Scans the whole bound, since an oscillating spring dips under the threshold at each zero
    // crossing and rises again. A 100 s bound costs about 100,000 samples.
    double last = -1;
    for (double t = 0; t <= bound; t += step) {
        if (std::abs(displacement(t)) >= threshold) last = t;
    }
    if (last < 0) return 0;
    // The crossing lies within the step after the last sample at or above the threshold.
    double lo = last, hi = last + step;
    // hi stays on the settled side, so it is the end returned.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (std::abs(displacement(mid)) >= threshold ? lo : hi) = mid;
    }
    return hi;
}

BasicAnimation BasicAnimation::spring(const QString& keyPath, std::vector<double> from, std::vector<double> to, double stiffness, double damping,
                                      double mass, double initialVelocity)
{
    BasicAnimation a;
    a.keyPath = keyPath;
    a.kind = AnimationKind::spring;
    a.fromValue = std::move(from);
    a.toValue = std::move(to);
    a.stiffness = stiffness;
    a.damping = damping;
    a.mass = mass;
    a.initialVelocity = initialVelocity;
    // Must follow the spring fields, which it reads. Changing them afterwards leaves the duration
    // as it was.
    a.duration = a.settlingDuration();
    return a;
}

BasicAnimation BasicAnimation::keyframes(const QString& keyPath, std::vector<std::vector<double>> values, std::vector<double> keyTimes,
                                         std::vector<TimingFunction> timingFunctions)
{
    // Duration and begin time keep their defaults until the caller sets them.
    BasicAnimation a;
    a.keyPath = keyPath;
    a.kind = AnimationKind::keyframe;
    a.values = std::move(values);
    a.keyTimes = std::move(keyTimes);
    a.timingFunctions = std::move(timingFunctions);
    return a;
}

BasicAnimation BasicAnimation::contentsFade(const QImage& from, const QImage& to, double duration)
{
    BasicAnimation a;
    a.keyPath = QStringLiteral("contents");
    a.fromValue = {0};
    a.toValue = {1};
    a.fromContents = from;
    a.toContents = to;
    a.duration = duration;
    return a;
}

QMatrix4x4 matrixFromFields(const std::vector<double>& f)
{
    // Any other count gives the identity matrix.
    if (f.size() != 16) return {};
    // The fields act on row vectors; QMatrix4x4 acts on columns: one is the other's transpose.
    return QMatrix4x4(float(f[0]), float(f[4]), float(f[8]), float(f[12]), float(f[1]), float(f[5]), float(f[9]), float(f[13]), float(f[2]),
                      float(f[6]), float(f[10]), float(f[14]), float(f[3]), float(f[7]), float(f[11]), float(f[15]));
}

std::vector<double> fieldsOf(const QMatrix4x4& m)
{
    // Reading with row and column swapped undoes the transpose in matrixFromFields.
    std::vector<double> f(16);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) f[std::size_t(row * 4 + column)] = m(column, row);
    return f;
}

QMatrix4x4 BasicAnimation::transformFor(ValueFunction f, const std::vector<double>& v)
{
    // Too few numbers leave the identity; extra ones are ignored.
    QMatrix4x4 m;
    switch (f) {
    case ValueFunction::rotateZ:
        // Qt's rotate takes degrees, so π/2 becomes 90.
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
