// Hit testing with overlays, hover order, drags with a minimum distance, taps, keys, focus
// bindings, magnification, context menus and undo.

#include "HostTestSupport.h"

#include <Controls/Controls.h>
#include <Input/Gestures.h>
#include <State/UndoManager.h>
#include <Views.h>

#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace views;
using namespace hosttest;

// The overlay is 50 points wide, centred on a base of 100, so it covers 25 to 75 on both axes: the
// click at (50, 50) lands on it and the one at (5, 5) on the base alone. With hit testing on, each
// gesture counts one click; with it off, the first click falls through and the base counts both.
TEST(HitTesting, OverlaysTakeClicksUnlessHitTestingIsOff)
{
    for (bool overlayHits : {true, false}) {
        // The counters are declared before the host, as the closures in its view hold references
        // to them; locals are destroyed in reverse order, so the host goes first.
        int under = 0, over = 0;
        auto view = Rectangle()
                        .fill(Color::rgb(0, 0, 1))
                        .frame(100, 100)
                        .onTapGesture([&] { ++under; })
                        .overlay(Rectangle().fill(Color::rgb(1, 0, 0).opacity(0.3)).frame(50, 50).onTapGesture([&] { ++over; }).allowsHitTesting(overlayHits));
        auto host = shown(view, {100, 100});
        click(*host, {50, 50});
        click(*host, {5, 5});
        EXPECT_EQ(over, overlayHits ? 1 : 0);
        EXPECT_EQ(under, overlayHits ? 1 : 2);
    }
}

// A button acts on the release, and only if the pointer is still over it. One counter runs through
// all three steps and must stay at 1, so an extra press from the drag or from the click beside the
// button shows up at the step that caused it.
TEST(HitTesting, AButtonWithADrawnLabelActsWhenReleasedOverItself)
{
    int pressed = 0;
    auto view = HStack({Button([&] { ++pressed; }, Rectangle().fill(Color::rgb(0, 0, 1)).frame(60, 40)), Rectangle().fill(Color::white()).frame(60, 40)});
    auto host = shown(view, {120, 40});
    click(*host, {30, 20});
    EXPECT_EQ(pressed, 1) << "a click on the label";
    drag(*host, {30, 20}, {90, 20});
    EXPECT_EQ(pressed, 1) << "pressed on it but let go beside it";
    click(*host, {90, 20});
    EXPECT_EQ(pressed, 1) << "a click beside it";
}

// Each wrapper puts a competing gesture around a stack holding a button of 40 by 30 in the middle
// of 120 by 80. The button spans x 40 to 80 and y 25 to 55, so (60, 40) is on it and (5, 5)
// reaches just the surrounding gesture.
TEST(HitTesting, TheInnermostButtonWinsOverTheGesturesAroundIt)
{
    // The wrappers take the counter by reference and capture that reference, which refers to the
    // caller's variable. The closures therefore stay valid after wrap has returned, as long as the
    // counter outlives the host.
    struct Case {
        const char* around;
        std::function<View(View, int&)> wrap;
    } cases[] = {
        {"a drag that needs no distance", [](View v, int& n) { return v.gesture(DragGesture{.minimumDistance = 0}.onEnded([&n](const DragValue&) { ++n; })); }},
        {"a tap catching clicks on empty space", [](View v, int& n) { return v.contentShape(Rectangle()).onTapGesture([&n] { ++n; }); }},
        {"a simultaneous drag", [](View v, int& n) { return v.simultaneousGesture(DragGesture{.minimumDistance = 0}.onEnded([&n](const DragValue&) { ++n; })); }},
    };
    for (const Case& c : cases) {
        int pressed = 0, around = 0;
        const View button = Button([&] { ++pressed; }, Rectangle().fill(Color::rgb(0, 0, 1)).frame(40, 30));
        auto host = shown(c.wrap(ZStack({Rectangle().fill(Color::white()).frame(120, 80), button}), around), {120, 80});
        click(*host, {60, 40});
        EXPECT_EQ(pressed, 1) << c.around << ": a click on the button";
        EXPECT_EQ(around, 0) << c.around << ": the gesture around it stays out";
        // Qt reports a double click as press, release, double click, release: the second press
        // arrives as MouseButtonDblClick. A surrounding gesture that was kept out of ordinary
        // presses alone would still react to that third event, so the sequence is sent in full.
        mouse(host.get(), QEvent::MouseButtonPress, {60, 40});
        mouse(host.get(), QEvent::MouseButtonRelease, {60, 40});
        mouse(host.get(), QEvent::MouseButtonDblClick, {60, 40});
        mouse(host.get(), QEvent::MouseButtonRelease, {60, 40});
        EXPECT_EQ(around, 0) << c.around << ": a double click on the button";
        click(*host, {5, 5});
        // The total is 2: one from the first click and one from the whole double click sequence,
        // whose second half adds no further press. The click at (5, 5) adds none either.
        EXPECT_EQ(pressed, 2) << c.around;
        EXPECT_EQ(around, 1) << c.around << ": beside the button the gesture works";
    }
}

