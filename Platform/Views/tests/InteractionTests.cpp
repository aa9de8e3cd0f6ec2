// Buttons, hit testing, accessibility data, tags, and the widget that hosts a view.

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

using namespace views;

namespace {

// The lower button covers the whole 40 × 40 stack and the upper one, centred, covers 10 to 30 on
// both axes. The point (20, 20) lies in both, while (2, 2) lies only in the lower one. Each action
// writes its own name into the captured string, so the string shows which button was chosen.
TEST(Interaction, TheTopmostButtonUnderThePointWins)
{
    QString last;
    const View stack = ZStack({Button([&] { last = "under"; }, Color::red().frame(40, 40)), Button([&] { last = "over"; }, Color::blue().frame(20, 20))});
    const ViewLayout l = ViewLayout::make(stack, {40, 40});
    l.hitTest({20, 20})->perform();
    EXPECT_EQ(last, "over");
    l.hitTest({2, 2})->perform();
    EXPECT_EQ(last, "under");
    // Given 60 × 60, the stack is centred and spans 10 to 50, so (2, 2) is outside it and the hit
    // test returns an empty optional.
    EXPECT_FALSE(ViewLayout::make(stack, {60, 60}).hitTest({2, 2}).has_value());

    // A view that does not take hits lets them through to what is under it.
    const View passThrough = ZStack({Button([&] { last = "under"; }, Color::red().frame(40, 40)), Button([&] { last = "over"; }, Color::blue().frame(20, 20)).allowsHitTesting(false)});
    ViewLayout::make(passThrough, {40, 40}).hitTest({20, 20})->perform();
    EXPECT_EQ(last, "under");
}

TEST(Interaction, ContentShapeShapesTheHitArea)
{
    // The circle has radius 20 about (20, 20). The corner point (2, 2) is about 25 points from
    // that centre, so it misses although it is inside the square frame.
    const View round = Button([] {}, Color::clear().frame(40, 40).contentShape(Circle()));
    const ViewLayout l = ViewLayout::make(round, {40, 40});
    EXPECT_TRUE(l.hitTest({20, 20}).has_value());
    EXPECT_FALSE(l.hitTest({2, 2}).has_value());
    // Without a content shape the whole frame counts, drawn or not.
    EXPECT_TRUE(ViewLayout::make(Button([] {}, Color::clear().frame(40, 40)), {40, 40}).hitTest({2, 2}).has_value());
    // Clipping cuts hits too.
    EXPECT_FALSE(ViewLayout::make(Button([] {}, Color::red()).frame(40, 40).clipShape(Circle()), {40, 40}).hitTest({2, 2}).has_value());
}

TEST(Interaction, IntentButtonsHandTheirIntentAndLabelsToTheHost)
{
    IntentDescriptor playPause{"PlayPauseIntent", {}};
    IntentDescriptor seek{"SeekIntent", QJsonObject{{"fraction", 0.25}}};
    // With no spacing the buttons span x 0 to 20 and 20 to 40, so the probes at 10 and 30 each
    // land in the middle of one.
    const View row = HStack(0.0, {Button(playPause, Color::clear().frame(20, 20)).accessibilityLabel("Play").accessibilityValue(""),
                                  Button(seek, Color::clear().frame(20, 20))});
    const ViewLayout l = ViewLayout::make(row, {40, 20});
    const auto first = l.hitTest({10, 10});
    // A fatal assertion, because the lines below dereference both the hit and its optional intent.
    ASSERT_TRUE(first && first->intent);
    EXPECT_EQ(*first->intent, playPause);
    EXPECT_EQ(first->accessibilityLabel, "Play");
    EXPECT_EQ(first->frame, QRectF(0, 0, 20, 20));
    const auto second = l.hitTest({30, 10});
    ASSERT_TRUE(second && second->intent);
    EXPECT_EQ(second->intent->parameters.value("fraction").toDouble(), 0.25);
}

TEST(Interaction, AccessibilityElementsAreDataOfTheLayout)
{
    bool forward = false;
    // Four of the six children yield an element: the title, the button, the position bar and the
    // combined row. Text marked accessibilityHidden and the row under hidden() yield none, even
    // though that row holds tagged text.
    const View face = VStack({
        Text("Song title"),
        Text("Hidden").accessibilityHidden(true),
        Button([] {}, Image::systemName("play.fill")).accessibilityLabel("Play"),
        Color::clear().frame(100, 10).accessibilityElement(AccessibilityChildBehavior::ignore).accessibilityLabel("Song position").accessibilityValue("1 of 3 minutes").accessibilityAction("Forward 5%", [&] { forward = true; }),
        HStack({Text("A"), Text("B")}).accessibilityElement(AccessibilityChildBehavior::combine),
        HStack({Text("x").tag("x"), Text("y")}).hidden(),
    });
    const auto elements = ViewLayout::make(face, {200, 200}).accessibilityElements();
    // This must stop the test on failure, since the elements are indexed below.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].label, "Song title");
    EXPECT_EQ(elements[1].label, "Play");
    EXPECT_TRUE(elements[1].isButton);
    EXPECT_EQ(elements[2].label, "Song position");
    EXPECT_EQ(elements[2].value, "1 of 3 minutes");
    ASSERT_EQ(elements[2].actions.size(), 1u);
    EXPECT_EQ(elements[2].actions[0].name, "Forward 5%");
    // The action is a stored closure that writes to the local flag by reference, so it has to run
    // while this test's scope is alive.
    elements[2].actions[0].action();
    EXPECT_TRUE(forward);
    // Combining merges the children into one element whose label joins theirs in order with a
    // comma and a space.
    EXPECT_EQ(elements[3].label, "A, B");

    // A container element keeps its children.
    const auto contained = ViewLayout::make(VStack({Text("one"), Text("two")}).accessibilityElement(AccessibilityChildBehavior::contain).accessibilityLabel("Face"), {100, 100}).accessibilityElements();
    ASSERT_EQ(contained.size(), 1u);
    EXPECT_EQ(contained[0].label, "Face");
    EXPECT_EQ(contained[0].children.size(), 2u);
}

TEST(Interaction, TagsFindLaidOutViews)
{
    const ViewLayout l = ViewLayout::make(VStack(0.0, {Color::red().frame(10, 10).tag("a"), Color::red().frame(20, 10).tag("b")}), {20, 20});
    // The lookup yields an optional, so an absent tag would compare unequal here instead of
    // crashing.
    EXPECT_EQ(l.frame("b"), QRectF(0, 10, 20, 10));
    EXPECT_FALSE(l.frame("missing").has_value());
}

TEST(ViewHost, DrawsItsViewAndRoutesClicksToButtons)
{
    int clicks = 0;
    ViewHost host;
    host.resize(100, 60);
    // The two 50-point buttons fill the 100-point host exactly and meet at x = 50. Clicks at 25
    // and 75 therefore reach the closure button and the intent button respectively.
    host.setView(HStack(0.0, {Button([&] { ++clicks; }, Color::red().frame(50, 60)), Button(IntentDescriptor{"NextTrackIntent", {}}, Color::blue().frame(50, 60))}));
    std::vector<IntentDescriptor> intents;
    QObject::connect(&host, &ViewHost::intentTriggered, [&](const IntentDescriptor& i) { intents.push_back(i); });

    // sendEvent delivers synchronously and takes no ownership, so the events can live on the stack
    // and their effects are visible as soon as the lambda returns. The release reports no held
    // buttons, because the left one has just gone up.
    auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&host, &press);
        QCoreApplication::sendEvent(&host, &release);
    };
    click({25, 30});
    EXPECT_EQ(clicks, 1);
    click({75, 30});
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].type, "NextTrackIntent");

    // A press on one button released over another clicks neither.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(25, 30), QPointF(25, 30), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(75, 30), QPointF(75, 30), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &press);
    QCoreApplication::sendEvent(&host, &release);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(intents.size(), 1u);

    // grab() renders the widget without it having to be on screen. The thresholds ask for a strong
    // red and a strong blue, not for exact shades.
    const QImage shown = host.grab().toImage();
    EXPECT_GT(shown.pixelColor(10, 10).red(), 200);
    EXPECT_GT(shown.pixelColor(90, 10).blue(), 200);
}

}  // namespace
