#pragma once
// An animation of a layer's transform or opacity from one value to another, timed by a cubic
// Bézier over a duration from a begin time on the media clock; it can repeat forever (with or
// without reversing), hold its values before and after (fill modes) and stay or go when done.
// Transforms are animated through a value function: the numbers animate, and the function
// turns them into the transform shown (a turn about z, a scale, a translation).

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
// How the numbers of a "transform" animation become a transform: a turn of radians about z,
// a scale (x, y), a translation (x, y).
enum class ValueFunction { rotateZ, scale, translate };

struct BasicAnimation {
    // "transform" or "opacity".
    QString keyPath = QStringLiteral("transform");
    std::optional<ValueFunction> valueFunction;  // for "transform"
    std::vector<double> fromValue, toValue;
    TimingFunction timing;
    double beginTime = 0;  // media time, seconds
    double duration = 0.25;
    bool repeatsForever = false;
    bool autoreverses = false;
    FillMode fillMode = FillMode::removed;
    bool removedOnCompletion = true;

    // The numbers at a media time, or nothing when the animation does not apply then (before
    // it begins or after it ends without filling).
    std::optional<std::vector<double>> valueAt(double mediaTime) const;
    bool isFinished(double mediaTime) const;
    // The transform a value function makes of `values`.
    static QMatrix4x4 transformFor(ValueFunction f, const std::vector<double>& values);
};

}  // namespace layers