// The shape decides what can be hit, even though the fill is clear. The circle has its centre at
// (50, 50) and a radius of 50; (3, 3) is about 66 points from the centre, inside the square frame
// but outside the circle.
TEST(HitTesting, TheContentShapeBoundsATapArea)
{
    int taps = 0;
    auto host = shown(Rectangle().fill(Color::clear()).frame(100, 100).contentShape(Circle()).onTapGesture([&] { ++taps; }).tag("c"), {100, 100});
    click(*host, {3, 3});
    EXPECT_EQ(taps, 0) << "the corner lies outside the circle";
    click(*host, {50, 50});
    EXPECT_EQ(taps, 1);
}

// Moving from one cell to the next must report the leave before the enter, so that code tracking a
// single hovered view doesn't clear the new one. The row contains both cells and hears nothing
// when the pointer crosses between them.
TEST(Hover, LeavingComesBeforeEnteringAndNestedViewsStayHovered)
{
    QStringList log;
    // The name is captured by value because the parameter refers to a temporary that is gone once
    // cell returns, while the hover closure runs much later. The log is captured by reference so
    // that all the closures write to one list.
    auto cell = [&](const QString& n) { return Rectangle().fill(Color::white(0.5)).frame(50, 50).onHover([&log, n](bool in) { log << (in ? "enter " : "leave ") + n; }); };
    auto view = HStack(0, {cell("a"), cell("b")}).onHover([&log](bool in) { log << (in ? QString("enter row") : QString("leave row")); });
    auto host = shown(view, {100, 50});
    hover(*host, {25, 25});
    // This move stays within the first cell and must log nothing, since onHover reports changes
    // and not every move.
    hover(*host, {30, 25});
    hover(*host, {75, 25});
    EXPECT_EQ(log, (QStringList{"enter row", "enter a", "leave a", "enter b"}));
}

// The spacing of 0 puts the second cell at x = 50, so the window point (60, 10) is (10, 10) in the
// cell and (70, 20) is (20, 20). Unlike onHover, each move inside is reported; leaving is reported
// once, as an empty optional.
TEST(Hover, ContinuousHoverReportsLocalPlaces)
{
    std::vector<std::optional<QPointF>> seen;
    auto view = HStack(0, {Rectangle().frame(50, 50), Rectangle().frame(50, 50).onContinuousHover([&](std::optional<QPointF> p) { seen.push_back(p); })});
    auto host = shown(view, {100, 50});
    hover(*host, {60, 10});
    hover(*host, {70, 20});
    hover(*host, {10, 10});
    // The size is asserted, not just expected, because the lines after it index the vector.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(*seen[0], QPointF(10, 10));
    EXPECT_EQ(*seen[1], QPointF(20, 20));
    EXPECT_FALSE(seen[2].has_value());
}

