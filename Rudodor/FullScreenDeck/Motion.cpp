/*
 * Moves the deck's layers to match the shared state: playing, visible_, reduceMotion, the track
 * clock and the layers held in shown. The methods read that state instead of taking it as
 * arguments, so it has to be up to date before they are called. Most of the work follows one
 * pattern: read the value on screen, set the layer's lasting value with implicit actions off, add
 * an animation that leads there, then tell view_. updateSpin, updateDrift and swing keep a flag
 * and return when nothing changed, while the arm, slides and poses are worked out again on each
 * call.
 */
#include "FullScreenDeck.h"

#include "DeckLayers.h"
#include "MediaClock.h"

#include <QDateTime>

#include <cmath>
#include <numbers>

namespace {

using layers::BasicAnimation;
using layers::FrameRateRange;
using layers::TimingFunction;

const QString turnPath = QStringLiteral("transform.rotation.z");
const QString spinUpKey = QStringLiteral("spinUp");
const QString spinKey = QStringLiteral("spin");
const QString coastKey = QStringLiteral("coast");
const QString creepKey = QStringLiteral("creep");
const QString glideKey = QStringLiteral("glide");
const QString liftKey = QStringLiteral("lift");
const QString slideKey = QStringLiteral("slide");

constexpr double degree = std::numbers::pi / 180;
// Glides and lifts are quick moves: smooth at the display's rate.
constexpr FrameRateRange quickMove{30, 60, 60};
// The creep covers a few degrees over minutes.
constexpr FrameRateRange creepRate{2, 8, 4};
constexpr FrameRateRange slideRate{15, 60, 30};
// A pose eases out of its old value fast and settles slowly.
const TimingFunction poseTiming{{0.4, 0}, {0.2, 1}};

BasicAnimation turnAnimation(double from, double to, double begin, double duration, TimingFunction timing, FrameRateRange rate)
{
    BasicAnimation a;
    a.keyPath = turnPath;
    a.fromValue = {from};
    a.toValue = {to};
    a.beginTime = begin;
    a.duration = duration;
    a.timing = timing;
    a.preferredFrameRateRange = rate;
    return a;
}

// The angle on screen at this moment, running animations included, in radians. A missing or
// non-finite value counts as 0, so callers can do arithmetic on the result.
double turnShown(const layers::Layer& layer, double now)
{
    const auto v = layer.presentationValue(turnPath, now);
    return v && !v->empty() && std::isfinite((*v)[0]) ? (*v)[0] : 0;
}

// A manifest angle in degrees as a turn of the arm from the angle it is drawn at (clockwise on screen).
double armTurn(double degrees, double drawn) { return (degrees - drawn) * degree; }

}  // namespace

// --- Record spin ------------------------------------------------------------------------------

BasicAnimation FullScreenDeck::flipped(const BasicAnimation& animation, double sign)
{
    // Only basic animations are mirrored; keyframes and springs come back as they are. spin passes
    // in nothing but results of turnAnimation.
    if (!(sign < 0) || animation.kind != layers::AnimationKind::basic) return animation;
    BasicAnimation copy = animation;
    for (double& v : copy.fromValue) v = -v;
    for (double& v : copy.toValue) v = -v;
    return copy;
}

// With reduceMotion set, should is false and spin gets false as well, so a turning record stops
// where it is seen instead of coasting.
void FullScreenDeck::updateSpin()
{
    const bool should = playing && !reduceMotion && visible_;
    if (should == spinning) return;
    spinning = should;
    spin(!reduceMotion);
}

