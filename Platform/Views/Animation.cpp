#include "Animation.h"

#include <LayerAnimation.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace views {

UnitCurve UnitCurve::bezier(QPointF c1, QPointF c2)
{
    c1.setX(std::clamp(c1.x(), 0.0, 1.0));
    c2.setX(std::clamp(c2.x(), 0.0, 1.0));
    return UnitCurve(c1, c2);
}

double UnitCurve::value(double x) const { return layers::TimingFunction{c1_, c2_}.value(x); }

Animation::Animation(UnitCurve curve, double duration)
    : curve_(curve), duration_(std::isfinite(duration) ? std::max(0.0, duration) : 0)
{
}

double Animation::Spring::at(double t) const
{
    const double z = zeta, w = omega, v = velocity;
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        return std::exp(-z * w * t) * (std::cos(wd * t) + (z * w - v) / wd * std::sin(wd * t));
    }
    if (z == 1) return std::exp(-w * t) * (1 + (w - v) * t);
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w * (z - root), r2 = -w * (z + root);
    const double c1 = (-v - r2) / (r1 - r2);
    return c1 * std::exp(r1 * t) + (1 - c1) * std::exp(r2 * t);
}

double Animation::Spring::settlingTime() const
{
    // The time after which the motion's envelope stays within 0.1 % of the distance.
    constexpr double within = 0.001;
    const double z = zeta, w = omega, v = velocity;
    if (!(w > 0)) return 0;
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        const double amplitude = std::hypot(1.0, (z * w - v) / wd);
        return std::max(0.0, std::log(amplitude / within) / (z * w));
    }
    if (z == 1) {
        const double a = std::abs(w - v);
        double t = std::log(1 / within) / w;
        for (int i = 0; i < 30; ++i) t = std::log((1 + a * t) / within) / w;
        return std::max(0.0, t);
    }
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w * (z - root), r2 = -w * (z + root);
    const double c1 = (-v - r2) / (r1 - r2);
    return std::max(0.0, std::log((std::abs(c1) + std::abs(1 - c1)) / within) / -r1);
}

Animation Animation::fromSpring(Spring spring)
{
    // Without damping a spring never rests; it is given the least that still settles.
    spring.zeta = std::isfinite(spring.zeta) ? std::max(spring.zeta, 0.01) : 1;
    spring.velocity = std::isfinite(spring.velocity) ? spring.velocity : 0;
    if (!(spring.omega > 0) || !std::isfinite(spring.omega)) return Animation(UnitCurve::linear(), 0);
    Animation a(UnitCurve::linear(), spring.settlingTime());
    a.spring_ = spring;
    return a;
}

Animation Animation::spring(double response, double dampingFraction)
{
    return fromSpring({response > 0 ? 2 * std::numbers::pi / response : 0, dampingFraction, 0});
}

Animation Animation::interpolatingSpring(double stiffness, double damping, double mass, double initialVelocity)
{
    if (!(mass > 0) || !(stiffness > 0)) return fromSpring({});
    return fromSpring({std::sqrt(stiffness / mass), damping / (2 * std::sqrt(stiffness * mass)), initialVelocity});
}

double Animation::progress(double local) const
{
    if (spring_) return 1 - spring_->at(local * duration_);
    return curve_.value(local);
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
    if (!repeats_) return t >= duration_ ? 1 : progress(t / duration_);
    const double passes = t / duration_;
    const double whole = std::floor(passes);
    double local = passes - whole;
    if (autoreverses_ && std::fmod(whole, 2.0) == 1.0) local = 1 - local;
    return progress(local);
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
