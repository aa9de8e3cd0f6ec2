/*
 * Drives the state machine behind the desktop items preview and checks the geometry and window
 * filter that go with it. An event passed to send changes the state and returns an effect, such as
 * asking for permission or capturing, which is left to the caller to carry out and answer with
 * another event. Answers can therefore arrive after the state has moved on, and the table covers
 * such late ones.
 */
#include "Display/DesktopItemsPreview.h"

#include <gtest/gtest.h>

#include <cmath>

using State = DesktopItemsPreview::State;
using Effect = DesktopItemsPreview::Effect;
using P = DesktopItemsPreview;

namespace {

// Places a model straight into a state without sending the events that normally lead there.
DesktopItemsPreview in(State state, bool asked = true)
{
    DesktopItemsPreview model(asked);
    model.state = state;
    return model;
}

}  // namespace

// Opening does not ask for permission by itself; the request comes as the effect of confirming the
// explanation. `asked` is already true while the answer is still pending, and a refusal then ends
// in denied.
TEST(DesktopItemsPreview, FirstVisitAsksAfterTheExplanation)
{
    DesktopItemsPreview model(false);
    EXPECT_EQ(model.send(P::Opened{false}), Effect::none);
    EXPECT_EQ(model.state, State::needsPermission);
    EXPECT_EQ(model.send(P::ConfirmedExplanation{}), Effect::requestPermission);
    EXPECT_EQ(model.state, State::waiting);
    EXPECT_TRUE(model.asked);
    EXPECT_EQ(model.send(P::PermissionRequested{false, false}), Effect::none);
    EXPECT_EQ(model.state, State::denied);
}

// An answer counts in the state that waits for it: a capture arriving after the preview was turned
// off leaves it off, and a grant does not move denied. A failed capture while ready keeps ready,
// but while waiting it gives failed. A positive recheck captures again, staying ready if it was
// ready and going from failed to waiting.
TEST(DesktopItemsPreview, Transitions)
{
    struct Case {
        State from;
        P::Event event;
        State to;
        Effect effect;
    };
    const std::vector<Case> cases{
        {State::denied, P::TurnedOn{true}, State::waiting, Effect::capture},
        {State::off, P::TurnedOn{false}, State::denied, Effect::none},
        {State::ready, P::ConfirmedExplanation{}, State::ready, Effect::none},
        {State::off, P::ConfirmedExplanation{}, State::off, Effect::none},
        {State::waiting, P::PermissionRequested{true, true}, State::waiting, Effect::capture},
        {State::waiting, P::PermissionRequested{true, false}, State::waiting, Effect::none},
        {State::denied, P::PermissionRequested{true, true}, State::denied, Effect::none},
        {State::off, P::Captured{}, State::off, Effect::none},
        {State::waiting, P::Captured{}, State::ready, Effect::none},
        {State::ready, P::Captured{}, State::ready, Effect::none},
        {State::ready, P::CaptureFailed{}, State::ready, Effect::none},
        {State::waiting, P::CaptureFailed{}, State::failed, Effect::none},
        {State::ready, P::Rechecked{true}, State::ready, Effect::capture},
        {State::failed, P::Rechecked{true}, State::waiting, Effect::capture},
        {State::off, P::Rechecked{true}, State::off, Effect::none},
        {State::ready, P::Rechecked{false}, State::denied, Effect::none},
        {State::ready, P::TurnedOff{}, State::off, Effect::none},
        {State::waiting, P::Closed{}, State::off, Effect::none},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A fresh model for each row keeps one transition from affecting the next. A failure
        // prints the row's index, counted from zero.
        auto model = in(cases[i].from);
        EXPECT_EQ(model.send(cases[i].event), cases[i].effect) << i;
        EXPECT_EQ(model.state, cases[i].to) << i;
    }
}

// Finder windows count at exactly the icon level, while the widget hosts count above it and not on
// it. Another program's window is refused even at the icon level, and so is a window with no
// bundle id.
TEST(DesktopItemsPreview, DesktopItemWindows)
{
    const int level = P::desktopIconLevel();
    EXPECT_TRUE(P::includesWindow(QString("com.apple.finder"), level));
    EXPECT_FALSE(P::includesWindow(QString("com.apple.finder"), level + 1));
    EXPECT_TRUE(P::includesWindow(QString("com.apple.WidgetKit.WidgetHost"), level + 2));
    EXPECT_TRUE(P::includesWindow(QString("com.apple.notificationcenterui"), level + 1));
    EXPECT_FALSE(P::includesWindow(QString("com.apple.WidgetKit.WidgetHost"), level));
    EXPECT_FALSE(P::includesWindow(QString("org.example.app"), level));
    EXPECT_FALSE(P::includesWindow(std::nullopt, level));
}

TEST(DesktopItemsPreview, Geometry)
{
    // The picture is fitted whole and centred: the scale is min(960/1920, 600/1080) = 0.5, giving
    // 960 x 540 with 30 left above. The insets are in source pixels, so 40 and 80 shrink to 20 off
    // the top and 40 off the bottom, leaving 480.
    const auto g = DesktopItemsGeometry::make(QSizeF(1920, 1080), QRectF(0, 0, 960, 600), {40, 0, 80, 0});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->imageRect, QRectF(0, 30, 960, 540));
    EXPECT_EQ(g->usableRect, QRectF(0, 50, 960, 480));

    // Here the scale is 0.2. The fourth inset is the left one: 10 becomes 2 and moves the edge
    // from 200 to 202. The bottom inset of 2000 becomes 400, more than the 200 available, and the
    // height stops at 0 instead of going negative.
    const auto offset = DesktopItemsGeometry::make(QSizeF(1000, 1000), QRectF(100, 50, 400, 200), {0, 0, 2000, 10});
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->imageRect, QRectF(200, 50, 200, 200));
    EXPECT_EQ(offset->usableRect, QRectF(202, 50, 198, 0));

    // An empty picture size or a rectangle with an infinite or NaN number gives no geometry at
    // all.
    EXPECT_FALSE(DesktopItemsGeometry::make(QSizeF(0, 1080), QRectF(0, 0, 960, 600), {}));
    EXPECT_FALSE(DesktopItemsGeometry::make(QSizeF(1920, 1080), QRectF(0, 0, 960, INFINITY), {}));
    EXPECT_FALSE(DesktopItemsGeometry::make(QSizeF(1920, 1080), QRectF(NAN, 0, 960, 600), {}));
}