// Builds one set of animations from the first spinner's angle and gives it to every spinner,
// mirrored where the sign is negative, so they all keep step.
void FullScreenDeck::spin(bool animated)
{
    if (!shown || shown->spinners.empty()) return;
    const double now = layers::MediaClock::now();
    // Clockwise on screen, once a period.
    const double omega = 2 * std::numbers::pi / period;
    const auto& [first, firstSign] = shown->spinners.front();
    // Has to be read before the animations are removed below. Multiplying by the sign brings the
    // angle into the common direction: a first spinner seen at -0.5 with sign -1 gives 0.5, and
    // the same sign turns it back when the value is set.
    const double g = turnShown(*first, now) * firstSign;
    std::vector<std::pair<QString, BasicAnimation>> set;
    double model = g;
    if (spinning) {
        double start = now, a = g;
        // The numbers fit together: 0.45 omega in 0.9 s is half of omega on average. With these
        // control points progress is the square of time, whose slope at the end is 2, so the speed
        // there is exactly omega. The coast mirrors this: 0.8 omega in 1.6 s, starting at slope 2
        // and ending at 0.
        if (animated) {
            // Half the speed on average, full speed at the end: the turn takes over without a jolt.
            BasicAnimation up = turnAnimation(g, g + 0.45 * omega, now, 0.9, {{1.0 / 3, 0}, {2.0 / 3, 1.0 / 3}}, spinRate);
            // Holds the last angle after 0.9 s, so the layer does not drop back to its set angle g
            // at the handover to the endless turn.
            up.fillMode = layers::FillMode::forwards;
            up.removedOnCompletion = false;
            set.emplace_back(spinUpKey, up);
            start = now + 0.9;
            a = g + 0.45 * omega;
        }
        // Starts at the angle and time where the spin-up ends. omega times period is one full
        // turn, so each repeat begins at the angle where the last one ended.
        BasicAnimation turn = turnAnimation(a, a + omega * period, start, period, TimingFunction::linear(), spinRate);
        turn.repeatsForever = true;
        set.emplace_back(spinKey, turn);
    } else if (animated) {
        // Leaves at full speed and comes to rest.
        set.emplace_back(coastKey, turnAnimation(g, g + 0.8 * omega, now, 1.6, {{1.0 / 3, 2.0 / 3}, {2.0 / 3, 1}}, spinRate));
        // The angle where the coast ends, so the layer stays there once the animation is gone. A
        // stop without animation keeps g.
        model = g + 0.8 * omega;
    }
    layers::ScopedTransaction transaction;
    layers::Transaction::setDisableActions(true);
    for (auto& [layer, sign] : shown->spinners) {
        layer->removeAllAnimations();
        for (const auto& [key, animation] : set) layer->addAnimation(flipped(animation, sign), key);
        layer->setValue(turnPath, {sign * model});
    }
    if (view_) view_->layersChanged();
}

// --- Tonearm ----------------------------------------------------------------------------------

std::optional<double> FullScreenDeck::fractionPlayed() const
{
    // Without a positive duration there is no fraction, and callers have to handle the empty
    // result.
    if (!clock || clock->duration <= 0) return std::nullopt;
    // Wall-clock seconds, because clock->at is on that scale; the animations are timed by
    // MediaClock instead. With position 30, duration 120 and at 15 s ago, a playing track gives 45
    // / 120 = 0.375 and a paused one 0.25.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    const double e = playing ? now - clock->at : 0;
    const double f = (clock->position + e) / clock->duration;
    if (!std::isfinite(f)) return std::nullopt;
    return std::clamp(f, 0.0, 1.0);
}

