// The wallpaper builder's preview on a real display: what it shows follows the deck the user moves
// and the step the user undoes, without the pointer having to come back over it.

#include "BuilderOnScreen.h"

using namespace desktoptest;

// The builder's preview at rest, its drawing in, with the pointer away from it so that no hover
// outline marks a part.
class BuilderDeck : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.host) << "the builder shows its preview";
        deck = s.deck();
        ASSERT_FALSE(deck.isEmpty());
        pointerAway();
        before = s.still();
        before.save(testsupport::sheetPath(QStringLiteral("builder-preview-before.png")));
        // On the turntable itself, at the deck's trailing side.
        grip = QPoint(deck.left() + deck.width() * 4 / 5, deck.center().y());
        // The desk above the deck and its hint, clear of the lamp and the redraw badge.
        desk = QRect(s.preview.left() + s.preview.width() / 3, s.preview.top() + 20, s.preview.width() / 2, deck.top() - s.preview.top() - 60);
    }
    static void pointerAway() { xdotool({"mousemove", "--sync", "0", "0"}); }
    bool deskAsBefore(const QImage& now) const { return differing(at(now, s.preview, desk), at(before, s.preview, desk)) < 0.05; }
    // Ctrl+Z, then the preview as it was before the change: asked for, and still so once everything
    // asked for has come.
    void undoShowsBefore(const QString& sheet)
    {
        pressKey(QStringLiteral("ctrl+z"));
        pointerAway();
        QImage undone;
        EXPECT_TRUE(testsupport::waitUntil([&] { return differing(undone = s.pixels(), before) < 0.05; }, deadline))
            << "the preview shows the deck as the undo left it";
        undone = s.still();
        undone.save(testsupport::sheetPath(sheet));
        EXPECT_LT(differing(undone, before), 0.05) << "a later drawing replaced the undone deck";
    }

    BuilderOnScreen s;
    QRect deck, desk;
    QPoint grip;
    QImage before;
};

// Undone once the moved deck's drawing is on screen, and undone while that drawing is still being
// made (which must not land over the undo).
TEST_F(BuilderDeck, ADraggedAndUndoneDeckIsDrawnWhereItIs)
{
    const QPoint shift(-deck.width() / 3, 0);
    const QRect moved = deck.translated(shift);
    for (const bool waitsForDrawing : {true, false}) {
        SCOPED_TRACE(waitsForDrawing ? "undone after the new drawing came" : "undone while the new drawing is made");
        dragBy(grip, shift);
        ASSERT_NE(s.deck().topLeft(), deck.topLeft()) << "the drag moved the deck";

        if (waitsForDrawing) {
            // The pointer stays where the drag left it; the preview still comes to show the deck there
            // (under the hover marks), on the desk as it was, no longer dimmed around a cut-out of the
            // old drawing.
            QImage dragged;
            EXPECT_TRUE(testsupport::waitUntil([&] {
                dragged = s.pixels();
                return differing(at(dragged, s.preview, moved), at(before, s.preview, deck)) < 0.5 && deskAsBefore(dragged);
            }, deadline)) << "the deck is drawn at its new place";
            dragged.save(testsupport::sheetPath(QStringLiteral("builder-preview-dragged.png")));
            // The white outline round the deck under the pointer reaches below the drawn plinth: the
            // lowest white pixel under the deck's middle, seen from the preview's foot upwards.
            const QRect drawnDeck = s.deck();
            const QImage column = screenPixels(QRect(drawnDeck.center().x(), s.preview.top(), 1, s.preview.height()));
            const double r = double(column.height()) / s.preview.height();
            std::optional<double> outlineFoot;
            for (int y = column.height() - 1; y >= 0 && !outlineFoot; --y) {
                const QColor c = column.pixelColor(0, y);
                if (std::min({c.red(), c.green(), c.blue()}) > 200) outlineFoot = s.preview.top() + y / r;
            }
            ASSERT_TRUE(outlineFoot) << "no outline round the deck";
            EXPECT_GE(*outlineFoot, drawnDeck.bottom() - 3) << "the outline ends above the plinth's foot";
            EXPECT_LE(*outlineFoot, drawnDeck.bottom() + 20) << "the outline ends far below the plinth";
        }
        undoShowsBefore(QStringLiteral("builder-preview-undone-%1.png").arg(waitsForDrawing ? "after" : "during"));
    }
}

// A Ctrl+wheel pinch over the deck resizes it; the preview draws the new size once the wheel stops,
// with the pointer still where it was, and the undo brings the old drawing back.
TEST_F(BuilderDeck, APinchedAndUndoneDeckIsDrawnAtItsSize)
{
    const QPoint over = devicePoint(grip);
    XInput seen;
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(over.x()), QString::number(over.y()), "keydown", "ctrl", "click", "--repeat", "3",
                         "--delay", "40", "5", "keyup", "ctrl"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return seen.buttonReleases >= 3 && seen.keyReleases > 0; }, deadline));
    settle();
    ASSERT_NE(s.deck().size(), deck.size()) << "the pinch resized the deck";

    // Drawn anew: the desk around it no longer dimmed, the deck's place no longer the old picture.
    QImage pinched;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        pinched = s.pixels();
        return deskAsBefore(pinched) && differing(at(pinched, s.preview, deck), at(before, s.preview, deck)) > 0.2;
    }, deadline)) << "the preview shows the resized deck";
    pinched.save(testsupport::sheetPath(QStringLiteral("builder-preview-pinched.png")));
    undoShowsBefore(QStringLiteral("builder-preview-unpinched.png"));
}

// Each look's card shows that look: presets of one scene differ by their desk, mat and deck.
TEST(BuilderPreview, LookCardsShowTheirOwnLooks)
{
    BuilderOnScreen s;
    ASSERT_TRUE(s.host) << "the builder shows its preview";
    const QStringList names{QStringLiteral("Rosewood Blotter"), QStringLiteral("Oxblood, Small"), QStringLiteral("Felt on White Oak"),
                            QStringLiteral("Ink & Paper")};
    std::vector<QRect> cards;
    for (const QString& name : names) {
        const auto n = spoken(*s.host, name);
        ASSERT_TRUE(n) << name.toStdString();
        // The picture, above the card's name.
        const QRect card = globalRect(*s.host, n->frame);
        cards.push_back(QRect(card.topLeft(), QSize(card.width(), card.height() * 2 / 3)));
    }
    std::vector<QImage> seen(cards.size());
    const auto allDiffer = [&] {
        for (size_t i = 0; i < cards.size(); ++i) seen[i] = screenPixels(cards[i]);
        for (size_t i = 0; i < cards.size(); ++i)
            for (size_t j = i + 1; j < cards.size(); ++j)
                if (differing(seen[i], seen[j]) < 0.2) return false;
        return true;
    };
    EXPECT_TRUE(testsupport::waitUntil(allDiffer, deadline)) << "two of the look cards show the same picture";
    const QRect all = cards.front().united(cards.back());
    screenPixels(all).save(testsupport::sheetPath(QStringLiteral("builder-look-cards.png")));
}
