// The part's card on the preview: which side it opens on with its arrow towards the part, its size
// on a low preview, what closes it and what does not, how it follows a moving part, and sheets.

#include "HostedView.h"
#include "PixelProbe.h"
#include "Preview/WallpaperPartPopover.h"

#include <Containers/Containers.h>
#include <Frames.h>
#include <Render.h>
#include <State/WindowEnvironment.h>
#include <TestSupport.h>
#include <TextView.h>

using namespace buildertest;
using namespace views;
using Part = WallpaperParts::Part;

namespace {

// Has to match the tag the popover gives its card, as the tests find the card's laid-out frame by
// it.
const QString cardTag = QStringLiteral("part-popover-card");

// A column of rows taller than any card, so the card must scroll.
View tallContent()
{
    // Twelve rows of 30 and eleven gaps of 4 make 404 points, against a card of at most 240.
    std::vector<View> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(Text(QStringLiteral("Option %1").arg(i + 1)).foregroundColor(Color::white()).frame(std::nullopt, 30));
    return VStack(HorizontalAlignment::leading(), 4, rows);
}

// The arrow's colour where it stands out of the card (the card's own shadow is black, not warm).
PixelTest arrowInk() { return near(QColor(40, 37, 35), 14, 200); }

}  // namespace

TEST(PartPopover, TheCardOpensBesideThePartWithItsArrowTowardsIt)
{
    struct Case {
        const char* what;
        QRectF part;
        QSizeF preview;
        ::PopoverEdge edge;
        QRectF card;  // where the card is placed
    };
    // The card is 292 × 240 and keeps 8 points from the part. In the first case both sides have
    // 400 points, so it goes left: 400 - 8 - 292 = 100, and centred on the part's middle at 300
    // its top is 180. In the third, 200 points on each side are too few, so it goes above, where
    // there are 330: 330 - 8 - 240 = 82. In the last nothing fits, and the card is held 8 points
    // from the preview's top left corner.
    const std::vector<Case> cases{
        {"room on both sides, equal: the leading side", QRectF(400, 250, 200, 100), {1000, 600}, ::PopoverEdge::leading, QRectF(100, 180, 292, 240)},
        {"more room on the right", QRectF(200, 250, 200, 100), {1000, 600}, ::PopoverEdge::trailing, QRectF(408, 180, 292, 240)},
        {"no room beside, more above", QRectF(200, 330, 300, 100), {700, 500}, ::PopoverEdge::top, QRectF(204, 82, 292, 240)},
        {"no room beside or above: below", QRectF(200, 30, 300, 100), {700, 400}, ::PopoverEdge::bottom, QRectF(204, 138, 292, 240)},
        {"a preview smaller than the card", QRectF(50, 50, 100, 50), {200, 150}, ::PopoverEdge::leading, QRectF(8, 8, 292, 240)},
    };
    for (const auto& c : cases) {
        const WallpaperPartPopover popover(Part::mat, c.part, QRectF(QPointF(), c.preview), [] {});
        EXPECT_EQ(popover.edge(), c.edge) << c.what;
        EXPECT_EQ(popover.popoverRect(), c.card) << c.what;
    }

    // Rendered: the diamond stands out of the card's side that faces the part, and only there.
    struct Seen {
        QRectF part;
        QSizeF preview;
        QPointF arrowTip, otherSide;  // just outside the card's facing side, and its opposite side
    };
    // The tips are 4 points out from the card, in the middle of the 8-point gap. The first card
    // ends at 100 + 292 = 392, so its arrow is looked for at 396, level with the part's centre.
    const std::vector<Seen> seen{
        {QRectF(400, 250, 200, 100), {1000, 600}, QPointF(392 + 4, 300), QPointF(100 - 4, 300)},
        {QRectF(200, 250, 200, 100), {1000, 600}, QPointF(408 - 4, 300), QPointF(700 + 4, 300)},
        {QRectF(200, 330, 300, 100), {700, 500}, QPointF(350, 322 + 4), QPointF(350, 82 - 4)},
        {QRectF(200, 30, 300, 100), {700, 400}, QPointF(350, 138 - 4), QPointF(350, 378 + 4)},
    };
    for (const auto& s : seen) {
        for (double scale : {1.0, 2.0}) {
            const QImage image = render(View(WallpaperPartPopover(Part::mat, s.part, QRectF(QPointF(), s.preview), [] {})), s.preview, scale);
            EXPECT_TRUE(arrowInk()(colorAt(image, s.arrowTip))) << s.part.y() << " @" << scale;
            // The point mirrored on the far side also lies 4 points out, so this would catch an
            // arrow drawn on the wrong side.
            EXPECT_FALSE(arrowInk()(colorAt(image, s.otherSide))) << s.part.y() << " @" << scale;
        }
    }
}

