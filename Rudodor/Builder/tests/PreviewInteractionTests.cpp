#include "BuilderFixture.h"

#include "Display/LiveWallpaperPlacement.h"

using namespace buildertest;
using Part = WallpaperParts::Part;
using Probe = WallpaperBuilder::PartTest;

namespace {

int undoSteps(LiveWallpaper::DraftHistory h)
{
    int n = 0;
    while (h.undo()) ++n;
    return n;
}

WallpaperParts::Region circle(Part part, QPointF centre, double radius, bool editable = true)
{
    WallpaperParts::Region r;
    r.part = part;
    r.editable = editable;
    r.center = centre;
    r.radius = radius;
    return r;
}

WallpaperParts::Region box(Part part, QRectF rect, bool editable = true)
{
    WallpaperParts::Region r;
    r.part = part;
    r.editable = editable;
    r.points = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    return r;
}

// A builder whose preview (half the display's size) shows a drawing of its pick: page units are
// display points; the deck's rectangle holds the turntable, a record in its middle, an arm at its
// right, a mat under it all, a sleeve to its left and the background everywhere.
struct Preview {
    BuilderFixture f;
    std::unique_ptr<WallpaperBuilder> b = f.make();
    QSizeF size;
    QRectF deck;  // display points

    Preview()
    {
        const auto& d = b->display();
        size = d.size / 2;
        b->drawn.set(WallpaperBuilder::Drawn{b->pick(), d.insets, d.size});
        deck = LiveWallpaper::placement(b->pick().look, b->pick().custom, d.size, d.insets).bounds;
        WallpaperParts parts;
        parts.width = d.size.width();
        parts.height = d.size.height();
        parts.regions = {
            box(Part::background, QRectF(QPointF(), d.size)),
            circle(Part::mat, deck.center(), deck.width() * 0.7),
            box(Part::sleeve, QRectF(deck.left() - 120, deck.top(), 100, 100), false),
            box(Part::turntable, deck),
            circle(Part::record, deck.center(), deck.width() * 0.25),
            box(Part::arm, QRectF(deck.right() - 30, deck.top() + 10, 20, deck.height() * 0.6)),
        };
        b->drawingParts.set(parts);
    }
    // A display point where the preview shows it.
    QPointF at(QPointF displayPoint) const { return displayPoint / 2; }
    QPointF recordPoint() const { return at(deck.center()); }
    QPointF sleevePoint() const { return at(QPointF(deck.left() - 70, deck.top() + 50)); }
    QPointF backgroundPoint() const { return QPointF(3, 3); }
    // Puts the deck at those position fractions and that size.
    WallpaperBuilder::Pick place(double x, double y, double deckSize = 1)
    {
        auto pick = b->pick();
        pick.custom.setX(x);
        pick.custom.setY(y);
        pick.custom.setSize(deckSize);
        b->pick.set(pick);
        return pick;
    }
    QSizeF room() const { return LiveWallpaper::placement(b->pick().look, b->pick().custom, b->display().size, b->display().insets).room; }
};

}  // namespace

