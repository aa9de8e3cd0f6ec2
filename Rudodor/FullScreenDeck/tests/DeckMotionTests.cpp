/*
 * Checks how a deck moves the parts of a scene with the song: the tonearm, needles, drifting
 * loops, slides and poses. A test builds a small scene by hand, gives it to the deck, feeds song
 * payloads through update and then looks up the resulting animations on the layers by key. The arm
 * tests assign `shown` directly, while the others go through show. Two tests replace the media
 * clock so that they can sample a motion at exact moments, but a payload's position is still
 * stamped with wall-clock time.
 */
#include "FullScreenDeck.h"
#include "MediaClock.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <numbers>

namespace {

// Multiplies degrees to give radians: scene entries hold angles in degrees, while layers and
// animations turn in radians.
constexpr double deg = std::numbers::pi / 180;

double nowSince1970() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; }

// A song of `duration` seconds, `played` seconds in, now.
FullScreenPayload song(bool playing, double played, double duration = 100)
{
    FullScreenPayload p;
    p.isPlaying = playing;
    p.position = played;
    p.duration = duration;
    // The position belongs to this moment, so build the payload just before the update that uses
    // it. The few milliseconds in between are why the checks below allow a small tolerance.
    p.positionAt = nowSince1970();
    return p;
}

FullScreenDeck::Stack bareScene()
{
    FullScreenDeck::Stack s;
    s.layer = layers::Layer::make();
    return s;
}

// The four layers start out blank and separate, so whatever a test finds on them was put there by
// the deck.
FullScreenDeck::Stack sceneWithArm(FullScreenDeck::Layer entry)
{
    FullScreenDeck::Stack s = bareScene();
    FullScreenDeck::Arm arm{layers::Layer::make(), layers::Layer::make(), layers::Layer::make(), layers::Layer::make(), entry};
    s.arm = arm;
    return s;
}

FullScreenDeck::Layer armEntry(std::vector<double> angles, std::optional<double> rest = std::nullopt)
{
    FullScreenDeck::Layer e;
    e.name = "arm";
    // The drawn angle is the zero of the arm's turns: an arm meant to stand at 30° is turned by 30
    // - 20 = 10°.
    e.angle = 20;
    e.angles = std::move(angles);
    e.rest = rest;
    return e;
}

// Reads the value set on the layer itself, in radians, not what a running animation shows at the
// moment.
double modelTurn(const layers::Layer& l) { return l.value("transform.rotation.z").value()[0]; }

}  // namespace