TEST(PartPopover, ALowPreviewGivesAShorterCardWhoseContentScrolls)
{
    // 272 is the limit case, as 240 + 32 is the least height that allows a full card. At 200 the
    // card shrinks to 168.
    for (double height : {600.0, 272.0, 200.0}) {
        const WallpaperPartPopover popover(Part::record, QRectF(350, 120, 100, 40), QRectF(0, 0, 800, height), [] {}, tallContent);
        const ViewLayout layout = ViewLayout::make(View(popover), {800, height});
        const auto card = layout.frame(cardTag);
        // Stops the test here, since the lines below read through the optional frame.
        ASSERT_TRUE(card) << height;
        EXPECT_EQ(card->width(), 292) << height;
        EXPECT_EQ(card->height(), height >= 272 ? 240 : height - 32) << height;
        // Placed for a 240-point card, a shorter one still lies wholly inside the preview.
        const QRectF seen = popover.cardRect();
        // popoverRect is where a full-height card would go, while cardRect has to agree with what
        // is really laid out. In the 200-point preview the 168-point card has to fit between 8 and
        // 192.
        EXPECT_EQ(seen.size(), card->size());
        EXPECT_GE(seen.top(), 8) << height;
        EXPECT_LE(seen.bottom(), height - 8) << height;
        const QImage image = layout.render();
        // The card's shadow also paints above it, so only almost opaque pixels count here. Just
        // inside the edge a lower threshold is enough.
        EXPECT_FALSE(anyIn(image, QRectF(seen.center().x(), seen.top() - 3, 1, 2), visible(250))) << "nothing of it above " << height;
        EXPECT_TRUE(anyIn(image, QRectF(seen.center().x(), seen.top() + 2, 1, 2), visible(150))) << height;
    }
    // The content is laid out 20 points in from the card on every side, 252 points wide, and what
    // does not fit is scrolled to: the first row shows, the last does not.
    const WallpaperPartPopover low(Part::record, QRectF(350, 40, 100, 100), QRectF(0, 0, 800, 200), [] {}, [] {
        return tallContent().frame(FlexFrame().maxWidth(INFINITY)).background(Color::rgb(0.9, 0.1, 0.1)).tag("popover-content");
    });
    const ViewLayout layout = ViewLayout::make(View(low), {800, 200});
    const auto content = layout.frame("popover-content");
    const auto card = std::optional(low.cardRect());
    ASSERT_TRUE(content && layout.frame(cardTag));
    EXPECT_NEAR(content->width(), 252, 0.5);
    EXPECT_NEAR(content->left() - layout.frame(cardTag)->left(), 20, 0.5);
    // The frame keeps the content's full height, about 404 points against a card of 168, so the
    // content is neither squeezed nor cut short by the layout.
    EXPECT_GT(content->height(), card->height());
    const QImage image = layout.render();
    // With padding of 20, this point is 20 points across and 10 down inside the content, so it
    // shows the content unscrolled at its top.
    EXPECT_TRUE(near(QColor(230, 26, 26), 60)(colorAt(image, card->topLeft() + QPointF(40, 30))));
    // Without clipping, the red would run on below the card and through this strip, which starts 2
    // points under its lower edge.
    EXPECT_FALSE(anyIn(image, QRectF(card->left() + 30, card->bottom() + 2, 200, 10), near(QColor(230, 26, 26), 60)));
}

TEST(PartPopover, ABackdropClickEscapeCloseItAndAClickOnTheCardDoesNot)
{
    // Both counters are captured by reference and declared before the host, so they outlive the
    // view that uses them.
    int dismissed = 0;
    int pressed = 0;
    const WallpaperPartPopover popover(Part::turntable, QRectF(400, 200, 200, 100), QRectF(0, 0, 1000, 500), [&] { ++dismissed; }, [&] {
        return View(Button(QStringLiteral("Centre It"), [&] { ++pressed; }));
    });
    // The callback only counts and nothing removes the popover, so one hosted view can be
    // dismissed several times, each adding one.
    HostedView shown(View(popover), {1000, 500});
    const auto card = std::optional(popover.cardRect());

    // The card covers (100, 130) to (392, 370), so this click lands at (246, 310), on empty card
    // well below the single button at its top.
    shown.click(card->center() + QPointF(0, 60));
    EXPECT_EQ(dismissed, 0) << "a click on the card";
    // Past the 20 points of padding, then 10 across and 8 down, which falls on the button's label.
    shown.click(QPointF(card->left() + 20 + 10, card->top() + 20 + 8));
    EXPECT_EQ(pressed, 1) << "the card's own controls work";
    EXPECT_EQ(dismissed, 0);

    // One click lands to the right of the part and the next near the preview's top left corner,
    // both outside the card, so the backdrop has to cover the whole preview.
    shown.click({900, 450});
    EXPECT_EQ(dismissed, 1) << "a click beside the card";
    shown.click({50, 20});
    EXPECT_EQ(dismissed, 2);

    // The key press has to be accepted as well as acted on, which is what key returns.
    EXPECT_TRUE(shown.key(Qt::Key_Escape));
    EXPECT_EQ(dismissed, 3) << "Escape";
}

