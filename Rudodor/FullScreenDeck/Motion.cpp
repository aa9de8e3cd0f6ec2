#include "FullScreenDeck.h"

#include "DeckLayers.h"

#include <QDateTime>

#include <cmath>
#include <numbers>

namespace {

using layers::BasicAnimation;
using layers::TimingFunction;
using layers::ValueFunction;

const QString spinUpKey = QStringLiteral("spinUp");
const QString spinKey = QStringLiteral("spin");
const QString coastKey = QStringLiteral("coast");

BasicAnimation turnAnimation(double from, double to, double begin, double duration, TimingFunction timing)
{
    BasicAnimation a;
    a.keyPath = QStringLiteral("transform");
    a.valueFunction = ValueFunction::rotateZ;
    a.fromValue = {from};
    a.toValue = {to};
    a.beginTime = begin;
    a.duration = duration;
    a.timing = timing;
    return a;
}

// A manifest angle in degrees as a turn of the arm from the angle it is drawn at.
double armTurn(double degrees, double drawn) { return (degrees - drawn) * std::numbers::pi / 180; }

}  // namespace

// --- Record spin ------------------------------------------------------------------------------

BasicAnimation FullScreenDeck::flipped(const BasicAnimation& animation, double sign)
{
    if (!(sign < 0)) return animation;
    BasicAnimation copy = animation;
    for (double& v : copy.fromValue) v = -v;
    for (double& v : copy.toValue) v = -v;
    return copy;
}

void FullScreenDeck::updateSpin()
{
    const bool should = playing && !reduceMotion && visible_;
    if (should == spinning) return;
    spinning = should;
    spin(!reduceMotion);
}

void FullScreenDeck::spin(bool animated)
{
    if (!shown || shown->spinners.empty()) return;
    const double now = layers::MediaClock::now();
    // Clockwise on screen, once a period.
    const double omega = 2 * std::numbers::pi / period;
    const auto& [first, firstSign] = shown->spinners.front();
    const double g = deck::presentedTurn(*first) * firstSign;
    std::vector<std::pair<QString, BasicAnimation>> set;
    double model = g;
    if (spinning) {
        double start = now, a = g;
        if (animated) {
            BasicAnimation up = turnAnimation(g, g + 0.45 * omega, now, 0.9, {{1.0 / 3, 0}, {2.0 / 3, 1.0 / 3}});
            up.fillMode = layers::FillMode::forwards;
            up.removedOnCompletion = false;
            set.emplace_back(spinUpKey, up);
            start = now + 0.9;
            a = g + 0.45 * omega;
        }
        BasicAnimation turn = turnAnimation(a, a + omega * period, start, period, TimingFunction::linear());
        turn.repeatsForever = true;
        set.emplace_back(spinKey, turn);
    } else if (animated) {
        set.emplace_back(coastKey, turnAnimation(g, g + 0.8 * omega, now, 1.6, {{1.0 / 3, 2.0 / 3}, {2.0 / 3, 1}}));
        model = g + 0.8 * omega;
    }
    for (auto& [layer, sign] : shown->spinners) {
        layer->removeAllAnimations();
        for (const auto& [key, animation] : set) layer->addAnimation(flipped(animation, sign), key);
        layer->setTransform(deck::turn(sign * model));
    }
    if (view_) view_->layersChanged();
}

// --- Tonearm ----------------------------------------------------------------------------------

std::optional<double> FullScreenDeck::fractionPlayed() const
{
    if (!clock || clock->duration <= 0) return std::nullopt;
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double e = playing ? now - clock->at : 0;
    const double f = (clock->position + e) / clock->duration;
    if (!std::isfinite(f)) return std::nullopt;
    return std::clamp(f, 0.0, 1.0);
}

void FullScreenDeck::updateArm(bool animated)
{
    (void)animated;
    if (!shown || !shown->arm || !shown->arm->layer.angle) return;
    const Arm& arm = *shown->arm;
    const double drawn = *arm.layer.angle;
    const std::vector<double> angles = arm.layer.angles.value_or(std::vector<double>{});
    const std::size_t n = angles.size();
    const auto f = fractionPlayed();
    double target = 0;
    if (n >= 2 && clock && f && (playing || !arm.layer.rest)) {
        const double x = double(n - 1) * *f;
        const std::size_t i = std::min(n - 2, std::size_t(x));
        target = armTurn(angles[i] + (x - double(i)) * (angles[i + 1] - angles[i]), drawn);
    } else if (!playing && arm.layer.rest) {
        target = armTurn(*arm.layer.rest, drawn);
    } else if (!arm.layer.angles && !arm.layer.rest) {
        return;
    }
    armGoal = target;
    for (const LayerPtr& l : {arm.body, arm.down, arm.up}) l->setTransform(deck::turn(target));
    if (view_) view_->layersChanged();
}

void FullScreenDeck::lift(double duration, bool animated)
{
    (void)duration;
    (void)animated;
    if (!shown || !shown->arm) return;
    const Arm& arm = *shown->arm;
    const float s = float(arm.layer.opacity.value_or(0.42));
    arm.down->setOpacity(s);
    arm.up->setOpacity(0);
    arm.box->setTransform(QMatrix4x4());
}

// --- Drift, needles, slides, poses ------------------------------------------------------------

void FullScreenDeck::updateDrift()
{
    if (!shown) return;
    swing(playing && visible_ && !reduceMotion, shown->needles);
}

void FullScreenDeck::swing(bool on, const std::vector<Needle>& needles)
{
    if (on == swinging || needles.empty()) return;
    swinging = on;
}

void FullScreenDeck::updateSlides()
{
    const auto f = fractionPlayed();
    if (!shown || shown->slides.empty() || !f || !clock) return;
    for (const SlideTrack& s : shown->slides) {
        const double p = std::min(s.slide.until, std::max(s.slide.from, *f));
        const QVariant v = s.value(p);
        if (s.key == QLatin1String("transform")) s.layer->setTransform(v.value<QMatrix4x4>());
        else s.layer->setPosition(v.toPointF());
    }
}

void FullScreenDeck::applyPoses(bool animated)
{
    (void)animated;
    if (!shown) return;
    for (const Pose& pose : shown->poses) {
        const QVariant& v = playing ? pose.playing : pose.paused;
        if (pose.key == QLatin1String("opacity")) pose.layer->setOpacity(v.toFloat());
        else if (pose.key == QLatin1String("position")) pose.layer->setPosition(v.toPointF());
        else if (pose.key == QLatin1String("bounds")) pose.layer->setBounds(v.toRectF());
    }
}