// The angles are spread evenly over the song, here at 0, 50 and 100 s, with straight lines between
// them. At 25 s the arm is halfway from 20° to 30°, so 5° from the drawn angle. The creep covers
// the remaining 75 s and passes 30° after 25 of them, which gives the key time 25/75 = 1/3. From
// 50 s on, only the last angle is left ahead.
TEST(TonearmMotion, TargetAndCreepFollowTheSong)
{
    struct Case {
        double played;
        double target;                     // degrees from the drawn angle (20)
        std::vector<double> creepValues;   // degrees from the drawn angle
        std::vector<double> keyTimes;
    };
    // Angles 20, 30, 50 over a song of 100 s.
    const std::vector<Case> cases = {
        {0, 0, {0, 10, 30}, {0, 0.5, 1}},
        {25, 5, {5, 10, 30}, {0, 1.0 / 3, 1}},
        {50, 10, {10, 30}, {0, 1}},
        {75, 20, {20, 30}, {0, 1}},
        {100, 30, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        FullScreenDeck deck;
        deck.shown = sceneWithArm(armEntry({20, 30, 50}));
        // The update comes first because it gives the deck the song position from which updateArm
        // takes its target.
        deck.update(song(true, c.played));
        deck.updateArm(false);
        const auto& body = *deck.shown->arm->body;
        EXPECT_NEAR(modelTurn(body), c.target * deg, 1e-3);
        ASSERT_TRUE(deck.armGoal);
        EXPECT_NEAR(*deck.armGoal, c.target * deg, 1e-3);
        const auto* creep = body.animation("creep");
        if (c.creepValues.empty()) {
            EXPECT_FALSE(creep) << "the song is over: no creep";
            continue;
        }
        ASSERT_TRUE(creep);
        ASSERT_EQ(creep->values.size(), c.creepValues.size());
        for (std::size_t i = 0; i < c.creepValues.size(); ++i) EXPECT_NEAR(creep->values[i][0], c.creepValues[i] * deg, 1e-3);
        ASSERT_EQ(creep->keyTimes.size(), c.keyTimes.size());
        for (std::size_t i = 0; i < c.keyTimes.size(); ++i) EXPECT_NEAR(creep->keyTimes[i], c.keyTimes[i], 1e-3);
        EXPECT_NEAR(creep->duration, 100 - c.played, 0.1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(creep->preferredFrameRateRange, (layers::FrameRateRange{2, 8, 4}));
        EXPECT_TRUE(deck.shown->arm->down->animation("creep")) << "the shadows turn with the arm";
    }
}

TEST(TonearmMotion, GlidesSmallOrBigWithALiftAndRestsWhenPaused)
{
    FullScreenDeck deck;
    // A rest angle of 0° lies 20° before the drawn angle, so the resting arm has a turn of -20°.
    FullScreenDeck::Layer entry = armEntry({20, 30, 50}, 0);
    // Without an opacity of its own, the entry leaves the shadow at the deck's default, which is
    // checked below.
    entry.opacity = std::nullopt;
    entry.scale = 1.05;
    deck.shown = sceneWithArm(entry);
    deck.update(song(true, 50));
    deck.updateArm(false);
    const auto& arm = *deck.shown->arm;
    EXPECT_FLOAT_EQ(float(arm.down->opacity()), 0.42f) << "the lowered arm's shadow shows at 0.42 by default";

    // A seek by 1 % of the song moves the arm 0.3°... and 2 %, about 0.6°: small glides.
    deck.update(song(true, 52));
    const auto* small = arm.body->animation("glide");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->kind, layers::AnimationKind::basic);
    EXPECT_TRUE(small->additive);
    EXPECT_EQ(small->duration, 0.4);
    EXPECT_FALSE(arm.box->animation("lift"));

    // Pausing sends the arm 10° + to rest at 0°: a big glide with a lift as long.
    deck.update(song(false, 52));
    const auto* big = arm.body->animation("glide");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->kind, layers::AnimationKind::keyframe);
    EXPECT_EQ(big->duration, 1.3);
    EXPECT_EQ(big->keyTimes, (std::vector<double>{0, 0.2, 0.8, 1}));
    // The layer's own value is already at rest while the glide still runs; the animation only
    // covers the way there.
    EXPECT_NEAR(modelTurn(*arm.body), -20 * deg, 1e-6);
    EXPECT_FALSE(arm.body->animation("creep")) << "no creep while paused";
    const auto* lift = arm.box->animation("lift");
    ASSERT_TRUE(lift);
    EXPECT_EQ(lift->duration, 1.3);
    // The middle of the lift reaches the entry's own scale of 1.05.
    EXPECT_NEAR(lift->values[1][0], 1.05, 1e-9);
    EXPECT_TRUE(arm.up->animation("lift"));

    // The same target again during the glide leaves the glide and its lift running.
    const double begun = big->beginTime, lifted = lift->beginTime;
    // The begin times were copied out first, and the animations are looked up again afterwards,
    // because an update that replaced them would leave the old pointers dangling.
    deck.update(song(false, 52));
    ASSERT_TRUE(arm.body->animation("glide"));
    EXPECT_EQ(arm.body->animation("glide")->beginTime, begun);
    ASSERT_TRUE(arm.box->animation("lift"));
    EXPECT_EQ(arm.box->animation("lift")->beginTime, lifted);
}