// Sets the arm to the angle for the current position, then lays up to two animations over it: a
// creep that follows the rest of the track and a glide that hides the jump from the old angle. A
// glide of more than 3 degrees also lifts the arm.
void FullScreenDeck::updateArm(bool animated)
{
    if (!shown || !shown->arm || !shown->arm->layer.angle) return;
    const Arm& arm = *shown->arm;
    const double drawn = *arm.layer.angle;
    const std::vector<double> angles = arm.layer.angles.value_or(std::vector<double>{});
    const std::size_t n = angles.size();
    const auto f = fractionPlayed();
    // 0 is the angle the arm is drawn at. It stays the target when, for example, the deck is
    // playing but has no usable clock.
    double target = 0;
    bool mayCreep = false;
    std::size_t nextKey = 0;
    // A paused arm goes to its rest angle if it has one and otherwise stays at the position
    // played.
    if (n >= 2 && clock && f && (playing || !arm.layer.rest)) {
        // The angles are spread evenly over the track. With 5 angles and a fraction of 0.6, x is
        // 2.4: the target lies 40% of the way from angles[2] to angles[3], and nextKey is 3. At
        // fraction 1 the min keeps i at 3, so i + 1 is still a valid index.
        const double x = double(n - 1) * *f;
        const std::size_t i = std::min(n - 2, std::size_t(x));
        target = armTurn(angles[i] + (x - double(i)) * (angles[i + 1] - angles[i]), drawn);
        mayCreep = true;
        nextKey = i + 1;
    } else if (!playing && arm.layer.rest) {
        target = armTurn(*arm.layer.rest, drawn);
    } else if (!arm.layer.angles && !arm.layer.rest) {
        return;
    }
    const double now = layers::MediaClock::now();
    const auto shownTurn = arm.body->presentationValue(turnPath, now);
    const double current = shownTurn && !shownTurn->empty() && std::isfinite((*shownTurn)[0]) ? (*shownTurn)[0] : target;

    bool continues = false, big = false;
    if (animated) {
        const BasicAnimation* glide = arm.body->animation(glideKey);
        // A long glide already heading within a degree of this target is left to run instead of
        // starting over. armGoal still holds the previous call's target here, so it must be
        // compared before it is overwritten below.
        continues = armGoal && std::abs(*armGoal - target) < degree && glide && glide->kind == layers::AnimationKind::keyframe;
        big = !continues && !reduceMotion && std::abs(target - current) > 3 * degree;
    }
    armGoal = target;

    std::optional<BasicAnimation> creep;
    // The test for a fraction below 1 also keeps the division by 1 - *f away from zero.
    // reduceMotion does not stop the creep.
    if (playing && visible_ && mayCreep && clock && *f < 1) {
        std::vector<std::vector<double>> values{{target}};
        std::vector<double> keyTimes{0};
        for (std::size_t k = nextKey; k < n; ++k) {
            values.push_back({armTurn(angles[k], drawn)});
            // Rescales track fractions to the part still to play. With 5 angles and a fraction of
            // 0.6, key 3 falls at (0.75 - 0.6) / 0.4 = 0.375 and key 4 at 1; a 200 s track makes
            // the creep last 80 s.
            keyTimes.push_back(k == n - 1 ? 1.0 : (double(k) / double(n - 1) - *f) / (1 - *f));
        }
        creep = BasicAnimation::keyframes(turnPath, values, keyTimes);
        creep->beginTime = now;
        creep->duration = (1 - *f) * clock->duration;
        creep->fillMode = layers::FillMode::forwards;
        creep->removedOnCompletion = false;
        creep->preferredFrameRateRange = creepRate;
    }
    std::optional<BasicAnimation> glide;
    if (big) {
        // Waits at the old angle for the first fifth, travels, waits at the new one: the lift raises
        // and lowers the arm meanwhile.
        glide = BasicAnimation::keyframes(turnPath, {{current - target}, {current - target}, {0}, {0}}, {0, 0.2, 0.8, 1},
                                          {TimingFunction::linear(), TimingFunction::easeInOut(), TimingFunction::linear()});
        glide->duration = 1.3;
    } else if (animated && !reduceMotion && !continues && std::abs(target - current) > 0.0001) {
        glide = turnAnimation(current - target, 0, now, 0.4, TimingFunction::easeInOut(), quickMove);
    }
    if (glide) {
        // The glide is an offset that shrinks to 0 on top of the set angle and the creep, so the
        // arm can travel and follow the track at once. From 0.1 to 0.3 it starts at -0.2.
        glide->additive = true;
        glide->beginTime = now;
        glide->preferredFrameRateRange = quickMove;
    }
    {
        layers::ScopedTransaction transaction;
        layers::Transaction::setDisableActions(true);
        // All three get the same turn, so the arm and its two shadow layers stay lined up.
        for (const LayerPtr& l : {arm.body, arm.down, arm.up}) {
            l->removeAnimation(creepKey);
            if (!continues) l->removeAnimation(glideKey);
            l->setValue(turnPath, {target});
            if (creep) l->addAnimation(*creep, creepKey);
            if (glide) l->addAnimation(*glide, glideKey);
        }
    }
    // The lift gets the long glide's 1.3 s so that their phases match. A glide that continues
    // keeps the lift it started with; in the other cases a running lift is cancelled.
    if (big) {
        lift(1.3, true);
    } else if (!continues) {
        lift(0, false);
    }
    if (view_) view_->layersChanged();
}