TEST(BuilderPreview, FindsThePartUnderAPointEvenOnAStaleDrawing)
{
    Preview p;
    struct Case {
        const char* what;
        QPointF at;
        std::optional<Part> press, hover;
    } cases[] = {
        {"the record", p.recordPoint(), Part::record, Part::record},
        {"the arm above the record's edge", p.at(QPointF(p.deck.right() - 20, p.deck.top() + 20)), Part::arm, Part::arm},
        {"the sleeve: labelled, but a press finds what lies beneath", p.sleevePoint(), Part::mat, Part::sleeve},
        {"the background", p.backgroundPoint(), Part::background, Part::background},
        {"outside the preview", QPointF(-1, 5), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.b->part(c.at, p.size, Probe::press), c.press) << c.what;
        EXPECT_EQ(p.b->part(c.at, p.size, Probe::hover), c.hover) << c.what;
    }
    EXPECT_EQ(p.b->part(p.recordPoint(), QSizeF(0, 10), Probe::press), std::nullopt);

    // The deck moves after the drawing was made: a press on its new place finds the drawing's parts
    // where they were drawn; one beside it, where the deck stood, finds the background.
    auto pick = p.b->pick();
    pick.custom.setX(pick.custom.x() > 0.5 ? 0 : 1);
    p.b->pick.set(pick);
    const QRectF moved = LiveWallpaper::placement(pick.look, pick.custom, p.b->display().size, p.b->display().insets).bounds;
    ASSERT_FALSE(moved.contains(p.deck.center()));
    EXPECT_EQ(p.b->part(p.at(moved.center()), p.size, Probe::press), Part::record);
    EXPECT_EQ(p.b->part(p.recordPoint(), p.size, Probe::press), Part::background);

    // No drawing, no parts.
    p.b->drawingParts.set(std::nullopt);
    EXPECT_EQ(p.b->part(p.recordPoint(), p.size, Probe::hover), std::nullopt);
}

TEST(BuilderPreview, HoverFollowsThePointerAndANewDrawingUnderIt)
{
    Preview p;
    p.b->trackPointer(p.recordPoint(), p.size);
    EXPECT_EQ(p.b->previewParts.hoveredPart(), Part::record);
    EXPECT_TRUE(p.b->isOverGroup());
    EXPECT_TRUE(p.b->pointsAtPickablePart());
    p.b->trackPointer(p.sleevePoint(), p.size);
    EXPECT_EQ(p.b->previewParts.hoveredPart(), Part::sleeve);
    EXPECT_FALSE(p.b->pointsAtPickablePart());  // the arrow over the sleeve
    p.b->trackPointer(p.backgroundPoint(), p.size);
    EXPECT_FALSE(p.b->isOverGroup());

    // A drawing with the record elsewhere arrives under the still pointer.
    p.b->trackPointer(p.recordPoint(), p.size);
    auto parts = *p.b->drawingParts();
    parts.regions.pop_back();
    parts.regions.pop_back();
    p.b->drawingParts.set(parts);
    p.b->updateHover(p.size);
    EXPECT_EQ(p.b->previewParts.hoveredPart(), Part::turntable);

    p.b->trackPointer(std::nullopt, p.size);
    EXPECT_EQ(p.b->previewParts.hoveredPart(), std::nullopt);
}

TEST(BuilderPreview, PicksOpenTheSectionOrTogglePopovers)
{
    {
        // Inspector shown: the arm opens the turntable section at its arm group, with focus.
        Preview p;
        p.b->firstVisitHighlightedPart.set(Part::record);
        p.b->pickPart(Part::arm, true);
        EXPECT_EQ(p.b->item(), LiveWallpaper::BuilderItem::turntable);
        EXPECT_EQ(p.b->scrollToGroupID(), std::optional<QString>("group-arm"));
        EXPECT_TRUE(p.b->armFocused());
        EXPECT_EQ(p.b->previewParts.selectedPart(), Part::arm);
        EXPECT_TRUE(p.b->selectedFromPreview());
        EXPECT_EQ(p.b->firstVisitHighlightedPart(), std::nullopt);
        // The section change the pick causes keeps the selection outlined.
        p.b->itemChanged(p.b->item());
        p.f.clock->advance(1);
        EXPECT_EQ(p.b->previewParts.selectedPart(), Part::arm);
        // The turntable twice: selected both times, the scroll asked for again.
        const int trigger = p.b->scrollTrigger();
        p.b->pickPart(Part::turntable, true);
        p.b->pickPart(Part::turntable, true);
        EXPECT_EQ(p.b->scrollTrigger(), trigger + 2);
        EXPECT_EQ(p.b->previewParts.selectedPart(), Part::turntable);
    }
    {
        // Inspector hidden: a pick opens the part's popover, the same pick closes it, another replaces it.
        Preview p;
        p.b->pickPart(Part::mat, false);
        EXPECT_EQ(p.b->previewParts.selectedPart(), Part::mat);
        EXPECT_EQ(p.b->scrollToGroupID(), std::nullopt);
        p.b->pickPart(Part::mat, false);
        EXPECT_EQ(p.b->previewParts.selectedPart(), std::nullopt);
        EXPECT_FALSE(p.b->selectedFromPreview());
        p.b->pickPart(Part::mat, false);
        p.b->pickPart(Part::record, false);
        EXPECT_EQ(p.b->previewParts.selectedPart(), Part::record);
        EXPECT_EQ(p.b->item(), LiveWallpaper::BuilderItem::record);
        p.b->dismissPartPopover();
        EXPECT_EQ(p.b->previewParts.selectedPart(), std::nullopt);
        // Sleeve and lamp are never picked.
        p.b->pickPart(Part::sleeve, false);
        p.b->pickPart(Part::lamp, true);
        EXPECT_EQ(p.b->previewParts.selectedPart(), std::nullopt);
    }
}