// Going from 10 s to 80 s moves the target from 22° to 42°, far more than the small seek above,
// yet neither a glide nor a lift may appear. The slow creep is kept under reduce motion.
TEST(TonearmMotion, ReduceMotionJumpsButStillCreeps)
{
    FullScreenDeck deck;
    deck.shown = sceneWithArm(armEntry({20, 30, 50}));
    FullScreenPayload p = song(true, 10);
    p.reduceMotion = true;
    deck.update(p);
    // A fresh payload starts without reduce motion, so the flag has to be set again.
    p = song(true, 80);
    p.reduceMotion = true;
    deck.update(p);
    const auto& body = *deck.shown->arm->body;
    EXPECT_FALSE(body.animation("glide"));
    EXPECT_FALSE(deck.shown->arm->box->animation("lift"));
    EXPECT_TRUE(body.animation("creep"));
}

TEST(NeedlesAndDrift, NeedlesSwingThenFallWithASpring)
{
    FullScreenDeck deck;
    FullScreenDeck::Stack s = bareScene();
    auto needle = layers::Layer::make();
    s.needles.push_back({{needle}, {2, {-10, 10}}});
    // The needles are handed over while nothing plays, so the swing found below comes from the
    // update that starts the song.
    deck.show(s, std::nullopt);
    deck.update(song(true, 10));
    ASSERT_TRUE(deck.swinging);
    const auto* swing = needle->animation("swing");
    ASSERT_TRUE(swing);
    // The two angles -10 and 10 become -10, 10, -10, so a repeat starts where the last one ended
    // and the needle doesn't jump.
    EXPECT_EQ(swing->values.size(), 3u) << "the cycle closes on its first angle";
    EXPECT_NEAR(swing->values[2][0], -10 * deg, 1e-9);
    EXPECT_TRUE(needle->animation("rise"));
    // The same state again does not restart the cycle.
    const double begun = swing->beginTime;
    deck.update(song(true, 11));
    EXPECT_EQ(needle->animation("swing")->beginTime, begun);

    // Seen away from rest, a pause lets the needle fall back on a spring that settles.
    {
        layers::ScopedTransaction t;
        // With actions disabled, the value is set without an implicit animation, so the needle is
        // seen at exactly 0.3 rad. The block ends the transaction before the update, which must be
        // free to animate.
        layers::Transaction::setDisableActions(true);
        needle->removeAllAnimations();
        needle->setValue("transform.rotation.z", {0.3});
    }
    deck.update(song(false, 11));
    const auto* fall = needle->animation("fall");
    ASSERT_TRUE(fall);
    EXPECT_EQ(fall->kind, layers::AnimationKind::spring);
    // For a mass of 1, the damping ratio is 20.8 / (2 × √169) = 0.8, so the needle passes its rest
    // slightly before it settles.
    EXPECT_EQ(fall->stiffness, 169);
    EXPECT_EQ(fall->damping, 20.8);
    EXPECT_NEAR(fall->fromValue[0], 0.3, 1e-6);
    // Were the duration shorter than the settling time, the needle would jump at the end; the next
    // check bounds what is left to 0.001.
    EXPECT_NEAR(fall->duration, fall->settlingDuration(), 1e-9);
    EXPECT_LT(std::abs(fall->springDisplacement(fall->duration)), 0.001);
    EXPECT_EQ(modelTurn(*needle), 0);
}

TEST(NeedlesAndDrift, LoopsResumeFromThePhaseTheyPausedAt)
{
    double now = 100;
    // The clock reads `now` by reference, so assigning to it moves media time for the deck and its
    // layers.
    layers::ScopedMediaClock clock([&] { return now; });
    FullScreenDeck deck;
    FullScreenDeck::Stack s = bareScene();
    auto speck = layers::Layer::make();
    auto loop = layers::BasicAnimation::keyframes("position", {{0, 0}, {100, 0}, {0, 0}});
    loop.duration = 10;
    loop.repeatsForever = true;
    s.loops.push_back({speck, "position", loop});
    deck.show(s, std::nullopt);
    deck.update(song(true, 10));
    ASSERT_TRUE(deck.drifting);
    now = 102.5;
    // The loop goes out to 100 in its first 5 s, so 2.5 s in it stands at 50.
    EXPECT_NEAR(speck->presentationPosition(now).x(), 50, 1e-6);
    deck.update(song(false, 12));
    EXPECT_FALSE(speck->animation("position"));
    // The place seen on screen is written to the layer itself; without that, removing the
    // animation would snap the speck back to its old position.
    EXPECT_NEAR(speck->position().x(), 50, 1e-6) << "frozen where it was seen";
    now = 112.5;
    deck.update(song(true, 12));
    now = 113.75;
    // 2.5 s before the pause and 1.25 s after: 3.75 s into the loop.
    EXPECT_NEAR(speck->presentationPosition(now).x(), 75, 1e-6);
    // The phase is still the one stored at the pause; playing on does not change it until the next
    // stop.
    EXPECT_NEAR(deck.driftPhase, 2.5, 1e-9);
}

