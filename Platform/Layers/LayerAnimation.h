#pragma once
// An animation of a layer property, presented at a media time without touching the model value.
// Three kinds: basic (from one value to another along a cubic Bézier), keyframe (through a list
// of values at key times, each segment with its own curve) and spring (from one value to another
// as a damped spring settles). Each runs for a duration from a begin time on the media clock,
// may start part-way into itself (a time offset: a copy given the phase an earlier one had
// continues it), can repeat forever (with or without reversing), hold its values before and
// after (fill modes), stay or go when done, add its values to the model's instead of replacing
// them (additive), and asks for a range of frame rates that the host honours while it moves.
//
// The animated key paths and their numbers: "opacity" (1); "position" (x, y); "bounds" (x, y,
// width, height); "transform" (16 numbers, the fields m11, m12, …, m44 of a 4×4 matrix acting on
// row vectors, so m41 and m42 translate; or the numbers of a value function, below); and parts of
// the transform: "transform.rotation.z" (radians; "transform.rotation" alike), "transform.scale"
// (one factor for x and y), "transform.scale.x", "transform.scale.y", "transform.translation"
// (x, y), "transform.translation.x", "transform.translation.y". A part replaces (or, additive,
// adds to) that part of the transform beneath it and leaves the rest. "contents" fades from one
// image to another: its number is the share (0…1) of the second image, and the images are the
// animation's own (fromContents, toContents).

#include <QImage>
#include <QMatrix4x4>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace layers {

// A unit timing curve from (0, 0) to (1, 1) with two control points.
struct TimingFunction {
    QPointF c1{0, 0}, c2{1, 1};
    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {{0.42, 0}, {1, 1}}; }
    static TimingFunction easeOut() { return {{0, 0}, {0.58, 1}}; }
    static TimingFunction easeInOut() { return {{0.42, 0}, {0.58, 1}}; }
    double value(double progress) const;
    bool operator==(const TimingFunction&) const = default;
};

enum class FillMode { removed, forwards, backwards, both };
enum class AnimationKind { basic, keyframe, spring };

// The frame rates an animation asks for while it moves; all 0: no wish (the host's own rate).
struct FrameRateRange {
    double minimum = 0, maximum = 0, preferred = 0;
    bool isDefault() const { return minimum <= 0 && maximum <= 0 && preferred <= 0; }
    bool operator==(const FrameRateRange&) const = default;
};
// How the numbers of a "transform" animation become a transform: a turn of radians about z,
// a scale (x, y), a translation (x, y).
enum class ValueFunction { rotateZ, scale, translate };

// A damped spring: x'' = −(stiffness·x + damping·x') / mass, from 1 to rest at 0, starting with
// `initialVelocity` towards the end (in distances a second).
struct Spring {
    double mass = 1, stiffness = 100, damping = 10, initialVelocity = 0;
    // Its distance from rest (1 at the start) after `seconds`.
    double displacement(double seconds) const;
    // When it has settled: the time after which its distance from rest stays below 0.1 % of
    // where it started.
    double settlingDuration() const;
    bool operator==(const Spring&) const = default;
};

struct BasicAnimation {
    QString keyPath = QStringLiteral("transform");
    AnimationKind kind = AnimationKind::basic;
    std::optional<ValueFunction> valueFunction;  // for "transform" given as a value function's numbers
    // Basic and spring.
    std::vector<double> fromValue, toValue;
    // Keyframe: the values in order, the key time (0…1 of the duration) of each, and the curve of
    // each segment between two values. Key times of another count than the values space the
    // values evenly; a missing curve is linear.
    std::vector<std::vector<double>> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
    // Spring: x'' = −(stiffness·x + damping·x') / mass, from 1 to rest at 0, starting with
    // `initialVelocity` towards the end (in distances a second). The timing curve does not apply.
    double mass = 1, stiffness = 100, damping = 10, initialVelocity = 0;
    // "contents": the images faded between.
    QImage fromContents, toContents;

    TimingFunction timing;  // of the whole (basic and keyframe)
    double beginTime = 0;   // media time, seconds
    double duration = 0.25;
    // Seconds into itself the animation is at its begin time.
    double timeOffset = 0;
    bool repeatsForever = false;
    bool autoreverses = false;
    FillMode fillMode = FillMode::removed;
    bool removedOnCompletion = true;
    bool additive = false;
    FrameRateRange preferredFrameRateRange;

    // A spring from `from` to `to`; its duration is the time it takes to settle.
    static BasicAnimation spring(const QString& keyPath, std::vector<double> from, std::vector<double> to, double stiffness, double damping,
                                 double mass = 1, double initialVelocity = 0);
    // A keyframe animation through `values` at `keyTimes`.
    static BasicAnimation keyframes(const QString& keyPath, std::vector<std::vector<double>> values, std::vector<double> keyTimes = {},
                                    std::vector<TimingFunction> timingFunctions = {});

    // A fade of a layer's contents from one image to another (a mix of the two: the share of the
    // second grows from 0 to 1).
    static BasicAnimation contentsFade(const QImage& from, const QImage& to, double duration);

    // The numbers at a media time, or nothing when the animation does not apply then (before
    // it begins or after it ends without filling).
    std::optional<std::vector<double>> valueAt(double mediaTime) const;
    bool isFinished(double mediaTime) const;
    // The transform a value function makes of `values`.
    static QMatrix4x4 transformFor(ValueFunction f, const std::vector<double>& values);

    // The spring of a spring animation.
    Spring springMotion() const { return {mass, stiffness, damping, initialVelocity}; }
    double springDisplacement(double seconds) const { return springMotion().displacement(seconds); }
    double settlingDuration() const { return springMotion().settlingDuration(); }
};

// 16 numbers in the "transform" key path's order to a matrix, and back.
QMatrix4x4 matrixFromFields(const std::vector<double>& fields);
std::vector<double> fieldsOf(const QMatrix4x4& matrix);

}  // namespace layers
