// Motion in a window: changes made inside withAnimation, or under a view's own animation, move
// frame by frame on the media clock and leave the window idle when they arrive.

#include "HostTestSupport.h"

#include <Views.h>

#include <MediaClock.h>
#include <UserDefaults.h>

#include <QTimer>

#include <gtest/gtest.h>

using namespace views;

namespace {

// A red square at the left of a white strip that slides right, or fades out, when its state flips.
struct MovingSquare {
    struct State {
        bool moved = false;
        bool operator==(const State&) const = default;
    };
    // The test makes this holder empty and keeps a copy; body fills it, so the test can set the
    // state from outside the view. It holds nothing until body has run, so the tests show the host
    // before they use it.
    std::shared_ptr<std::optional<StateRef<State>>> ref;
    bool fades = false;
    bool ownAnimation = false;
    View body(const StateRef<State>& state, const Environment&) const
    {
        *ref = state;
        View square = Rectangle().fill(Color::rgb(1, 0, 0)).frame(20, 20);
        // Either way the square is 20 wide: sliding takes it from x 0–20 to x 160–180, so its
        // centre goes from 10 to 170 and passes 90 half way. Fading leaves it where it is.
        square = fades ? square.opacity(state->moved ? 0 : 1) : square.offset(state->moved ? 160 : 0, 0);
        // Tied to `moved`, so the test can flip the state with a plain set and still get motion.
        if (ownAnimation) square = square.animation(Animation::linear(1), state->moved);
        return ZStack(Alignment::leading(), {Rectangle().fill(Color::white()).frame(200, 40), square});
    }
};

// Counts the running timers among all the host's descendants; a stopped timer that still exists
// adds 0.
int activeTimers(QObject& host)
{
    int n = 0;
    for (QTimer* t : host.findChildren<QTimer*>()) n += t->isActive();
    return n;
}

// How red the window shows at `p` (points): 0 white, 255 pure red.
int redness(views::WindowHost& host, QPointF p)
{
    // Reads the picture the host holds and asks for no new one, so a test calls updateNow or
    // drawDueFrame first. Points become pixels by the image's own ratio: at 1.5, point 10 is pixel
    // 15.
    const QImage& image = host.live().image();
    const double s = image.devicePixelRatio();
    const QColor c = image.pixelColor(int(p.x() * s), int(p.y() * s));
    // Red is 255 in both white and pure red, so green tells them apart: 255 gives 0, 0 gives 255,
    // and an even blend gives about 128.
    return 255 - c.green();
}

}  // namespace