TEST(SlidesAndPoses, SlidesFollowTheSongAndPosesThePlayState)
{
    double now = 100;
    layers::ScopedMediaClock clock([&] { return now; });
    FullScreenDeck deck;
    FullScreenDeck::Stack s = bareScene();
    auto slid = layers::Layer::make();
    FullScreenDeck::Layer::Slide slide{0.2, 0.6, std::nullopt, std::nullopt};
    // The slide runs from 0.2 to 0.6 of the song, and the function turns that share into a
    // position: 0.2 gives x = 20 and 0.6 gives x = 60.
    s.slides.push_back({slid, "position", slide, [](double v) { return std::vector<double>{v * 100, 0}; }});
    auto lamp = layers::Layer::make();
    // The playing value comes before the paused one, and the time taken to pause before the time
    // taken to play: the lamp dims at once and comes up over 2 s.
    s.poses.push_back({lamp, "opacity", {1}, {0.25}, 0, 2, false, true});
    auto shade = layers::Layer::make();
    s.poses.push_back({shade, "position", {0, 0}, {0, 4}, 0.3, 0.3, true, false});
    deck.show(s, std::nullopt);
    EXPECT_FLOAT_EQ(float(lamp->presentationOpacity(now)), 0.25f) << "a new scene takes its poses at once";

    deck.update(song(true, 10));
    EXPECT_NEAR(slid->position().x(), 20, 1e-6) << "before `from`: placed at `from`";
    const auto* a = slid->animation("slide");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->values.size(), 25u);
    // The slide covers 0.6 - 0.2 = 0.4 of a 100 s song, so it lasts 40 s.
    EXPECT_NEAR(a->duration, 40, 0.1);
    EXPECT_NEAR(a->values.back()[0], 60, 1e-6);
    EXPECT_LT(lamp->presentationOpacity(now + 1), 0.99) << "the lamp comes up over 2 s";
    EXPECT_FLOAT_EQ(float(lamp->presentationOpacity(now + 2)), 1);

    // Pausing: no slide animation; the opacity pose at once (no pause duration), the move animated.
    now = 110;
    deck.update(song(false, 70));
    // At 70 s the song is past 0.6, so the slide stays at its end, x = 60, and does not follow the
    // song to 70.
    EXPECT_NEAR(slid->position().x(), 60, 1e-6);
    EXPECT_FALSE(slid->animation("slide"));
    EXPECT_FLOAT_EQ(float(lamp->presentationOpacity(now)), 0.25f);
    EXPECT_LT(shade->presentationPosition(now + 0.1).y(), 3.9);
    EXPECT_EQ(shade->presentationPosition(now + 0.3), QPointF(0, 4));

    // Playing under reduce motion: the move jumps, the opacity change takes half its 2 s.
    now = 120;
    FullScreenPayload p = song(true, 70);
    p.reduceMotion = true;
    deck.update(p);
    // Reduce motion drops changes of place entirely but only shortens fades: the lamp's 2 s become
    // 1 s.
    EXPECT_EQ(shade->presentationPosition(now), QPointF(0, 0));
    EXPECT_LT(lamp->presentationOpacity(now + 0.5), 0.99);
    EXPECT_FLOAT_EQ(float(lamp->presentationOpacity(now + 1)), 1);

    // No duration: slides stay where they are.
    FullScreenPayload endless;
    endless.isPlaying = true;
    // Without a duration there is no share of the song to place a slide by, so its last position
    // is kept.
    deck.update(endless);
    EXPECT_NEAR(slid->position().x(), 60, 1e-6);
}