TEST(PartPopover, TheCardFollowsAMovingPartWithASpringOrAShortEase)
{
    const QRectF bounds(0, 0, 1000, 500);
    for (bool reduce : {false, true}) {
        Environment env;
        env = env.setting(reduceMotion, reduce);
        FrameRenderer frames({1000, 500}, 1, env);
        // Where the card stands: the left end of its body, which its shadow never reaches in density.
        const auto cardLeft = [&](Date at) { return extentAlong(frames.render(at), 250, visible(200)).first; };
        // The part moves from 500 to 450, and both places leave the most room on the left. The
        // card therefore keeps its side and slides from 200 to 150 instead of changing edges.
        frames.setView(View(WallpaperPartPopover(Part::turntable, QRectF(500, 200, 200, 100), bounds, [] {})), Date(0));
        const double from = cardLeft(Date(0.5));
        frames.setView(View(WallpaperPartPopover(Part::turntable, QRectF(450, 200, 200, 100), bounds, [] {})), Date(1));
        // The final position is read before the frames on the way to it, so the renderer has to
        // work out each frame from the date it is given and not from the last one drawn.
        const double to = cardLeft(Date(10));
        EXPECT_NEAR(from - to, 50, 1) << reduce;
        // At 0.05 s both motions must have left the start and not yet arrived, which rules out a
        // jump.
        const double mid = cardLeft(Date(1.05));
        EXPECT_LT(mid, from - 1) << "under way " << reduce;
        EXPECT_GT(mid, to + 1) << "under way " << reduce;
        // At 0.16 s the two differ: the ease has landed, while the spring is still more than half
        // a point away. The distance is taken without its sign because a spring may overshoot.
        const double soon = cardLeft(Date(1.16));
        if (reduce) EXPECT_NEAR(soon, to, 0.5) << "the ease is over in 0.15 s";
        else EXPECT_GT(std::abs(soon - to), 0.5) << "the spring is still settling";
    }
}

TEST(PartPopover, ThePlaceholderNamesThePart)
{
    // No content is passed, so the card shows its placeholder.
    const WallpaperPartPopover popover(Part::sleeve, QRectF(400, 200, 100, 100), QRectF(0, 0, 1000, 500), [] {});
    QStringList texts;
    // Labels can sit at any depth in the tree, so it is walked recursively. The function is held
    // in a std::function because a lambda cannot call itself by name.
    std::function<void(const std::vector<AccessibilityNode>&)> walk = [&](const auto& nodes) {
        for (const auto& n : nodes) {
            texts << n.label;
            walk(n.children);
        }
    };
    walk(ViewLayout::make(View(popover), {1000, 500}).accessibilityElements());
    EXPECT_TRUE(texts.contains("Album Sleeve")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Options for Album Sleeve will appear here.")) << texts.join(" | ").toStdString();
}

TEST(PartPopover, Sheet)
{
    for (double scale : {1.0, 2.0}) {
        std::vector<QImage> pictures;
        // A brown ground lies under the popover so that the card's shadow and edges can be judged
        // by eye, and the frame keeps it to the preview's size.
        const auto under = [](const View& popover, QSizeF size) {
            return ZStack(Alignment::topLeading(), {Color::rgb(0.36, 0.27, 0.2), popover}).frame(size.width(), size.height());
        };
        // The four previews differ in where there is room: most on the left, most on the right,
        // only 200 points on either side with content that scrolls, and a preview 200 points high
        // that forces the shorter card.
        pictures.push_back(render(under(View(WallpaperPartPopover(Part::mat, QRectF(400, 150, 160, 120), QRectF(0, 0, 640, 400), [] {})), {640, 400}),
                                  {640, 400}, scale));
        pictures.push_back(render(under(View(WallpaperPartPopover(Part::arm, QRectF(60, 150, 160, 120), QRectF(0, 0, 640, 400), [] {})), {640, 400}),
                                  {640, 400}, scale));
        pictures.push_back(render(under(View(WallpaperPartPopover(Part::record, QRectF(200, 250, 240, 120), QRectF(0, 0, 640, 400), [] {}, tallContent)),
                                         {640, 400}),
                                  {640, 400}, scale));
        pictures.push_back(render(under(View(WallpaperPartPopover(Part::turntable, QRectF(120, 20, 200, 120), QRectF(0, 0, 440, 200), [] {})), {440, 200}),
                                  {440, 200}, scale));
        // Each scale writes its own file, as the number in the name comes from it. The test itself
        // checks only that the sheet could be saved.
        ASSERT_TRUE(sheetOf(pictures).save(testsupport::sheetPath(QStringLiteral("part-popover@%1x.png").arg(int(scale)))));
    }
}