// Each case runs the same one-second linear change and looks at three moments: as it starts, half
// way, and after its end. The test moves the clock by hand, so no real time has to pass.
TEST(WindowAnimation, StateChangesMoveFrameByFrameOnTheMediaClockAndThenTheWindowIdles)
{
    const struct {
        const char* name;
        bool fades;
        bool ownAnimation;  // the view's own animation(_:value:) rather than withAnimation
    } cases[] = {
        {"slide inside withAnimation", false, false},
        {"fade inside withAnimation", true, false},
        {"slide under the view's animation", false, true},
        {"fade under the view's animation", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double now = 100;
        // The clock reads `now` by reference, so assigning to it is what moves time. Declared
        // before the host, it outlives the host, which is destroyed first.
        layers::ScopedMediaClock clock([&] { return now; });
        auto ref = std::make_shared<std::optional<StateRef<MovingSquare::State>>>();
        auto host = hosttest::shown(View(MovingSquare{ref, c.fades, c.ownAnimation}), {200, 40});
        // The square's centre at the start, half way and at the end of a slide.
        const QPointF start(10, 20), middle(90, 20), end(170, 20);
        ASSERT_EQ(redness(*host, start), 255);
        EXPECT_EQ(activeTimers(*host), 0) << "nothing moves yet";

        // Both branches set the same state; the first relies on the view's own animation, the
        // second on the animation around the set.
        if (c.ownAnimation) (*ref)->set(&MovingSquare::State::moved, true);
        else withAnimation(Animation::linear(1), [&] { (*ref)->set(&MovingSquare::State::moved, true); });
        // The clock still stands at 100, so the animation begins at fraction 0 and must draw the
        // old state, not the new one.
        host->updateNow();
        EXPECT_EQ(redness(*host, start), 255) << "the change starts where things stood";
        EXPECT_TRUE(host->live().isAnimating());
        EXPECT_EQ(activeTimers(*host), 1) << "frames are asked for while it moves";

        // Half of the one second: a slide has gone 80 of its 160 points and covers x 80–100; a
        // fade leaves about 128 of 255, well inside the wide bounds below.
        now = 100.5;
        EXPECT_TRUE(host->drawDueFrame());
        if (c.fades) {
            EXPECT_GT(redness(*host, start), 60);
            EXPECT_LT(redness(*host, start), 200) << "half way, half faded";
        } else {
            EXPECT_EQ(redness(*host, middle), 255) << "half way along";
            // White again at the start shows that the place the square left was repainted.
            EXPECT_EQ(redness(*host, start), 0);
            EXPECT_EQ(redness(*host, end), 0);
        }

        // Later than the end at 101, as a late frame would be: it must land on the end state and
        // not run past it.
        now = 101.2;
        EXPECT_TRUE(host->drawDueFrame());
        EXPECT_EQ(redness(*host, start), 0);
        // A faded square was never at the far end, so that point stays white.
        EXPECT_EQ(redness(*host, end), c.fades ? 0 : 255);
        EXPECT_FALSE(host->live().isAnimating());
        EXPECT_EQ(activeTimers(*host), 0) << "arrived: no timer left running";
        // The frame before was the last one owed; asking again has nothing to draw.
        EXPECT_FALSE(host->drawDueFrame());
    }
}

// The clock stays at 100 throughout, so a change that was animated by mistake would still show the
// square at its start.
TEST(WindowAnimation, AChangeOutsideAnyAnimationJumps)
{
    double now = 100;
    layers::ScopedMediaClock clock([&] { return now; });
    auto ref = std::make_shared<std::optional<StateRef<MovingSquare::State>>>();
    // Both flags stay false: the square slides and has no animation of its own.
    auto host = hosttest::shown(View(MovingSquare{ref}), {200, 40});
    (*ref)->set(&MovingSquare::State::moved, true);
    host->updateNow();
    EXPECT_EQ(redness(*host, {170, 20}), 255);
    EXPECT_FALSE(host->live().isAnimating());
    EXPECT_EQ(activeTimers(*host), 0);
}

namespace {

// A red square at the left of a white strip, there only while its state says so, coming and
// going with a transition.
struct ComingSquare {
    struct State {
        bool shown = false;
        bool operator==(const State&) const = default;
    };
    std::shared_ptr<std::optional<StateRef<State>>> ref;
    AnyTransition transition = AnyTransition::opacity();
    View body(const StateRef<State>& state, const Environment&) const
    {
        *ref = state;
        std::vector<View> layers{Rectangle().fill(Color::white()).frame(200, 40)};
        // The square is absent from the tree while hidden, not merely transparent, so showing and
        // hiding it are an insertion and a removal, which is what a transition acts on. It covers
        // x 0–40.
        if (state->shown) layers.push_back(Rectangle().fill(Color::rgb(1, 0, 0)).frame(40, 40).transition(transition));
        return ZStack(Alignment::leading(), layers);
    }
};

}  // namespace

// The ranges in the table are for the half-way moment. An exact pair such as {0, 0} allows one
// value; {60, 200} takes in any plausible half fade.
TEST(WindowAnimation, AViewComesAndGoesAlongItsTransitionOnlyWhenTheChangeIsAnimated)
{
    const struct {
        const char* name;
        AnyTransition transition;
        bool animated;
        // Redness inside the square's place and 40 points to the right: half way in, half way out.
        int inCentre[2], inRight[2], outCentre[2], outRight[2];
    } cases[] = {
        {"fade", AnyTransition::opacity(), true, {60, 200}, {0, 0}, {60, 200}, {0, 0}},
        {"move in from and out to the trailing edge", AnyTransition::move(Edges::trailing), true, {0, 0}, {255, 255}, {0, 0}, {255, 255}},
        {"in from the right, out by fading", AnyTransition::asymmetric(AnyTransition::offset(40, 0), AnyTransition::opacity()), true,
         {0, 0}, {255, 255}, {60, 200}, {0, 0}},
        {"scale from nothing combined with a fade", AnyTransition::scale().combined(AnyTransition::opacity()), true, {60, 200}, {0, 0}, {60, 200}, {0, 0}},
        {"unanimated changes jump", AnyTransition::opacity(), false, {255, 255}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double now = 100;
        layers::ScopedMediaClock clock([&] { return now; });
        auto ref = std::make_shared<std::optional<StateRef<ComingSquare::State>>>();
        auto host = hosttest::shown(View(ComingSquare{ref, c.transition}), {200, 40});
        // Chosen to tell the transitions apart. Half way through a 40-point move the square covers
        // x 20–60, so 12 is white and 52 is red; at half scale about its centre it covers x 10–30,
        // so 12 is still inside and 52 is not.
        const QPointF centre(12, 20), right(52, 20);
        ASSERT_EQ(redness(*host, centre), 0);

        auto within = [&](int value, const int (&range)[2], const char* what) {
            EXPECT_GE(value, range[0]) << what;
            EXPECT_LE(value, range[1]) << what;
        };
        // Shows or hides the square, looks half way through the change and at its end.
        auto flip = [&](bool shown, const int (&halfCentre)[2], const int (&halfRight)[2]) {
            SCOPED_TRACE(shown ? "coming" : "leaving");
            // 0 when coming and 255 when leaving: a removed view must still be drawn in full as
            // its way out begins.
            const int before = redness(*host, centre);
            if (c.animated) withAnimation(Animation::linear(1), [&] { (*ref)->set(&ComingSquare::State::shown, shown); });
            else (*ref)->set(&ComingSquare::State::shown, shown);
            host->updateNow();
            if (c.animated) {
                EXPECT_EQ(redness(*host, centre), before) << "the change starts from what was shown";
                EXPECT_TRUE(host->live().isAnimating());
                // Half of the one-second animation. Unanimated changes skip this, so the checks
                // below see them straight after the update, where they must already be finished.
                now += 0.5;
                EXPECT_TRUE(host->drawDueFrame());
            }
            within(redness(*host, centre), halfCentre, "at its place");
            within(redness(*host, right), halfRight, "to its right");
            // Brings an animated change to 1.5 seconds, past its end.
            now += 1;
            // The result is not checked, since an unanimated change has no frame due here.
            host->drawDueFrame();
            EXPECT_EQ(redness(*host, centre), shown ? 255 : 0);
            EXPECT_EQ(redness(*host, right), 0);
            EXPECT_FALSE(host->live().isAnimating());
        };
        // The order matters: leaving starts from the square that coming left in place.
        flip(true, c.inCentre, c.inRight);
        flip(false, c.outCentre, c.outRight);
        EXPECT_EQ(activeTimers(*host), 0) << "nothing left moving";
    }
}

TEST(WindowAnimation, AViewBroughtBackWhileLeavingTurnsRoundWithoutADoubleImage)
{
    double now = 100;
    layers::ScopedMediaClock clock([&] { return now; });
    auto ref = std::make_shared<std::optional<StateRef<ComingSquare::State>>>();
    auto host = hosttest::shown(View(ComingSquare{ref, AnyTransition::opacity()}), {200, 40});
    (*ref)->set(&ComingSquare::State::shown, true);
    // Shown without animation, so the square is fully there before the leaving starts.
    host->updateNow();
    ASSERT_EQ(redness(*host, {20, 20}), 255);

    withAnimation(Animation::linear(1), [&] { (*ref)->set(&ComingSquare::State::shown, false); });
    host->updateNow();
    now = 100.5;
    host->drawDueFrame();
    const int halfGone = redness(*host, {20, 20});
    // Turned round at 100.5, with the leaving only half done.
    withAnimation(Animation::linear(1), [&] { (*ref)->set(&ComingSquare::State::shown, true); });
    host->updateNow();
    // Drawing the leaving square and the returning one together, each at half opacity, would cover
    // three quarters of the white and give about 191 instead of 128, far outside the tolerance of
    // 12.
    EXPECT_NEAR(redness(*host, {20, 20}), halfGone, 12) << "comes back from where it stood, drawn once";
    // 1.1 seconds after the turn at 100.5, so the second animation is over.
    now = 101.6;
    host->drawDueFrame();
    EXPECT_EQ(redness(*host, {20, 20}), 255);
    EXPECT_FALSE(host->live().isAnimating());
}

TEST(WindowAnimation, SpringsOvershootByTheirDampingAndLastUntilTheyStayWithinATenthOfAPercent)
{
    // For a stiffness of 169 and unit mass, critical damping is 2·√169 = 26; 20.8 is 0.8 of that
    // and so overshoots. The last case is critically damped too, and passes its end only because
    // of its starting speed.
    const struct {
        const char* name;
        Animation spring;
        bool overshoots;
    } cases[] = {
        {"response 0.35, damping 0.82", Animation::spring(0.35, 0.82), true},
        {"response 0.25, damping 0.8", Animation::spring(0.25, 0.8), true},
        {"bouncy: damping 0.3", Animation::spring(0.5, 0.3), true},
        {"critically damped", Animation::spring(0.5, 1), false},
        {"overdamped", Animation::spring(0.5, 2), false},
        {"stiffness 169, damping 20.8", Animation::interpolatingSpring(169, 20.8), true},
        {"critically damped but thrown toward its end", Animation::interpolatingSpring(169, 26, 1, 30), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Animation& a = c.spring;
        ASSERT_TRUE(a.isSpring());
        EXPECT_EQ(a.fraction(0), 0);
        // The last moment it stands 0.1 % or more away from its end, sampled finely.
        double lastAway = 0, peak = 0;
        // Ten seconds in steps of half a millisecond; a spring that settled later than that would
        // be measured wrongly.
        for (double t = 0; t < 10; t += 0.0005) {
            const double f = a.fraction(t);
            peak = std::max(peak, f);
            // Overwritten at each such moment, so a bouncing spring that comes near its end and
            // swings away again counts up to its last swing.
            if (std::abs(1 - f) >= 0.001) lastAway = t;
        }
        // Compares two yes-or-no answers, so a missing overshoot fails as well as an unwanted one.
        // Passing the end by less than 0.1 % does not count.
        EXPECT_EQ(peak > 1.001, c.overshoots) << "peak " << peak;
        EXPECT_GE(a.duration(), lastAway) << "it may not end while still away";
        // With a last moment at 1 second, the duration may be at most 1.37.
        EXPECT_LE(a.duration(), lastAway * 1.35 + 0.02) << "nor linger long after it came to rest";
        // Exactly 1, although the curve itself may still be up to 0.1 % away then: the end must be
        // reached, not approached.
        EXPECT_EQ(a.fraction(a.duration()), 1);
        EXPECT_TRUE(a.isFinished(a.duration()));
        EXPECT_FALSE(a.isFinished(a.duration() * 0.5));
    }
    EXPECT_NEAR(Animation::spring(0.5, 1).duration(), Animation::spring(1, 1).duration() / 2, 1e-9) << "the response scales time";
}

TEST(WindowAnimation, WindowsReadTheReduceMotionSettingUnlessTheirOwnerSetsIt)
{
    struct Reader {
        View body(const Environment& env) const
        {
            // Red stands for reduced motion, so the setting can be read off a pixel.
            return Rectangle().fill(env[accessibilityReduceMotion] ? Color::rgb(1, 0, 0) : Color::white()).frame(40, 40);
        }
    };
    // Stored before the host is made, in settings that other tests share; it is removed again
    // below.
    ASSERT_TRUE(UserDefaults::standard().set(true, QStringLiteral("reduceMotion")));
    {
        auto host = hosttest::shown(View(Reader{}), {40, 40});
        EXPECT_EQ(redness(*host, {20, 20}), 255);
        // Replaces the value in this host alone; the stored setting is still true, so white can
        // only come from the owner's choice.
        host->setEnvironment(Environment().setting(accessibilityReduceMotion, false));
        host->updateNow();
        EXPECT_EQ(redness(*host, {20, 20}), 0) << "the owner's choice wins";
    }
    ASSERT_TRUE(UserDefaults::standard().removeObject(QStringLiteral("reduceMotion")));
    // With nothing stored and nothing set by an owner, motion is not reduced.
    auto host = hosttest::shown(View(Reader{}), {40, 40});
    EXPECT_EQ(redness(*host, {20, 20}), 0);
}