void FullScreenDeck::lift(double duration, bool animated)
{
    if (!shown || !shown->arm) return;
    const Arm& arm = *shown->arm;
    const double s = double(float(arm.layer.opacity.value_or(0.42)));
    layers::ScopedTransaction transaction;
    layers::Transaction::setDisableActions(true);
    for (const LayerPtr& l : {arm.up, arm.down, arm.box}) l->removeAnimation(liftKey);
    if (animated) {
        const double h = arm.layer.scale.value_or(1.0);
        const double now = layers::MediaClock::now();
        // Reaches the peak at a fifth of the duration, holds it to four fifths, then goes to the
        // end value. For 1.3 s that is 0.26 s and 1.04 s, the span in which the long glide
        // travels.
        auto liftOf = [&](const LayerPtr& layer, const QString& path, double peak, double end) {
            const auto shownValue = layer->presentationValue(path, now);
            const double from = shownValue && !shownValue->empty() ? (*shownValue)[0] : end;
            auto a = BasicAnimation::keyframes(path, {{from}, {peak}, {peak}, {end}}, {0, 0.2, 0.8, 1},
                                               {TimingFunction::easeInOut(), TimingFunction::easeInOut(), TimingFunction::easeInOut()});
            a.beginTime = now;
            a.duration = duration;
            layer->addAnimation(a, liftKey);
        };
        liftOf(arm.up, QStringLiteral("opacity"), s, 0);
        liftOf(arm.down, QStringLiteral("opacity"), 0, s);
        liftOf(arm.box, QStringLiteral("transform.scale"), h, 1);
    }
    // The lowered state is set whether or not a lift runs, so it is what remains when the
    // animations are over.
    arm.down->setOpacity(s);
    arm.up->setOpacity(0);
    arm.box->setTransform(QMatrix4x4());
    if (view_) view_->layersChanged();
}

// --- Drift, needles, slides, poses ------------------------------------------------------------

void FullScreenDeck::updateDrift()
{
    if (!shown) return;
    // Comes before the early returns below because the needles keep their own flag, swinging.
    swing(playing && visible_ && !reduceMotion, shown->needles);
    bool resume = false;
    // driftPhase adds up the seconds spent drifting, without the pauses. After 10 s of drift, a 3
    // s pause and 5 s more it is 15, and the next resume starts the loops there.
    if (playing && visible_) {
        const bool wanted = !reduceMotion;
        if (drifting == wanted) return;
        drifting = wanted;
        const double now = layers::MediaClock::now();
        if (wanted) {
            driftFrom = now;
            resume = true;
        } else {
            driftPhase += now - driftFrom;
        }
    } else {
        if (!drifting) return;
        drifting = false;
        driftPhase += layers::MediaClock::now() - driftFrom;
    }
    const double now = layers::MediaClock::now();
    layers::ScopedTransaction transaction;
    layers::Transaction::setDisableActions(true);
    for (const Loop& loop : shown->loops) {
        if (resume) {
            // Continues from the phase the loop had when it paused.
            BasicAnimation a = loop.animation;
            a.beginTime = now;
            a.timeOffset = driftPhase;
            loop.layer->addAnimation(a, loop.key);
        } else {
            // Copies the value on screen into the layer before the animation goes, so the loop
            // freezes in place. loop.key is both the property path and the animation's key.
            if (const auto seen = loop.layer->presentationValue(loop.key, now)) loop.layer->setValue(loop.key, *seen);
            loop.layer->removeAnimation(loop.key);
        }
    }
    if (view_) view_->layersChanged();
}

