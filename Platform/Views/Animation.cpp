/*
 * Works out how far a change has moved after a given time, and holds the calling thread's current
 * transaction. fraction takes off the delay, folds repeated passes into one position from 0 to 1,
 * and has progress map it through the spring or the curve. withAnimation wraps its animation in a
 * transaction that withTransaction installs while the body runs.
 */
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

namespace {
layers::Spring layerSpring(const Animation::Spring& s) { return {s.mass, s.stiffness, s.damping, s.initialVelocity}; }
}  // namespace

Animation Animation::fromSpring(Spring spring)
{
    // The negated comparisons also catch NaN. The result has no duration, so the change jumps to
    // its end.
    if (!(spring.mass > 0) || !(spring.stiffness > 0) || !std::isfinite(spring.mass) || !std::isfinite(spring.stiffness)) {
        return Animation(UnitCurve::linear(), 0);
    }
    // Without damping a spring never rests; it is given the least that still settles.
    const double least = 0.02 * std::sqrt(spring.stiffness * spring.mass);
    // Critical damping is 2·sqrt(stiffness·mass), so the floor is 1 % of it: 0.2 for stiffness 100
    // and mass 1.
    spring.damping = std::isfinite(spring.damping) ? std::max(spring.damping, least) : least;
    spring.initialVelocity = std::isfinite(spring.initialVelocity) ? spring.initialVelocity : 0;
    Animation a(UnitCurve::linear(), layerSpring(spring).settlingDuration());
    a.spring_ = spring;
    return a;
}

Animation Animation::spring(double response, double dampingFraction)
{
    // A unit mass swinging once in `response` seconds, damped by the given share of what stops it
    // without overshoot.
    if (!(response > 0)) return fromSpring({});
    // A response of 0.5 gives omega 12.57 and stiffness 157.9; a damping fraction of 0.825 then
    // gives damping 20.7.
    const double omega = 2 * std::numbers::pi / response;
    return fromSpring({1, omega * omega, 2 * dampingFraction * omega, 0});
}

Animation Animation::interpolatingSpring(double stiffness, double damping, double mass, double initialVelocity)
{
    return fromSpring({mass, stiffness, damping, initialVelocity});
}

double Animation::progress(double local) const
{
    // The spring runs in seconds and reports the distance still to go, so an overshoot yields more
    // than 1.
    if (spring_) return 1 - layerSpring(*spring_).displacement(local * duration_);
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

// With delay 0.1, duration 0.4 and autoreverse, 0.6 s elapsed is 1.25 passes: the second runs
// backwards, so local 0.25 becomes 0.75.
double Animation::fraction(double elapsed) const
{
    const double t = elapsed - delay_;
    if (!(t > 0)) return 0;
    // Must come before the divisions by duration_.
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
    // Kept so that nested calls give the outer transaction back, also when the body throws.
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
    // Tells an explicit nullopt apart from a default transaction, which has no animation either
    // but disables nothing.
    t.disablesAnimations = !animation;
    withTransaction(t, body);
}

}  // namespace views