TEST(BuilderPreview, ADragMovesTheDeckAsOneStepAndAClickPicks)
{
    Preview p;
    views::UndoManager undo;
    p.b->setUndoManager(&undo);
    const auto start = p.b->pick().custom;

    // Under 4 points: a click, handed to the pick; the deck stays.
    p.b->dragChanged(p.recordPoint(), QSizeF(2, 1), p.size, false);
    p.b->dragEnded(QSizeF(3, 0), true);
    EXPECT_EQ(p.b->pick().custom, start);
    EXPECT_EQ(p.b->previewParts.selectedPart(), Part::record);
    EXPECT_EQ(undoSteps(p.b->history()), 0);

    // A drag from the record moves the whole deck by the room's fraction, in one step.
    const QSizeF room = p.room();
    ASSERT_GT(room.width(), 0);
    const double k = p.size.width() / p.b->display().size.width();
    for (double dx : {2.0, 10.0, 25.0}) p.b->dragChanged(p.recordPoint(), QSizeF(-dx, 0), p.size, true);
    p.b->dragEnded(QSizeF(-25, 0), true);
    EXPECT_NEAR(p.b->pick().custom.x(), std::clamp(start.x() - 25 / (room.width() * k), 0.0, 1.0), 1e-9);
    EXPECT_EQ(undoSteps(p.b->history()), 1);
    EXPECT_EQ(p.b->history().undoName(), WallpaperBuilder::Change::turntable);

    // Far past the edges: exactly 0 and 1.
    p.b->dragChanged(p.recordPoint(), QSizeF(-5000, 5000), p.size, true);
    p.b->dragEnded(QSizeF(-5000, 5000), true);
    EXPECT_EQ(p.b->pick().custom.x(), 0);
    EXPECT_EQ(p.b->pick().custom.y(), 1);

    // From the background nothing moves, and its click picks the background.
    const auto before = p.b->pick().custom;
    p.b->dragChanged(p.backgroundPoint(), QSizeF(40, 40), p.size, true);
    p.b->dragEnded(QSizeF(40, 40), true);
    EXPECT_EQ(p.b->pick().custom, before);
    p.b->dragChanged(p.backgroundPoint(), QSizeF(0, 0), p.size, true);
    p.b->dragEnded(QSizeF(0, 0), true);
    EXPECT_EQ(p.b->previewParts.selectedPart(), Part::background);
}

