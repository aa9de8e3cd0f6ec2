#include "Animation.h"

#include <algorithm>
#include <cmath>

namespace views {

UnitCurve UnitCurve::bezier(QPointF c1, QPointF c2)
{
    c1.setX(std::clamp(c1.x(), 0.0, 1.0));
    c2.setX(std::clamp(c2.x(), 0.0, 1.0));
    return UnitCurve(c1, c2);
}

namespace {

// One coordinate of the cubic Bézier from 0 to 1 with control values a and b.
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

double UnitCurve::value(double x) const
{
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // x(t) is increasing on 0...1 because both control x lie in 0...1: Newton's method from x,
    // with bisection where the slope is too flat to trust.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = cubic(c1_.x(), c2_.x(), t) - x;
        if (std::abs(err) < 1e-7) return cubic(c1_.y(), c2_.y(), t);
        const double slope = cubicSlope(c1_.x(), c2_.x(), t);
        if (std::abs(slope) < 1e-6) break;
        t -= err / slope;
        if (t < 0 || t > 1) break;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = cubic(c1_.x(), c2_.x(), t);
        if (std::abs(v - x) < 1e-9) break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return cubic(c1_.y(), c2_.y(), t);
}

Animation::Animation(UnitCurve curve, double duration)
    : curve_(curve), duration_(std::isfinite(duration) ? std::max(0.0, duration) : 0)
{
}

Animation Animation::delay(double seconds) const
{
    Animation a = *this;
    a.delay_ = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
    return a;
}

Animation Animation::repeatForever(bool autoreverses) const
{
    Animation a = *this;
    a.repeats_ = true;
    a.autoreverses_ = autoreverses;
    return a;
}

double Animation::fraction(double elapsed) const
{
    const double t = elapsed - delay_;
    if (!(t > 0)) return 0;
    if (duration_ <= 0) return 1;
    if (!repeats_) return t >= duration_ ? 1 : curve_.value(t / duration_);
    const double passes = t / duration_;
    const double whole = std::floor(passes);
    double local = passes - whole;
    if (autoreverses_ && std::fmod(whole, 2.0) == 1.0) local = 1 - local;
    return curve_.value(local);
}

bool Animation::isFinished(double elapsed) const { return !repeats_ && elapsed - delay_ >= duration_; }

namespace {
thread_local Transaction currentTransaction;
}

Transaction Transaction::current() { return currentTransaction; }

void withTransaction(const Transaction& transaction, const std::function<void()>& body)
{
    const Transaction saved = currentTransaction;
    currentTransaction = transaction;
    try {
        body();
    } catch (...) {
        currentTransaction = saved;
        throw;
    }
    currentTransaction = saved;
}

void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body)
{
    Transaction t;
    t.animation = animation;
    t.disablesAnimations = !animation;
    withTransaction(t, body);
}

}  // namespace views
