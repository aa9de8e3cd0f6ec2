// The inspector in a window host, as the builder's window shows it: scrolling when the section or
// the asked-for group changes, and, on a virtual X display, a screenshot of each section in a plain
// window at the scale the run asks for (QT_SCALE_FACTOR).

#include "InspectorViews.h"

#include "../../tests/BuilderFixture.h"

#include "TestSupport.h"

#include <WindowHost.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace views;
using LiveWallpaper::BuilderItem;

namespace {

struct Hosted : ::testing::Test {
    buildertest::BuilderFixture f;
    std::unique_ptr<WallpaperBuilder> b = f.make();
    // Declared after the builder, so it is destroyed first and its view never outlives the builder
    // it reads.
    std::unique_ptr<WindowHost> host = std::make_unique<WindowHost>();

    void show(QSize size)
    {
        host->setView(Inspector::inspector(*b));
        host->resize(size);
        host->show();
        // Brings the layout up to date at once, without waiting for the event loop, so that frames
        // can be read as soon as show() returns.
        host->updateNow();
    }
    // Measured in the window, so the value changes as the column scrolls. It is empty when the tag
    // is not in the current layout.
    std::optional<double> topOf(const QString& tag) { return host->layout().frame(tag).transform([](const QRectF& r) { return r.top(); }); }
    // Waits for the scroll (queued after the update, then animated) to come to rest at `top`.
    bool settles(const QString& tag, double top)
    {
        // Each round applies pending changes and draws the next animation frame, since the scroll
        // does not finish in a single update. A tag that is not laid out counts as not settled,
        // and half a point is allowed for rounding.
        return testsupport::waitUntil([&] {
            host->updateNow();
            host->drawDueFrame();
            const auto t = topOf(tag);
            return t && std::abs(*t - top) < 0.5;
        }, 3000);
    }
    // What part picking on the preview does: the group asked for, then the section.
    void pickPart(std::optional<QString> group, BuilderItem item)
    {
        b->selectedFromPreview.set(true);
        b->scrollToGroupID.set(group);
        // The counter makes a repeated pick count as a change: asking for the same group in the
        // same section sets equal values everywhere else. Without a group it stays as it was.
        if (group) b->scrollTrigger.set(b->scrollTrigger() + 1);
        b->item.set(item);
    }
};

TEST_F(Hosted, PickingTheArmScrollsItsGroupToTheTopEachTime)
{
    b->item.set(BuilderItem::record);
    // The window is just 160 high, so the arm's group has to be scrolled to reach the top.
    show({300, 160});
    pickPart(QStringLiteral("group-arm"), BuilderItem::turntable);
    ASSERT_TRUE(settles("group-arm", 0)) << "top at " << topOf("group-arm").value_or(-1);

    // Scrolled away by hand, the same pick scrolls there again, though nothing else changed.
    QWheelEvent wheel(QPointF(150, 60), host->mapToGlobal(QPointF(150, 60)), QPoint(), QPoint(0, 1200), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(host.get(), &wheel);
    host->updateNow();
    // Qt gives 120 units for one notch of a usual wheel, so 1200 is ten notches towards the top of
    // the column. This check makes sure the group really moved away, or the second pick would pass
    // without scrolling.
    ASSERT_GT(*topOf("group-arm"), 50);
    pickPart(QStringLiteral("group-arm"), BuilderItem::turntable);
    EXPECT_TRUE(settles("group-arm", 0)) << "top at " << topOf("group-arm").value_or(-1);
}

TEST_F(Hosted, ANewSectionWithoutAGroupStartsAtItsTop)
{
    b->item.set(BuilderItem::turntable);
    show({300, 160});
    pickPart(QStringLiteral("group-size"), BuilderItem::turntable);
    ASSERT_TRUE(settles("group-size", 0)) << "top at " << topOf("group-size").value_or(-1);
    pickPart(std::nullopt, BuilderItem::record);
    // A single update and no waiting: without a group the new section must already be at its top,
    // with no animation from the old position.
    host->updateNow();
    EXPECT_NEAR(*topOf("header-Record"), 20, 0.5) << "at once, from the section's top";
}

void pointerTo(WindowHost& host, QPointF at)
{
    // The first update makes sure the pointer meets the current layout, the second applies what
    // the hover changed. No button is held, so this is a plain move and not a drag.
    host.updateNow();
    QMouseEvent move(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &move);
    host.updateNow();
}

QString headerText(WindowHost& host, const QString& title)
{
    std::vector<AccessibilityNode> stack = host.layout().accessibilityElements();
    while (!stack.empty()) {
        AccessibilityNode n = stack.back();
        stack.pop_back();
        // Takes off the title with its comma and space: "Record, Split" gives "Split". A header
        // without a value does not match, and the result is then an empty string.
        if (n.header && n.label.startsWith(title + ", ")) return n.label.mid(title.size() + 2);
        for (const auto& c : n.children) stack.push_back(c);
    }
    return {};
}

TEST_F(Hosted, PointingAtRecordStylesNamesThemAndRingsThem)
{
    b->item.set(BuilderItem::record);
    show({300, 600});
    const QRectF split = *host->layout().frame("record-split");
    const QRectF marble = *host->layout().frame("record-marble");
    // Compares two points above the middle of the cell, 3.5 and 8 points out. With a cell's top at
    // 100 these are rows 96 and 92: the first lies on the ring when there is one, the second
    // beyond it, so equal colours mean no ring.
    const auto ringShows = [&](const QRectF& cell) {
        // Just inside the ring that reaches 4 points beyond the face, beside its middle.
        const QImage shot = host->grab().toImage();
        const QColor c = shot.pixelColor(QPoint(int(cell.center().x()), int(cell.top() - 3.5)));
        const QColor ground = shot.pixelColor(QPoint(int(cell.center().x()), int(cell.top() - 8)));
        return c != ground;
    };
    EXPECT_FALSE(ringShows(split));
    pointerTo(*host, split.center());
    EXPECT_EQ(headerText(*host, "Record"), "Split");
    EXPECT_TRUE(ringShows(split)) << "a thin ring while the pointer is on it";
    pointerTo(*host, marble.center());
    EXPECT_EQ(headerText(*host, "Record"), "Marble");
    EXPECT_FALSE(ringShows(split));
    pointerTo(*host, QPointF(150, 560));
    EXPECT_EQ(headerText(*host, "Record"), "Classic") << "leaving the grid shows the style in use again";
}

TEST_F(Hosted, ReturnUsesTheLookExceptDuringTheTour)
{
    bool touring = true;
    Inspector::Hooks hooks;
    // The flag is a plain variable that nothing watches. Changing it does not redraw the column,
    // which is why the section is switched after the tour ends.
    hooks.tourActive = [&] { return touring; };
    b->apply("lamplight-oak", LiveWallpaper::Custom());
    host->setView(Inspector::inspector(*b, hooks));
    host->resize(300, 600);
    host->show();
    host->updateNow();
    const auto press = [&] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(host.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(host.get(), &up);
        host->updateNow();
    };
    press();
    EXPECT_FALSE(b->wallpaperOn()) << "the tour keeps Return for itself";
    touring = false;
    b->item.set(BuilderItem::mat);  // the column is drawn again without the tour
    host->updateNow();
    press();
    // Return has to do the whole of what the use button does: turn the wallpaper on and save the
    // look that was picked.
    EXPECT_TRUE(b->wallpaperOn());
    EXPECT_EQ(b->saved().look, "lamplight-oak");
}

void clickAt(WindowHost& host, QPointF at)
{
    host.updateNow();
    QMouseEvent down(QEvent::MouseButtonPress, at, host.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &down);
    // The release names the left button but reports none as still held, as a real one does.
    QMouseEvent up(QEvent::MouseButtonRelease, at, host.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&host, &up);
    host.updateNow();
}

TEST_F(Hosted, LampAndArmControlsAreOneStepEach)
{
    views::UndoManager undo;
    b->setUndoManager(&undo);
    b->apply("lamplight-oak", LiveWallpaper::Custom());
    b->item.set(BuilderItem::lamp);
    show({300, 700});
    const QRectF direction = *host->layout().frame("direction");
    // Four points in from the right edge falls in the last segment of the control, which is top
    // right.
    clickAt(*host, QPointF(direction.right() - 4, direction.center().y()));
    EXPECT_EQ(b->pick().custom.lamp().direction(), LiveWallpaper::Custom::Lamp::Direction::topRight);
    EXPECT_EQ(b->undoNoteMessage(), "Lamp changed to Top Right");
    const QRectF dim = *host->layout().frame("dim-when-paused");
    clickAt(*host, dim.center());
    EXPECT_TRUE(b->pick().custom.lamp().dimWhenPaused());
    EXPECT_EQ(b->undoNoteMessage(), "Lamp changed to Dim When Paused");
    // The second click on the same switch turns it off again, and the note names the new state,
    // Steady, instead of the switch.
    clickAt(*host, dim.center());
    EXPECT_EQ(b->undoNoteMessage(), "Lamp changed to Steady");
    EXPECT_EQ(b->history().undoName(), LiveWallpaper::DraftHistory::Change::lamp);
    EXPECT_EQ(b->pick().look, "lamplight-oak");

    b->item.set(BuilderItem::turntable);
    // The arm control belongs to the section just chosen, so it has no frame until the layout has
    // been updated.
    host->updateNow();
    const QRectF arm = *host->layout().frame("arm");
    clickAt(*host, QPointF(arm.right() - 4, arm.center().y()));
    EXPECT_EQ(b->pick().custom.arm(), LiveWallpaper::Custom::Arm::curved);
    EXPECT_EQ(b->undoNoteMessage(), "Arm changed to Curved");
    clickAt(*host, QPointF(arm.left() + 4, arm.center().y()));
    EXPECT_FALSE(b->pick().custom.arm()) << "straight is stored unset";
    EXPECT_EQ(b->history().undoName(), LiveWallpaper::DraftHistory::Change::arm);
}

TEST(InspectorOnScreen, EverySectionInAPlainWindow)
{
    // The picture is taken from the screen itself, so other platforms skip the test and do not
    // fail it.
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) GTEST_SKIP() << "needs a display";
    buildertest::BuilderFixture f;
    auto b = f.make();
    b->apply("lamplight-felt", LiveWallpaper::Custom());
    for (const auto& [name, item] : std::vector<std::pair<QString, BuilderItem>>{{"looks", BuilderItem::looks},
                                                                                 {"background", BuilderItem::background},
                                                                                 {"mat", BuilderItem::mat},
                                                                                 {"record", BuilderItem::record},
                                                                                 {"turntable", BuilderItem::turntable},
                                                                                 {"lamp", BuilderItem::lamp}}) {
        b->item.set(item);
        WindowHost window;
        window.setWindowTitle(QStringLiteral("Inspector"));
        window.setView(Inspector::inspector(*b));
        window.resize(300, 760);
        window.move(0, 0);
        window.show();
        // The condition is never met, so this waits its full time on purpose, giving the window
        // time to appear and be painted before the screen is read.
        testsupport::waitUntil([] { return false; }, 700);
        const QRect area = window.frameGeometry();
        // Window 0 means the whole screen, from which the window's own area is cut, frame
        // included. The window was moved to the corner first so that this area starts on the
        // screen.
        const QImage shot = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        ASSERT_FALSE(shot.isNull());
        shot.save(testsupport::sheetPath(QStringLiteral("inspector-screen-%1-%2x.png").arg(name).arg(int(window.devicePixelRatioF()))));
        window.close();
    }
}

}  // namespace
