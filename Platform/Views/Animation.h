#pragma once
// Motion as values. An Animation says how a change plays out over time (its timing curve,
// duration, delay and repetition); it does nothing by itself. Changes are animated where a view
// asks for it:
//
//     arm.rotationEffect(Angle::degrees(angle), pivot).animation(Animation::easeOut(0.4), angle)
//         // animates the rotation (and the other animatable modifiers beneath) whenever `angle`
//         // differs from the previous render; Animation() or std::nullopt turns animation off
//     withAnimation(Animation::easeInOut(), [&] { host->setView(next); });
//         // a transaction: every change the new view brings animates, unless a view says otherwise
//
// Animatable modifiers: offset, scaleEffect, rotationEffect, opacity, a shape's trim, a fixed
// frame's width and height, and the colour of a solid fill. Values move from what was shown
// when the change happened (an animation under way continues from where it stands) to the new
// ones. Hosts keep what was shown between renders: FrameRenderer (Frames.h) offscreen, and the
// layer-hosting widgets on screen.

#include <QPointF>

#include <any>
#include <functional>
#include <optional>
#include <typeinfo>

namespace views {

// A timing curve from (0, 0) to (1, 1) with two control points, the way the platform's curves are
// given; value(x) is the curve's height at x, found by solving the cubic for x.
class UnitCurve {
public:
    static UnitCurve linear() { return bezier({0, 0}, {1, 1}); }
    static UnitCurve easeIn() { return bezier({0.42, 0}, {1, 1}); }
    static UnitCurve easeOut() { return bezier({0, 0}, {0.58, 1}); }
    static UnitCurve easeInOut() { return bezier({0.42, 0}, {0.58, 1}); }
    // Control points are kept as given, except that x is clamped into 0...1 so the curve stays
    // a function of time.
    static UnitCurve bezier(QPointF startControlPoint, QPointF endControlPoint);

    double value(double progress) const;
    QPointF startControlPoint() const { return c1_; }
    QPointF endControlPoint() const { return c2_; }
    bool operator==(const UnitCurve&) const = default;

private:
    UnitCurve(QPointF c1, QPointF c2) : c1_(c1), c2_(c2) {}
    QPointF c1_, c2_;
};

class Animation {
public:
    // The default animation: ease-in-out over 0.35 s.
    Animation() : Animation(UnitCurve::easeInOut(), 0.35) {}
    static Animation linear(double duration = 0.35) { return {UnitCurve::linear(), duration}; }
    static Animation easeIn(double duration = 0.35) { return {UnitCurve::easeIn(), duration}; }
    static Animation easeOut(double duration = 0.35) { return {UnitCurve::easeOut(), duration}; }
    static Animation easeInOut(double duration = 0.35) { return {UnitCurve::easeInOut(), duration}; }
    static Animation timingCurve(const UnitCurve& curve, double duration) { return {curve, duration}; }
    static Animation timingCurve(double c1x, double c1y, double c2x, double c2y, double duration = 0.35)
    {
        return {UnitCurve::bezier({c1x, c1y}, {c2x, c2y}), duration};
    }

    // A spring that settles in about `response` seconds a swing: a damping fraction of 1 comes
    // to rest without overshooting, smaller ones overshoot and swing back. It lasts until it
    // stays within 0.1 % of the distance of its end.
    static Animation spring(double response = 0.5, double dampingFraction = 0.825);
    // A spring of a unit mass given by its stiffness and damping, starting with `initialVelocity`
    // (distances a second, toward the end).
    static Animation interpolatingSpring(double stiffness, double damping, double mass = 1, double initialVelocity = 0);

    // Waits `seconds` after the change before moving (showing the old value meanwhile).
    Animation delay(double seconds) const;
    // Plays over and over; with autoreverse every other pass runs backwards.
    Animation repeatForever(bool autoreverses = true) const;

    const UnitCurve& curve() const { return curve_; }
    double duration() const { return duration_; }
    double delaySeconds() const { return delay_; }
    bool repeatsForever() const { return repeats_; }
    bool autoreverses() const { return autoreverses_; }
    // The spring that times it, if one does (the Layers engine's springs, of a unit distance).
    struct Spring {
        double mass = 1, stiffness = 0, damping = 0, initialVelocity = 0;
        bool operator==(const Spring&) const = default;
    };
    bool isSpring() const { return spring_.has_value(); }

    // How far from the old value (0) to the new one (1) the animation stands `elapsed` seconds
    // after the change (the delay included); 1 once it has finished.
    double fraction(double elapsed) const;
    bool isFinished(double elapsed) const;

    bool operator==(const Animation&) const = default;

private:
    Animation(UnitCurve curve, double duration);
    static Animation fromSpring(Spring spring);
    double progress(double local) const;
    UnitCurve curve_;
    std::optional<Spring> spring_;
    double duration_;
    double delay_ = 0;
    bool repeats_ = false;
    bool autoreverses_ = false;
};

// The context of a state change: the animation that changes made under it get, unless a view's
// own animation(…, value) says otherwise.
struct Transaction {
    std::optional<Animation> animation;
    bool disablesAnimations = false;

    // The transaction of the changes being made now on this thread (withAnimation sets it).
    static Transaction current();
};

// Runs `body` with `animation` as the current transaction's animation, so views handed to hosts
// inside it animate their changes.
void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body);
inline void withAnimation(const std::function<void()>& body) { withAnimation(Animation(), body); }
void withTransaction(const Transaction& transaction, const std::function<void()>& body);

// What an animated value changes, so hosts know whether a new value needs a new layout, a new
// drawing, or only a new transform or opacity of what is already drawn.
enum class AnimatableRole { none, transform, opacity, drawing, layout };

// A value compared between renders by View::animation: any copyable, equality-comparable type.
class AnimationValue {
public:
    template <typename T>
    AnimationValue(const T& v)  // NOLINT: converting on purpose, like the value argument it stands for
        : value_(v), equal_([](const std::any& a, const std::any& b) {
              const T* x = std::any_cast<T>(&a);
              const T* y = std::any_cast<T>(&b);
              return x && y && *x == *y;
          })
    {
    }
    bool operator==(const AnimationValue& other) const { return equal_(value_, other.value_); }

private:
    std::any value_;
    bool (*equal_)(const std::any&, const std::any&);
};

}  // namespace views