// The padding puts the view's origin at (20, 20) in the window. A drag from (40, 40) to (80, 60)
// thus ends at (60, 40) in local space and (80, 60) in global space. The translation is a
// difference of two points, so it is (40, 20) in both.
TEST(Drags, BeginAfterTheMinimumDistanceAndReportBothSpaces)
{
    std::vector<DragValue> changes;
    std::optional<DragValue> end;
    int taps = 0;
    for (CoordinateSpace space : {CoordinateSpace::local, CoordinateSpace::global}) {
        // The recordings are shared by both rounds. Without clearing them, the check that a short
        // drag reports nothing would see the changes of the round before.
        changes.clear();
        end.reset();
        DragGesture g{.minimumDistance = 10, .coordinateSpace = space};
        auto view = Rectangle()
                        .frame(100, 100)
                        .gesture(g.onChanged([&](const DragValue& v) { changes.push_back(v); }).onEnded([&](const DragValue& v) { end = v; }))
                        .onTapGesture([&] { ++taps; })
                        .padding(20);
        auto host = shown(view, {140, 140});
        // The pointer travels 6 points, under the minimum of 10, so onChanged must not run at all,
        // not even for the part moved so far.
        drag(*host, {40, 40}, {46, 40}, 3);
        EXPECT_TRUE(changes.empty()) << "six points is a tap, not a drag";
        drag(*host, {40, 40}, {80, 60}, 4);
        ASSERT_FALSE(changes.empty());
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->translation, QPointF(40, 20));
        EXPECT_EQ(end->location, space == CoordinateSpace::local ? QPointF(60, 40) : QPointF(80, 60));
        EXPECT_EQ(end->startLocation, space == CoordinateSpace::local ? QPointF(20, 20) : QPointF(40, 40));
    }
    EXPECT_EQ(taps, 0) << "the tap gesture above the drag is not under the pointer first";
}

// Two drags sit on the same view. The inner one takes the press as usual; the outer one is
// attached as simultaneous, so it has to follow the same press to its end and not be shut out by
// the inner one.
TEST(Drags, ModifiersAreReadableAndSimultaneousGesturesBothRun)
{
    std::optional<DragValue> inner;
    std::optional<DragValue> outer;
    auto view = Rectangle()
                    .frame(100, 100)
                    .gesture(DragGesture{.minimumDistance = 0}.onEnded([&](const DragValue& v) { inner = v; }))
                    .simultaneousGesture(DragGesture{.minimumDistance = 0}.onEnded([&](const DragValue& v) { outer = v; }));
    auto host = shown(view, {100, 100});
    host->updateNow();
    mouse(host.get(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::ShiftModifier);
    // Qt describes a move with no button as its cause and the held button in the separate set of
    // buttons. The left button therefore goes in the second of the two arguments; with an empty
    // set the event would be a plain hover and not part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 10), host->mapToGlobal(QPointF(30, 10)), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(host.get(), &move);
    mouse(host.get(), QEvent::MouseButtonRelease, {30, 10}, Qt::LeftButton, Qt::ShiftModifier);
    // Both optionals are asserted before they are read, since reading an empty one is undefined.
    // The translation checked below is 30 - 10 = 20 across and 0 down.
    ASSERT_TRUE(inner && outer);
    EXPECT_TRUE(inner->modifiers & Qt::ShiftModifier);
    EXPECT_EQ(outer->translation, QPointF(20, 0));
}

// With a minimum distance of 0 the press itself counts as the first change, with a translation of
// zero, and a release at the same point still ends the drag. Controls that act on press depend on
// this, as no move event need ever come.
TEST(Drags, ADragThatNeedsNoDistanceBeginsAtThePressAndEndsWithoutMoving)
{
    std::vector<DragValue> changes;
    std::optional<DragValue> end;
    auto host = shown(Rectangle().frame(100, 100).gesture(DragGesture{.minimumDistance = 0}
                                                               .onChanged([&](const DragValue& v) { changes.push_back(v); })
                                                               .onEnded([&](const DragValue& v) { end = v; })),
                      {100, 100});
    host->updateNow();
    mouse(host.get(), QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].startLocation, QPointF(40, 30));
    EXPECT_EQ(changes[0].translation, QPointF(0, 0));
    mouse(host.get(), QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->translation, QPointF(0, 0));
}