void FullScreenDeck::swing(bool on, const std::vector<Needle>& needles)
{
    // With no needles the flag is left alone, so needles passed in later still start on the next
    // call.
    if (on == swinging || needles.empty()) return;
    swinging = on;
    const double now = layers::MediaClock::now();
    layers::ScopedTransaction transaction;
    layers::Transaction::setDisableActions(true);
    for (const Needle& needle : needles) {
        std::vector<std::vector<double>> angles;
        for (double d : needle.keys.angles) angles.push_back({d * degree});
        for (const LayerPtr& layer : needle.turning) {
            const double cur = turnShown(*layer, now);
            layer->removeAllAnimations();
            if (on && !angles.empty()) {
                auto cycle = angles;
                // Closes the cycle on its first angle so that the repeat does not jump: 10, 20
                // becomes 10, 20, 10.
                cycle.push_back(angles.front());
                auto swingAnimation = BasicAnimation::keyframes(turnPath, cycle);
                swingAnimation.beginTime = now;
                swingAnimation.duration = needle.keys.loop;
                swingAnimation.repeatsForever = true;
                swingAnimation.preferredFrameRateRange = spinRate;
                layer->addAnimation(swingAnimation, QStringLiteral("swing"));
                // Eases from where the needle was seen into its cycle.
                BasicAnimation rise = turnAnimation(cur - angles.front()[0], 0, now, 1.5, TimingFunction::easeOut(), spinRate);
                // Added to the cycle as an offset from its first angle, which fades to 0 in 1.5 s.
                rise.additive = true;
                layer->addAnimation(rise, QStringLiteral("rise"));
            } else if (!reduceMotion && visible_ && std::abs(cur) > 0.0001) {
                auto fall = BasicAnimation::spring(turnPath, {cur}, {0}, 169, 20.8);
                fall.beginTime = now;
                fall.preferredFrameRateRange = quickMove;
                layer->addAnimation(fall, QStringLiteral("fall"));
            }
            layer->setValue(turnPath, {0});
        }
    }
    if (view_) view_->layersChanged();
}

void FullScreenDeck::updateSlides()
{
    const auto f = fractionPlayed();
    if (!shown || shown->slides.empty() || !f || !clock) return;
    const double now = layers::MediaClock::now();
    layers::ScopedTransaction transaction;
    layers::Transaction::setDisableActions(true);
    for (const SlideTrack& s : shown->slides) {
        // Past the end of the slide p stays at until: a slide ending at 0.6 seen at 0.7 gets its
        // last value and no animation.
        const double p = std::min(s.slide.until, std::max(s.slide.from, *f));
        s.layer->removeAnimation(slideKey);
        s.layer->setValue(s.key, s.value(p));
        if (playing && visible_ && s.slide.until > p) {
            // Sampled once for the rest of the slide rather than worked out every frame.
            std::vector<std::vector<double>> values;
            // 25 evenly spaced samples, both ends included. From 0.36 to 0.6 the step is 0.01.
            for (int i = 0; i <= 24; ++i) values.push_back(s.value(p + i * (s.slide.until - p) / 24));
            auto a = BasicAnimation::keyframes(s.key, values);
            a.beginTime = now;
            a.duration = (s.slide.until - p) * clock->duration;
            a.fillMode = layers::FillMode::forwards;
            // The layer's set value is the one for p, so without this hold it would jump back when
            // the slide ends.
            a.removedOnCompletion = false;
            a.preferredFrameRateRange = slideRate;
            s.layer->addAnimation(a, slideKey);
        }
    }
    if (view_) view_->layersChanged();
}

void FullScreenDeck::applyPoses(bool animated)
{
    if (!shown) return;
    for (const Pose& pose : shown->poses) {
        // One transaction per pose, because each has its own duration. The duration and timing
        // must be in place before setValue, which starts the move.
        layers::ScopedTransaction transaction;
        double d = playing ? pose.playDuration : pose.pauseDuration;
        if (reduceMotion && pose.halveOnReduceMotion) d /= 2;
        // Under reduceMotion a pose marked as moving jumps to its value, while the others still
        // ease, in half the time if they ask for it.
        if (!animated || d <= 0 || (reduceMotion && pose.moves)) {
            layers::Transaction::setDisableActions(true);
        } else {
            layers::Transaction::setAnimationDuration(d);
            layers::Transaction::setAnimationTimingFunction(poseTiming);
        }
        pose.layer->setValue(pose.key, playing ? pose.playing : pose.paused);
    }
    if (view_) view_->layersChanged();
}