TEST(BuilderPreview, DragAndPinchTogetherAreOneStepAndAPinchStopsTheDrag)
{
    Preview p;
    const double size = p.b->pick().custom.size();
    p.b->dragChanged(p.recordPoint(), QSizeF(10, 0), p.size, true);
    const double movedX = p.b->pick().custom.x();
    p.b->pinching.set(true);
    p.b->pinchChanged(1.2);
    EXPECT_NEAR(p.b->pick().custom.size(), std::min(1.4, size * 1.2), 1e-9);
    p.b->dragChanged(p.recordPoint(), QSizeF(40, 0), p.size, true);  // the pinch stopped the drag
    EXPECT_EQ(p.b->pick().custom.x(), movedX);
    p.b->pinchChanged(100);
    EXPECT_EQ(p.b->pick().custom.size(), 1.4);
    p.b->pinchChanged(0.001);
    EXPECT_EQ(p.b->pick().custom.size(), 0.6);
    p.b->pinching.set(false);
    p.b->pinchEnded();  // the drag still runs: the step stays open
    EXPECT_TRUE(p.b->history().pending().has_value());
    p.b->dragEnded(QSizeF(40, 0), true);
    EXPECT_FALSE(p.b->history().pending().has_value());
    EXPECT_EQ(undoSteps(p.b->history()), 1);

    // A drag that begins while a pinch is unfinished never moves and never picks.
    p.b->previewParts.selectedPart.set(std::nullopt);
    p.b->pinchChanged(1.0);
    const auto held = p.b->pick().custom.x();
    p.b->dragChanged(p.recordPoint(), QSizeF(60, 0), p.size, true);
    p.b->dragEnded(QSizeF(1, 0), true);
    EXPECT_EQ(p.b->pick().custom.x(), held);
    EXPECT_EQ(p.b->previewParts.selectedPart(), std::nullopt);
    // A pinch the system cancels still ends its step.
    p.b->pinchingReset();
    EXPECT_FALSE(p.b->history().pending().has_value());
}

TEST(BuilderPreview, SnapsToTheMatInThePositionsOwnUnits)
{
    // The mat drawn centred where the deck stands at the middle of its room: the snap target is
    // (0.5, 0.5) in position fractions, whatever the drawing's units.
    Preview p;
    const auto pick = p.place(0.5, 0.5);
    const auto& d = p.b->display();
    p.b->drawn.set(WallpaperBuilder::Drawn{pick, d.insets, d.size});
    const QRectF middle = LiveWallpaper::placement(pick.look, pick.custom, d.size, d.insets).bounds;
    auto parts = *p.b->drawingParts();
    // Drawn in units of a quarter of a point, so a target left in the drawing's units would miss.
    parts.width = d.size.width() * 4;
    parts.height = d.size.height() * 4;
    parts.regions = {box(Part::background, QRectF(0, 0, parts.width, parts.height)),
                     circle(Part::mat, middle.center() * 4, middle.width() * 2), box(Part::turntable, QRectF(middle.topLeft() * 4, middle.size() * 4))};
    p.b->drawingParts.set(parts);
    const std::optional<QPointF> target = p.b->matSnapTarget();
    ASSERT_TRUE(target);
    EXPECT_NEAR(target->x(), 0.5, 1e-9);
    EXPECT_NEAR(target->y(), 0.5, 1e-9);

    const QSizeF room = p.room();
    const double k = p.size.width() / d.size.width();
    const QSizeF nearly(0.012 * room.width() * k, -0.015 * room.height() * k);  // within 0.02 of the target
    const QPointF on = middle.center() / 2;
    p.b->dragChanged(on, nearly, p.size, false);
    EXPECT_EQ(p.b->pick().custom.x(), target->x());  // exactly the target
    EXPECT_EQ(p.b->pick().custom.y(), target->y());
    p.b->dragChanged(on, nearly, p.size, true);  // Shift: where the pointer puts it
    EXPECT_NEAR(p.b->pick().custom.x(), 0.512, 1e-9);
    EXPECT_NEAR(p.b->pick().custom.y(), 0.485, 1e-9);
    p.b->dragEnded(nearly, true);
}

