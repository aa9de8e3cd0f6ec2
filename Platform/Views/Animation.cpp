#include "Animation.h"

#include <LayerAnimation.h>

#include <algorithm>
#include <cmath>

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