// A drag ends in one of two ways, by onEnded or by onCancelled, and not in both. Once the window's
// activation change has taken the press away, the later release belongs to no drag and must be
// ignored.
TEST(Drags, ADragTakenAwayWithTheWindowsActivationIsCancelledNotEnded)
{
    int cancelled = 0;
    int ended = 0;
    auto host = shown(Rectangle().frame(100, 100).gesture(DragGesture{.minimumDistance = 0}
                                                               .onEnded([&](const DragValue&) { ++ended; })
                                                               .onCancelled([&] { ++cancelled; })),
                      {100, 100});
    host->updateNow();
    mouse(host.get(), QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton);
    // An ActivationChange event doesn't say whether the window gained or lost activation; a
    // receiver has to ask the window. The event stands for a loss here just because the window
    // isn't active, so that is asserted first.
    ASSERT_FALSE(host->isActiveWindow());
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(host.get(), &change);
    EXPECT_EQ(cancelled, 1);
    mouse(host.get(), QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton);
    EXPECT_EQ(ended, 0) << "the release of a press taken away ends nothing";
}

// A gesture with a count of 2 ignores a lone click. The four events after it are how Qt delivers a
// double click, with MouseButtonDblClick in the place of the second press, and together they count
// as one double tap, not two.
TEST(Taps, DoubleTapsNeedTwoClicks)
{
    int doubles = 0;
    auto host = shown(Rectangle().frame(100, 100).onTapGesture(2, [&] { ++doubles; }), {100, 100});
    click(*host, {50, 50});
    EXPECT_EQ(doubles, 0);
    mouse(host.get(), QEvent::MouseButtonPress, {50, 50});
    mouse(host.get(), QEvent::MouseButtonRelease, {50, 50});
    mouse(host.get(), QEvent::MouseButtonDblClick, {50, 50});
    mouse(host.get(), QEvent::MouseButtonRelease, {50, 50});
    EXPECT_EQ(doubles, 1);
}

// A key goes to the focused view first and on to its ancestors if the handler returns false. The
// rectangle takes A and refuses the rest, so the left arrow reaches the stack around it and
// becomes a move command there.
TEST(Keys, KeyPressesReachTheFocusedViewAndItsAncestorsWithRepeat)
{
    QList<std::pair<int, bool>> keys;
    QList<MoveCommandDirection> moves;
    bool focused = false;
    // The binding works in both directions: the view tree reads it to learn which view should have
    // the focus, and writes it when the focus changes by other means.
    Binding<bool> focus([&] { return focused; }, [&](const bool& f) { focused = f; });
    auto view = [&] {
        return VStack({Rectangle().frame(50, 50).focusable().focused(focus).onKeyPress([&](const KeyPress& k) {
                           if (k.key != Qt::Key_A) return false;
                           keys << std::make_pair(k.key, k.isRepeat);
                           return true;
                       })})
            .onMoveCommand([&](MoveCommandDirection d) { moves << d; });
    };
    auto host = shown(view(), {100, 100});
    focused = true;  // focus moved by the binding
    // Setting the variable alone tells the host nothing. The tree has to be built again so that
    // the binding is read, and updateNow applies the result before the test looks at the focus.
    host->setView(view());
    host->updateNow();
    ASSERT_TRUE(host->focusedKey().has_value());
    type(*host, Qt::Key_A, Qt::NoModifier, "a");
    // The last argument marks the event as an auto-repeat, which must arrive in the handler as
    // isRepeat. The view hears A twice, first with false and then with true.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true);
    QApplication::sendEvent(host.get(), &repeat);
    type(*host, Qt::Key_Left);
    EXPECT_EQ(keys, (QList<std::pair<int, bool>>{{Qt::Key_A, false}, {Qt::Key_A, true}}));
    EXPECT_EQ(moves, QList<MoveCommandDirection>{MoveCommandDirection::left});
    // Here the change starts in the host and has to be written back through the binding; otherwise
    // the next build of the tree would ask for the focus again.
    host->setFocusedKey(std::nullopt);
    EXPECT_FALSE(focused) << "losing focus clears the binding";
}