TEST(BuilderPreview, KeysNudgeResizeAndWalkTheParts)
{
    Preview p;
    p.place(0.5, 0.5);

    // Arrows move only a selected turntable.
    p.b->previewParts.selectedPart.set(Part::mat);
    EXPECT_FALSE(p.b->moveCommand(WallpaperBuilder::MoveDirection::right, false));
    EXPECT_EQ(p.b->pick().custom.x(), 0.5);
    p.b->previewParts.selectedPart.set(Part::turntable);
    struct Move {
        WallpaperBuilder::MoveDirection direction;
        bool shift;
        double dx, dy;
    } moves[] = {{WallpaperBuilder::MoveDirection::right, false, 0.01, 0}, {WallpaperBuilder::MoveDirection::right, true, 0.05, 0},
                 {WallpaperBuilder::MoveDirection::up, false, 0, -0.01}, {WallpaperBuilder::MoveDirection::down, true, 0, 0.05}};
    for (const Move& m : moves) {
        const auto before = p.b->pick().custom;
        EXPECT_TRUE(p.b->moveCommand(m.direction, m.shift));
        EXPECT_NEAR(p.b->pick().custom.x(), before.x() + m.dx, 1e-9);
        EXPECT_NEAR(p.b->pick().custom.y(), std::clamp(before.y() + m.dy, 0.0, 1.0), 1e-9);
    }
    EXPECT_EQ(undoSteps(p.b->history()), 4);  // every press its own step
    p.place(1, p.b->pick().custom.y());
    p.b->moveCommand(WallpaperBuilder::MoveDirection::right, false);
    EXPECT_EQ(undoSteps(p.b->history()), 4);  // at the edge nothing changed

    // Resizing with Ctrl and "=", "+" or "-"; without it the key is left alone.
    struct Key {
        const char* characters;
        bool command, handled;
        double size;
    } keys[] = {{"=", true, true, 1.05}, {"+", true, true, 1.10}, {"-", true, true, 1.05}, {"=", false, false, 1.05}, {"a", true, false, 1.05}};
    for (const Key& k : keys) {
        EXPECT_EQ(p.b->resizeKey(QString::fromLatin1(k.characters), k.command), k.handled) << k.characters;
        EXPECT_NEAR(p.b->pick().custom.size(), k.size, 1e-9) << k.characters;
    }

    // Tab walks background, mat, record, turntable, arm; past either end the focus moves on.
    struct Tab {
        std::optional<Part> from;
        bool backwards;
        std::optional<Part> to;
        bool handled;
    } tabs[] = {{std::nullopt, false, Part::background, true}, {std::nullopt, true, Part::arm, true},
                {Part::record, false, Part::turntable, true}, {Part::sleeve, false, Part::background, true},
                {Part::arm, false, std::nullopt, false}, {Part::background, true, std::nullopt, false}};
    for (const Tab& t : tabs) {
        p.b->previewParts.selectedPart.set(t.from);
        p.b->selectedFromPreview.set(true);
        EXPECT_EQ(p.b->cyclePart(t.backwards), t.handled);
        EXPECT_EQ(p.b->previewParts.selectedPart(), t.to);
        EXPECT_FALSE(p.b->selectedFromPreview());
    }

    // Return opens what Tab selected; with nothing selected it is left alone. Escape clears.
    p.b->previewParts.selectedPart.set(std::nullopt);
    EXPECT_FALSE(p.b->openSelectedPart(false));
    p.b->cyclePart(false);
    EXPECT_TRUE(p.b->openSelectedPart(false));
    EXPECT_TRUE(p.b->selectedFromPreview());
    p.b->previewParts.hoveredPart.set(Part::record);
    EXPECT_TRUE(p.b->clearPartSelection());
    EXPECT_EQ(p.b->previewParts.selectedPart(), std::nullopt);
    EXPECT_EQ(p.b->previewParts.hoveredPart(), std::nullopt);
}
