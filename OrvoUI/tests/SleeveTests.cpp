// The sleeve, the sleeve deck and the tape case: what each layer shows, where the sleeve stands in
// its deck, the wear and spin rules, and the case's proportions.

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Faces/Sleeve.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Render.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// A square of one flat colour, so a sample taken anywhere on the drawn cover gives the same answer
// however the view scales it.
QImage solid(QColor c)
{
    QImage i(40, 40, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}

// The high alpha bound rejects a translucent front, and blue may fall a little lower than red and
// green so that a slightly warm white still counts as paper.
bool isPaper(const QColor& c) { return c.alpha() > 240 && c.red() > 200 && c.green() > 200 && c.blue() > 190; }
// The alpha bound matters here: a fully transparent pixel has all channels at zero and would
// otherwise pass for black.
bool isDark(const QColor& c) { return c.alpha() > 200 && c.red() < 80 && c.green() < 80 && c.blue() < 80; }
bool isRed(const QColor& c) { return c.alpha() > 200 && c.red() > 180 && c.green() < 90 && c.blue() < 90; }

// Both track ids are equal, which marks the artwork as belonging to the current track. A test that
// wants the cover rejected changes only artworkTrackID.
PlayerState playing(bool single = false)
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.artworkTrackID = QStringLiteral("t");
    s.isPlaying = true;
    s.isSingle = single;
    return s;
}

}  // namespace

TEST(SleeveRules, WearIsHeldToItsLevelsAndSoftensOnlyWhenAsked)
{
    // Values outside the range are moved to its nearest end: -2 becomes 0 and 9 becomes 3, while 2
    // passes unchanged.
    EXPECT_EQ(Sleeve::heldWear(-2), 0);
    EXPECT_EQ(Sleeve::heldWear(2), 2);
    EXPECT_EQ(Sleeve::heldWear(9), 3);
    EXPECT_EQ(Sleeve::softening(0, true), (Sleeve::Softening{1, 1}));
    // Each level takes 0.1 off the first factor and 0.03 off the second, so level 3 gives 1 - 0.3
    // = 0.7 and 1 - 0.09 = 0.91.
    EXPECT_EQ(Sleeve::softening(1, true), (Sleeve::Softening{0.9, 0.97}));
    EXPECT_EQ(Sleeve::softening(2, true), (Sleeve::Softening{0.8, 0.94}));
    EXPECT_EQ(Sleeve::softening(3, true), (Sleeve::Softening{0.7, 0.91}));
    // A level above 3 gives the level 3 result, so callers need not clamp the wear before asking
    // for the softening.
    EXPECT_EQ(Sleeve::softening(7, true), (Sleeve::Softening{0.7, 0.91}));
    // With the flag off both factors stay at 1, even at the highest level.
    EXPECT_EQ(Sleeve::softening(3, false), (Sleeve::Softening{1, 1}));
}

TEST(SleeveRules, ASevenInchSingleTurnsAtFortyFive)
{
    DeckCustomization::Options o;
    o.spinPeriod = 27;
    o.sevenInch = true;
    // The period shrinks by the ratio of the two record speeds, 33⅓ to 45: 27 × 33⅓ / 45 = 20.
    EXPECT_DOUBLE_EQ(Sleeve::period(o, playing(true)), 20);
    EXPECT_DOUBLE_EQ(Sleeve::period(o, playing(false)), 27);
    // Without a player state there is no single to recognise, so the option alone leaves the
    // period as it was set.
    EXPECT_DOUBLE_EQ(Sleeve::period(o, std::nullopt), 27);
    // The reverse case: a single is playing but the option is off. Both conditions are needed for
    // the shorter period.
    o.sevenInch = false;
    EXPECT_DOUBLE_EQ(Sleeve::period(o, playing(true)), 27);
}

TEST(SleeveLayers, TheFrontShowsInTheTopLayerAndTheTurningRecordInTheDisc)
{
    // Without a cover the front is paper and the record plain black; the sleeve is 100 wide in a
    // 300 × 200 frame, its record pulled 36 to the right.
    const Sleeve sleeve{std::nullopt, std::nullopt, false, 0, QString(), 100, playing(), false};
    const QPointF front(115, 100);     // inside the sleeve's left half
    const QPointF recordOut(220, 100); // beyond the sleeve's right edge (200), on the record
    // Each call draws the sleeve afresh with only the layer changed, at scale 1, so points in the
    // frame and pixels in the image have the same coordinates.
    auto at = [&](DeckLayer layer, QPointF p) {
        return recordtest::pixelAt(recordtest::draw(View(sleeve), {300, 200}, 1, Environment{}.setting(deckLayer, layer)), p.x(), p.y());
    };
    EXPECT_TRUE(isPaper(at(DeckLayer::all, front)));
    EXPECT_TRUE(isDark(at(DeckLayer::all, recordOut)));
    EXPECT_TRUE(isPaper(at(DeckLayer::top, front)));
    EXPECT_TRUE(recordtest::isClear(at(DeckLayer::top, recordOut)));
    EXPECT_TRUE(recordtest::isClear(at(DeckLayer::disc, front), 40));  // only the record's shadow reaches it
    EXPECT_TRUE(isDark(at(DeckLayer::disc, recordOut)));
    // This counts over the whole frame instead of sampling two points, so a stray mark anywhere in
    // the arm layer fails the test.
    EXPECT_EQ(recordtest::inkedPixels(recordtest::draw(View(sleeve), {300, 200}, 1, Environment{}.setting(deckLayer, DeckLayer::arm))), 0);
}

