// Motion in a window: changes made inside withAnimation, or under a view's own animation, move
// frame by frame on the media clock and leave the window idle when they arrive.

#include "HostTestSupport.h"

#include <Views.h>

#include <MediaClock.h>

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
    std::shared_ptr<std::optional<StateRef<State>>> ref;
    bool fades = false;
    bool ownAnimation = false;
    View body(const StateRef<State>& state, const Environment&) const
    {
        *ref = state;
        View square = Rectangle().fill(Color::rgb(1, 0, 0)).frame(20, 20);
        square = fades ? square.opacity(state->moved ? 0 : 1) : square.offset(state->moved ? 160 : 0, 0);
        if (ownAnimation) square = square.animation(Animation::linear(1), state->moved);
        return ZStack(Alignment::leading(), {Rectangle().fill(Color::white()).frame(200, 40), square});
    }
};

int activeTimers(QObject& host)
{
    int n = 0;
    for (QTimer* t : host.findChildren<QTimer*>()) n += t->isActive();
    return n;
}

// How red the window shows at `p` (points): 0 white, 255 pure red.
int redness(views::WindowHost& host, QPointF p)
{
    const QImage& image = host.live().image();
    const double s = image.devicePixelRatio();
    const QColor c = image.pixelColor(int(p.x() * s), int(p.y() * s));
    return 255 - c.green();
}

}  // namespace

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
        layers::ScopedMediaClock clock([&] { return now; });
        auto ref = std::make_shared<std::optional<StateRef<MovingSquare::State>>>();
        auto host = hosttest::shown(View(MovingSquare{ref, c.fades, c.ownAnimation}), {200, 40});
        const QPointF start(10, 20), middle(90, 20), end(170, 20);
        ASSERT_EQ(redness(*host, start), 255);
        EXPECT_EQ(activeTimers(*host), 0) << "nothing moves yet";

        if (c.ownAnimation) (*ref)->set(&MovingSquare::State::moved, true);
        else withAnimation(Animation::linear(1), [&] { (*ref)->set(&MovingSquare::State::moved, true); });
        host->updateNow();
        EXPECT_EQ(redness(*host, start), 255) << "the change starts where things stood";
        EXPECT_TRUE(host->live().isAnimating());
        EXPECT_EQ(activeTimers(*host), 1) << "frames are asked for while it moves";

        now = 100.5;
        EXPECT_TRUE(host->drawDueFrame());
        if (c.fades) {
            EXPECT_GT(redness(*host, start), 60);
            EXPECT_LT(redness(*host, start), 200) << "half way, half faded";
        } else {
            EXPECT_EQ(redness(*host, middle), 255) << "half way along";
            EXPECT_EQ(redness(*host, start), 0);
            EXPECT_EQ(redness(*host, end), 0);
        }

        now = 101.2;
        EXPECT_TRUE(host->drawDueFrame());
        EXPECT_EQ(redness(*host, start), 0);
        EXPECT_EQ(redness(*host, end), c.fades ? 0 : 255);
        EXPECT_FALSE(host->live().isAnimating());
        EXPECT_EQ(activeTimers(*host), 0) << "arrived: no timer left running";
        EXPECT_FALSE(host->drawDueFrame());
    }
}

TEST(WindowAnimation, AChangeOutsideAnyAnimationJumps)
{
    double now = 100;
    layers::ScopedMediaClock clock([&] { return now; });
    auto ref = std::make_shared<std::optional<StateRef<MovingSquare::State>>>();
    auto host = hosttest::shown(View(MovingSquare{ref}), {200, 40});
    (*ref)->set(&MovingSquare::State::moved, true);
    host->updateNow();
    EXPECT_EQ(redness(*host, {170, 20}), 255);
    EXPECT_FALSE(host->live().isAnimating());
    EXPECT_EQ(activeTimers(*host), 0);
}