// Each step of the wheel with Control held adds to one continuing pinch, so the second value is
// larger than the first and both exceed 1, the scale at rest.
TEST(Magnification, ControlWithTheWheelZoomsAndEnds)
{
    std::vector<double> changes;
    std::optional<double> ended;
    auto host = shown(Rectangle().frame(100, 100).gesture(MagnifyGesture{}.onChanged([&](double m) { changes.push_back(m); }).onEnded([&](double m) { ended = m; })),
                      {100, 100});
    for (int i = 0; i < 2; ++i) {
        // The angle delta of 120 is one notch of an ordinary wheel. NoScrollPhase is what such a
        // wheel sends: nothing in the events marks the last one.
        QWheelEvent e(QPointF(50, 50), host->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.get(), &e);
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_GT(changes[1], changes[0]);
    EXPECT_GT(changes[0], 1);
    // With no closing event to go by, the pinch has to end by itself once the wheel has been
    // still, so the test waits for it. The value at the end must be that of the last change.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ended.has_value(); }, 2000));
    EXPECT_DOUBLE_EQ(*ended, changes[1]);
}

// Nothing has the focus at first, so the first Tab moves it to the walker and isn't passed to its
// handler: part stays 0. The next two Tabs are taken and raise part to 2. The fourth is refused,
// and only then does the focus move on to the button.
TEST(Keys, TabIsTheFocusedViewsFirstAndMovesOnWhenItLetsItGo)
{
    // A view that walks two parts of its own with Tab, then lets the key go on.
    int part = 0;
    auto host = shown(HStack({Rectangle().frame(40, 40).focusable().onKeyPress([&](const KeyPress& k) {
                                  if (k.key != Qt::Key_Tab || part == 2) return false;
                                  ++part;
                                  return true;
                              }),
                              Button("Next", [] {})}),
                      {200, 50});
    host->updateNow();
    type(*host, Qt::Key_Tab);
    const auto walker = host->focusedKey();
    ASSERT_TRUE(walker) << "the first Tab focuses the walker";
    EXPECT_EQ(part, 0);
    type(*host, Qt::Key_Tab);
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(part, 2) << "the focused view took Tab";
    EXPECT_EQ(host->focusedKey(), walker);
    type(*host, Qt::Key_Tab);
    EXPECT_NE(host->focusedKey(), walker) << "let go, Tab moves the focus on";
}

// A focusable view whose drag takes its presses (a canvas that picks and moves what it shows) is
// focused by a click on it, as by Tab; a button beside it keeps the focus where it was.
TEST(Keys, AClickFocusesTheFocusableViewAroundTheGestureItPresses)
{
    int ended = 0, pressed = 0;
    auto host = shown(HStack({Rectangle().frame(50, 50).gesture(DragGesture{.minimumDistance = 0}.onEnded([&](const DragValue&) { ++ended; })).focusable().tag("canvas"),
                              Button("Next", [&] { ++pressed; })}),
                      {200, 50});
    host->updateNow();
    // The place comes from the layout and not from a fixed number, because the row holds a button
    // whose width depends on the font.
    const QPointF on = host->layout().frame("canvas")->center();
    click(*host, on);
    EXPECT_EQ(ended, 1) << "the drag still takes the press";
    // The key is kept so that the later checks can tell the canvas from the button: Tab must give
    // a different key, and the second click this one again.
    const auto canvas = host->focusedKey();
    ASSERT_TRUE(canvas) << "the click focused nothing";
    type(*host, Qt::Key_Tab);
    ASSERT_TRUE(host->focusedKey());
    ASSERT_NE(host->focusedKey(), canvas);
    click(*host, on);
    EXPECT_EQ(host->focusedKey(), canvas) << "a click on it takes the focus back from the button";
    // The button had the focus for a while but was not pressed; moving the focus to it and away
    // again must not run its action.
    EXPECT_EQ(pressed, 0);
}

// A pinch made with the wheel stays open after its last event, so it can be interrupted. The two
// rounds interrupt it by replacing the view that owns the gesture and by an activation change;
// either way onCancelled runs once and onEnded not at all.
TEST(Magnification, APinchTakenAwayOrWhoseViewWentIsCancelled)
{
    for (const bool viewGoes : {false, true}) {
        int cancelled = 0;
        int ended = 0;
        auto host = shown(Rectangle().frame(100, 100).gesture(
                              MagnifyGesture{}.onEnded([&](double) { ++ended; }).onCancelled([&] { ++cancelled; })),
                          {100, 100});
        QWheelEvent e(QPointF(50, 50), host->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.get(), &e);
        if (viewGoes) {
            // The new tree has the same rectangle without the gesture, so the pinch loses its
            // owner while it is still open. The cancellation may come later than the update, which
            // is why this round waits while the other one checks at once.
            host->setView(Rectangle().frame(100, 100));
            host->updateNow();
            EXPECT_TRUE(testsupport::waitUntil([&] { return cancelled > 0; }, 20000)) << "the view went before the pinch ended";
        } else {
            ASSERT_FALSE(host->isActiveWindow());
            QEvent change(QEvent::ActivationChange);
            QApplication::sendEvent(host.get(), &change);
            EXPECT_EQ(cancelled, 1) << "the window stopped being the active one";
        }
        // The wait above stops at the first cancellation; this line also rules out a second one.
        EXPECT_EQ(cancelled, 1);
        EXPECT_EQ(ended, 0);
    }
}

// The cell on the right has an empty item list and must open no popup at all, not an empty one. It
// is tried first, while no other menu has been open.
TEST(ContextMenus, ShowTheirItemsAndNoneWhenEmpty)
{
    int deleted = 0;
    auto host = shown(HStack(0, {Rectangle().frame(50, 50).contextMenu({{.title = "Delete", .action = [&] { ++deleted; }}}), Rectangle().frame(50, 50).contextMenu({})}),
                      {100, 50});
    mouse(host.get(), QEvent::MouseButtonPress, {75, 25}, Qt::RightButton);
    mouse(host.get(), QEvent::MouseButtonRelease, {75, 25}, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    mouse(host.get(), QEvent::MouseButtonPress, {25, 25}, Qt::RightButton);
    // The press returns while the menu is up, so the menu must be opened without blocking; one
    // that ran its own event loop would keep the test from getting here. The cast gives null both
    // for no popup and for a popup of another kind.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // Triggering the action runs it without a click and leaves the menu open, so it is closed by
    // hand. The active popup is shared by the whole application, and one left open would be found
    // by the next test.
    menu->actions()[0]->trigger();
    menu->close();
    mouse(host.get(), QEvent::MouseButtonRelease, {25, 25}, Qt::RightButton);
    EXPECT_EQ(deleted, 1);
}

// A card that is one big button with a menu: the right button opens the menu, the left one presses
// the button and opens nothing.
TEST(ContextMenus, OpenAroundAButtonThatTakesTheLeftButton)
{
    // Both counters are needed: the right press must reach the menu around the button without
    // pressing it, and the left click must press the button without a new menu.
    int pressed = 0, deleted = 0;
    auto host = shown(Button([&] { ++pressed; }, Rectangle().fill(Color::rgb(0, 0, 1)).frame(60, 40)).contextMenu({{.title = "Delete", .action = [&] { ++deleted; }}}),
                      {60, 40});
    mouse(host.get(), QEvent::MouseButtonPress, {30, 20}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the right button opened no menu";
    menu->actions()[0]->trigger();
    menu->close();
    mouse(host.get(), QEvent::MouseButtonRelease, {30, 20}, Qt::RightButton);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(pressed, 0);
    click(*host, {30, 20});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The menu takes the rest of the right press (its release never reaches the window): once the menu
// has closed, the pointer's moves over the window hover again.
TEST(ContextMenus, TheWindowHoversAgainOnceTheMenuHasClosed)
{
    int entered = 0;
    // The hover counter goes up on entering and not on leaving, so the expected 1 stands for
    // exactly one arrival in the second cell.
    auto host = shown(HStack(0, {Rectangle().frame(50, 50).contextMenu({{.title = "Delete", .action = [] {}}}),
                                 Rectangle().frame(50, 50).onHover([&](bool inside) { entered += inside ? 1 : 0; })}),
                      {100, 50});
    host->updateNow();
    mouse(host.get(), QEvent::MouseButtonPress, {25, 25}, Qt::RightButton);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // No release is sent after this, on purpose. If the host still waited for one, it would treat
    // the next move as part of the right press and the second cell would hear nothing.
    menu->close();
    hover(*host, {75, 25});
    EXPECT_EQ(entered, 1) << "the window still took the pointer for the press that opened the menu";
}

// Undo works by symmetry: each change registers the call that reverses it, and as that call is
// itself a setValue, running it during an undo registers the redo. From 0 to 1 to 2, the reversing
// calls are setValue(0) and setValue(1), and each undo takes back one step.
TEST(Undo, ActionsUndoRedoAndGoByTarget)
{
    UndoManager undo;
    int value = 0;
    int other = 0;
    // This has to be a std::function, since a lambda held by auto couldn't name itself. The old
    // value is captured by copy, as it must still be known when the call is run much later.
    std::function<void(int)> setValue = [&](int v) {
        const int old = value;
        value = v;
        undo.registerUndo(&value, [&, old] { setValue(old); });
        undo.setActionName("Move");
    };
    setValue(1);
    setValue(2);
    undo.registerUndo(&other, [&] { other = -1; });
    // Actions are grouped by the address given as target. Removing those of one target must leave
    // the others in place, so the name on top is "Move" again, and the removed closure must not
    // run: other is still 0 at the end.
    undo.removeAllActions(&other);
    EXPECT_EQ(undo.undoActionName(), "Move");
    undo.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo.redoActionName(), "Move");
    undo.redo();
    EXPECT_EQ(value, 2);
    undo.undo();
    undo.undo();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.canUndo());
    // At this point both changes have been undone and could be redone. Redoing them after a new
    // change would bring back values from a history that no longer applies.
    setValue(5);
    EXPECT_FALSE(undo.canRedo()) << "a new change drops what could be redone";
    EXPECT_EQ(other, 0);
}

TEST(Undo, AnEditUnderWayEndsBeforeAnUndoAndIsTheOneUndone)
{
    UndoManager undo;
    int value = 0;
    bool holding = false;  // a slider held down: its change is registered only when let go
    int heldFrom = 0;
    std::function<void(int)> setValue = [&](int v) {
        const int old = value;
        value = v;
        undo.registerUndo(&value, [&, old] { setValue(old); });
    };
    // The observer runs before the undo picks its action, so a change registered here is the one
    // undone. The flag is cleared first, so that the next undo doesn't register the same change
    // again.
    const int id = undo.addWillUndoObserver([&] {
        if (!holding) return;
        holding = false;
        const int now = value;
        // The value is put back to where the hold began before setValue is called, because
        // setValue registers whatever it finds as the old value. Held from 1 to 7, it registers a
        // return to 1; without this line it would register a return to 7.
        value = heldFrom;
        setValue(now);
    });
    setValue(1);
    holding = true;
    heldFrom = value;
    // This writes the variable directly, as a slider in mid-drag does, so the manager knows
    // nothing of it until the observer runs.
    value = 7;
    undo.undo();
    EXPECT_EQ(value, 1) << "the held change is undone first";
    undo.undo();
    EXPECT_EQ(value, 0) << "and the change before it stays undoable";
    undo.redo();
    undo.redo();
    EXPECT_EQ(value, 7);
    // Value is 7 and holding is set again, but no observer is left to clear it. The flag staying
    // true is the proof that nothing was called.
    undo.removeWillUndoObserver(id);
    holding = true;
    undo.undo();
    EXPECT_TRUE(holding) << "a removed observer is not told";
}

// The keys are sent to the host with no focusable view in it, so the shortcuts have to be handled
// by the window itself. The first takes the value from 3 back to 0, the second, with Shift, from 0
// to 3.
TEST(Undo, ControlZAndControlShiftZReachTheWindowsManager)
{
    int value = 0;
    auto host = shown(Rectangle().frame(10, 10), {50, 50});
    std::function<void(int)> setValue = [&](int v) {
        const int old = value;
        value = v;
        host->undoManager().registerUndo(&value, [&, old] { setValue(old); });
    };
    setValue(3);
    type(*host, Qt::Key_Z, Qt::ControlModifier, "z");
    EXPECT_EQ(value, 0);
    type(*host, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z");
    EXPECT_EQ(value, 3);
}

// A drag of files over a drop target: the target hears when the drag is over it and when it leaves
// or drops, and gets local files apart from addresses elsewhere, which it may refuse but never loads.
TEST(Drops, TargetsHearTheDragAndGetOtherAddressesApart)
{
    std::vector<bool> targeted;
    std::vector<DropPayload> dropped;
    // The target fills the upper half, y from 0 to 50, and the rectangle below it takes no drops.
    // The points at y 25 and 30 are therefore over the target, and the one at 75 is inside the
    // window but off it.
    auto host = shown(VStack(0, {Rectangle().frame(100, 50).onDrop([&](const DropPayload& p, QPointF) {
                                     dropped.push_back(p);
                                     return true;
                                 }, [&](bool over) { targeted.push_back(over); }),
                                 Rectangle().frame(100, 50)}),
                      {100, 100});
    // Drag events hold a pointer to the data and don't own it, so it has to outlive every event
    // made from it.
    QMimeData mime;
    mime.setUrls({QUrl(QStringLiteral("https://example.com/cat.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/cat.png"))});

    QDragEnterEvent enter(QPoint(50, 25), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent over(QPoint(50, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A further move over the same target must be silent: the list below holds one true for the
    // enter event and this move together, and then the false of moving away.
    QApplication::sendEvent(host.get(), &over);
    QDragMoveEvent away(QPoint(50, 75), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &away);
    EXPECT_FALSE(away.isAccepted());
    EXPECT_EQ(targeted, (std::vector<bool>{true, false}));

    QDragMoveEvent back(QPoint(50, 25), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &back);
    // Leaving the window carries no position, so the host must remember which target it last told
    // and tell that one.
    QDragLeaveEvent leave;
    QApplication::sendEvent(host.get(), &leave);
    EXPECT_EQ(targeted, (std::vector<bool>{true, false, true, false}));

    QDragEnterEvent again(QPoint(50, 25), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &again);
    QDropEvent drop(QPointF(50, 25), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &drop);
    // A drop ends the drag as leaving does, so the target must hear false here too; otherwise it
    // would stay highlighted.
    EXPECT_EQ(targeted.back(), false);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].files, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/cat.png"))});
    EXPECT_EQ(dropped[0].otherURLs, QList<QUrl>{QUrl(QStringLiteral("https://example.com/cat.jpg"))});

    // Only an address elsewhere: still offered to the target, which decides.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/dog.jpg"))});
    QDragEnterEvent remoteEnter(QPoint(50, 25), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &remoteEnter);
    EXPECT_TRUE(remoteEnter.isAccepted());
}