TEST(SleeveLayers, AStillSleeveKeepsItsRecordInEveryLayerAndAHeldRecordIsNotDrawn)
{
    // The empty player state is what makes this sleeve still. The record must then appear in the
    // disc layer just as it does while playing, with the front left out of it.
    const Sleeve still{std::nullopt, std::nullopt, false, 0, QString(), 100, std::nullopt, false};
    const QImage disc = recordtest::draw(View(still), {300, 200}, 1, Environment{}.setting(deckLayer, DeckLayer::disc));
    EXPECT_TRUE(isDark(recordtest::pixelAt(disc, 220, 100)));
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(disc, 115, 100), 40));

    // The last value is now true: the record is held, so the front is drawn as usual and the place
    // where the record would stick out stays empty apart from a faint trace.
    const Sleeve held{std::nullopt, std::nullopt, false, 0, QString(), 100, playing(), true};
    const QImage all = recordtest::draw(View(held), {300, 200}, 1);
    EXPECT_TRUE(isPaper(recordtest::pixelAt(all, 115, 100)));
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(all, 220, 100), 40));
}

TEST(SleeveDeckPlacement, TakesTheWidestRatioThatFitsAndCentresSleeveAndRecordTogether)
{
    EXPECT_DOUBLE_EQ(SleeveDeck::sleeveSize(224, 200), 160);
    const QImage red = solid(Qt::red);
    const PlayerState state = playing();
    // The tag is the name under which the layout reports the deck's frame. The deck is offered 300
    // × 200 and takes the full height but only 224 of the width.
    const ViewLayout layout = ViewLayout::make(View(SleeveDeck{state, red}).tag(QStringLiteral("deck")), {300, 200}, 1);
    const auto frame = layout.frame(QStringLiteral("deck"));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->width(), 224, 0.01);
    EXPECT_NEAR(frame->height(), 200, 0.01);

    // The sleeve's left edge is at 150 − 26.4 − 80 = 43.6 with the record out, at 70 when it is away.
    const QImage out = recordtest::draw(View(SleeveDeck{state, red}), {300, 200}, 1);
    // The two samples bracket the left edge at 43.6: x 48 lies just inside the cover and x 39 just
    // outside it.
    EXPECT_TRUE(isRed(recordtest::pixelAt(out, 48, 100)));
    EXPECT_FALSE(isRed(recordtest::pixelAt(out, 39, 100)));

    RestingScene away;
    away.onRecord = RestingScene::OnRecord::away;
    LastPlayedOptions last;
    last.showsCover = true;
    const Environment resting = Environment{}.setting(restingScene, away).setting(lastPlayedOptions, last);
    // An empty player state makes the resting scene apply. With the sleeve's left edge at 70, x 60
    // must be clear although it would be on the cover with the record out.
    const QImage inside = recordtest::draw(View(SleeveDeck{PlayerState{}, red}), {300, 200}, 1, resting);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(inside, 60, 100), 40));
    const QColor faded = recordtest::pixelAt(inside, 80, 100);  // the cover at half saturation, 85 %
    // 0.85 × 255 is about 217. The next check shows that red still leads after half of the
    // saturation is gone.
    EXPECT_NEAR(faded.alpha(), 0.85 * 255, 8);
    EXPECT_GT(faded.red(), faded.green() + 40);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(inside, 245, 100), 40));  // no record beside it
}

TEST(SleeveDeckPlacement, ACoverOfAnotherTrackIsNotShown)
{
    PlayerState state = playing();
    // The red image is still passed in, but its id no longer matches the track, so the front falls
    // back to paper.
    state.artworkTrackID = QStringLiteral("older");
    const QImage image = recordtest::draw(View(SleeveDeck{state, solid(Qt::red)}), {300, 200}, 1);
    EXPECT_TRUE(isPaper(recordtest::pixelAt(image, 100, 100)));
}

TEST(TapeCaseDrawing, ProportionsInlayAndWriting)
{
    // The height follows from the width: 128 × 0.64 = 81.92. Centring in 200 × 140 then puts the
    // case's corner at 36, 29.04.
    const ViewLayout layout = ViewLayout::make(View(TapeCase{solid(Qt::red), 128}).tag(QStringLiteral("case")), {200, 140}, 1);
    const auto frame = layout.frame(QStringLiteral("case"));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->width(), 128, 0.01);
    EXPECT_NEAR(frame->height(), 81.92, 0.01);

    // Case at x 36 … 164, y 29.04 … 110.96; the inlay 73.92 square from x 40; the writing from 119.92.
    const QImage image = recordtest::draw(View(TapeCase{solid(Qt::red), 128}), {200, 140}, 1);
    // The samples are the middle of the inlay, the rim between the case's edge at 36 and the inlay
    // at 40, and the gap between the inlay's end at 113.92 and the writing at 119.92.
    EXPECT_TRUE(isRed(recordtest::pixelAt(image, 77, 70)));
    EXPECT_FALSE(isRed(recordtest::pixelAt(image, 37.5, 70)));
    EXPECT_FALSE(isRed(recordtest::pixelAt(image, 118, 70)));
    // The writing lines cross the column at x 135 and stop before x 158.
    int darkInWriting = 0;
    // Each row is compared with a pixel of the same row beyond the lines, so shading that changes
    // down the case does not count as writing. A row adds one when it is more than 12 levels
    // darker.
    for (int y = 35; y < 105; ++y) darkInWriting += image.pixelColor(135, y).red() < image.pixelColor(159, y).red() - 12;
    EXPECT_GE(darkInWriting, 5);
    const QImage blank = recordtest::draw(View(TapeCase{std::nullopt, 128}), {200, 140}, 1);
    // Without a cover the middle of the inlay is a light tone, about 217 of 255 in red.
    EXPECT_NEAR(recordtest::pixelAt(blank, 77, 70).red(), 0.85 * 255, 20);
}
