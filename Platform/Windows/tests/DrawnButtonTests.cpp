// Buttons whose label is a drawing (chips, swatches, cells) used without a mouse: Tab reaches
// them, Space and Return press them, the focused one is ringed, and a screen reader can press
// them.

#include "HostTestSupport.h"

#include <AccessibleTree.h>
#include <Shape.h>
#include <Views.h>

#include <QAccessible>
#include <QPainter>

#include <gtest/gtest.h>

using namespace views;
using namespace hosttest;
using testsupport::findAccessible;

namespace {

View chip(const QString& title, std::function<void()> action)
{
    // The label is a view, not a string, so the button has no title of its own. The name a screen
    // reader finds, such as "Jazz", has to come from the text inside.
    return Button(std::move(action), Text(title).padding(8).background(Color::rgb(0.87, 0.87, 0.87)));
}

// The actions made in row() hold references to these counters, so a Presses must outlive the host
// showing the row.
struct Presses {
    int rock = 0, jazz = 0, off = 0, done = 0;
};

View row(Presses& p)
{
    return VStack({
        HStack({
            chip("Rock", [&] { ++p.rock; }).tag("rock"),
            chip("Off", [&] { ++p.off; }).disabled(true).tag("off"),
            chip("Jazz", [&] { ++p.jazz; }).tag("jazz"),
        }),
        Button("Done", [&] { ++p.done; }).keyboardShortcut(KeyboardShortcut::defaultAction()).tag("done"),
    });
}

// How many pixels of a ring `outset` points around `frame` are near the accent colour.
int ringedPixels(const QImage& image, QRectF frame, double scale, double outset = 2)
{
    const QColor accent = controlPalette(ColorScheme::light).color(QPalette::Highlight);
    const QRectF r = frame.adjusted(-outset, -outset, outset, outset);
    int n = 0;
    auto near = [&](QPointF pt) {
        // Samples outside the picture count as misses, so a ring cut off by the window's edge
        // lowers the count.
        const QPoint px = (pt * scale).toPoint();
        if (!image.rect().contains(px)) return false;
        const QColor c = image.pixelColor(px);
        return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) + std::abs(c.blue() - accent.blue()) < 120;
    };
    // Walks the top and bottom edges in steps of one point, leaving out 6 at either end where
    // corners may be rounded. A frame 60 wide grows to 64, giving 52 steps and at most 104 hits.
    for (double x = r.left() + 6; x < r.right() - 6; x += 1) n += near({x, r.top()}) + near({x, r.bottom()});
    return n;
}

}  // namespace

TEST(DrawnButtons, TabReachesThemInOrderSkippingDisabledOnesAndKeysPressThem)
{
    Presses p;
    auto host = shown(row(p), {320, 160});
    const auto rock = host->keyOfTag("rock"), jazz = host->keyOfTag("jazz"), done = host->keyOfTag("done");
    ASSERT_TRUE(rock && jazz && done);

    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), rock);
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), jazz) << "the disabled chip is passed over";
    type(*host, Qt::Key_Tab);
    EXPECT_EQ(host->focusedKey(), done);
    type(*host, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(host->focusedKey(), jazz);

    struct Case {
        int key;
        QString text;
    };
    // Jazz still has focus from the Backtab above. Each key is a full press and release and must
    // add exactly one, which makes three in all.
    for (const Case& c : {Case{Qt::Key_Space, " "}, Case{Qt::Key_Return, "\r"}, Case{Qt::Key_Enter, "\r"}}) {
        const int before = p.jazz;
        type(*host, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(p.jazz, before + 1) << c.key;
    }
    EXPECT_EQ(p.done, 0) << "Return presses the focused chip, not the window's default button";
    EXPECT_EQ(p.rock, 0);
    EXPECT_EQ(p.off, 0);

    // A key held down presses once: its repeats do nothing more.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(host.get(), &repeat);
    EXPECT_EQ(p.jazz, 3);
}

TEST(DrawnButtons, TheFocusedOneIsRingedInTheAccentColourAndOnlyIt)
{
    Presses p;
    const View capsule = Button([&] { ++p.jazz; }, Text("Jazz").padding(EdgeInsets{4, 24, 4, 24}).background(Capsule().fill(Color::rgb(0.87, 0.87, 0.87))))
                             .contentShape(Capsule())
                             .tag("jazz");
    const std::optional<double> spacing = 24;
    // The gap of 24 keeps a ring around one button away from the samples taken around the other,
    // and the padding of 20 leaves the rings room inside the window.
    auto host = shown(VStack(spacing, std::vector<View>{chip("Rock", [&] { ++p.rock; }).tag("rock"), capsule}).padding(20), {240, 160});
    const double scale = host->devicePixelRatioF();
    const QRectF rock = *host->layout().frame("rock"), jazz = *host->layout().frame("jazz");
    // A baseline without focus: neither the chip's grey nor the background may pass for the
    // accent, or the later counts would mean nothing.
    EXPECT_EQ(ringedPixels(host->live().image(), rock, scale), 0);

    type(*host, Qt::Key_Tab);
    const QImage focused = host->live().image();
    focused.save(testsupport::sheetPath("drawn-button-focus.png"));
    EXPECT_GT(ringedPixels(focused, rock, scale), int(rock.width()) - 12) << "a ring goes all along the focused chip's edges";
    EXPECT_EQ(ringedPixels(focused, jazz, scale), 0);

    type(*host, Qt::Key_Tab);
    const QImage moved = host->live().image();
    EXPECT_EQ(ringedPixels(moved, rock, scale), 0) << "the ring leaves with the focus";
    // Asks for less than the chip did, since the capsule's ring bends away from the straight edges
    // of its frame near both ends.
    EXPECT_GT(ringedPixels(moved, jazz, scale), int(jazz.width()) / 2);
    // The capsule's ring follows its round ends: its frame's corner stays clear.
    const QColor corner = moved.pixelColor(((jazz.topLeft() + QPointF(-1, -1)) * scale).toPoint());
    EXPECT_NE(corner.rgb(), controlPalette(ColorScheme::light).color(QPalette::Highlight).rgb());
}

TEST(DrawnButtons, AScreenReaderFindsThemFocusableAndPressesThem)
{
    Presses p;
    auto host = shown(row(p), {320, 160});
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(host.get());
    QAccessibleInterface* jazz = findAccessible(root, "Jazz", QAccessible::Button);
    ASSERT_NE(jazz, nullptr);
    EXPECT_TRUE(jazz->state().focusable);
    ASSERT_TRUE(testsupport::hasPressAction(jazz));
    // Goes through the accessibility interface with no pointer or key event, and the button does
    // not have focus at this point.
    jazz->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(p.jazz, 1);

    QAccessibleInterface* off = findAccessible(root, "Off", QAccessible::Button);
    // A disabled button stays in the tree so that it can be read out, but must not offer itself
    // for focus.
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->state().disabled);
    EXPECT_FALSE(off->state().focusable);

    type(*host, Qt::Key_Tab);
    EXPECT_TRUE(findAccessible(root, "Rock", QAccessible::Button)->state().focused);
    // Covers the whole tree, and a failure lists the buttons concerned.
    EXPECT_TRUE(testsupport::unusableButtons(root).isEmpty()) << testsupport::unusableButtons(root).join("; ").toStdString();
}
