/*
 * Checks the geometry helpers of VibrantDeck and VibrantCassette against worked numbers, then
 * draws both views and samples single pixels. The helper tests call static functions with plain
 * values. The drawing tests render a view onto the design canvas at a scale of 2 or 4, then ask
 * whether chosen points are clear or what colour they have. Themes, arms and layouts come from
 * themetest, so the expected coordinates depend on those fixtures as well as on the views.
 */
#include "Deck/VibrantCassette.h"
#include "Deck/VibrantDeck.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;
using recordtest::isClear;
using recordtest::pixelAt;

namespace {

TEST(VibrantDeckTests, GroovesKeepEightPointsBesideAnEtchedLabel)
{
    using G = std::vector<double>;
    // The expected lists fit fractions of the band between the first two arguments, kept when they
    // lie at least 8 past the first. Here 21 + 0.2 × 41 = 29.2, which is 8.2 past 21, so all four
    // stay.
    EXPECT_EQ(VibrantDeck::grooves(21, 62, true), (G{0.2, 0.42, 0.64, 0.84}));
    // With 25 the band is 37 wide and 0.2 of it is 7.4, under eight, so the first groove goes;
    // 0.42 gives 15.5 and stays.
    EXPECT_EQ(VibrantDeck::grooves(25, 62, true), (G{0.42, 0.64, 0.84}));
    // The outer value is about 36.17 and the band 18.17 wide: 0.42 of it is 7.63, just too near,
    // while 0.64 gives 11.6.
    EXPECT_EQ(VibrantDeck::grooves(18, 62 * 7.0 / 12.0, true), (G{0.64, 0.84}));
    // Without the etched label nothing is dropped, even for the sizes that lost grooves above.
    EXPECT_EQ(VibrantDeck::grooves(25, 62, false), (G{0.2, 0.42, 0.64, 0.84}));
    EXPECT_EQ(VibrantDeck::grooves(18, 62 * 7.0 / 12.0, false).size(), 4u);
}

TEST(VibrantDeckTests, PlinthEndsBeforeTheTextOrJustPastThePivot)
{
    // The text starts at 204 and the edge stays 8 short of it.
    EXPECT_EQ(VibrantDeck::plinthRight(204, {170, 34}), 196);
    // 190 − 8 = 182 would fall short of 188, which is 18 past the pivot's x of 170, so the larger
    // value wins. A text start of 100 ends at the same floor.
    EXPECT_EQ(VibrantDeck::plinthRight(190, {170, 34}), 188);
    EXPECT_EQ(VibrantDeck::plinthRight(100, {170, 34}), 188);
    // The same floor, checked in a drawing: with 100 in the theme the plinth must still reach 188
    // and be gone by 192.
    const Theme narrow = themetest::turntable(QStringLiteral("n"), QStringLiteral("n"), 100);
    const QImage image = recordtest::draw(View(VibrantDeck{narrow, PlayerState(), std::nullopt}), DesignCanvas::size(), 4);
    EXPECT_FALSE(isClear(pixelAt(image, 188, 120))) << "the plinth's right edge";
    EXPECT_TRUE(isClear(pixelAt(image, 192, 120)));
    EXPECT_FALSE(isClear(pixelAt(image, 8, 120))) << "the plinth's left edge";
}

TEST(VibrantDeckTests, DetailOutlines)
{
    // A box needn't be exactly square to count as a circle: sides of 10 and 11 still pass, 10 and
    // 12 don't.
    EXPECT_TRUE(VibrantDeck::outline({0, 0, 10, 10}).isCircle);
    EXPECT_TRUE(VibrantDeck::outline({0, 0, 10, 11}).isCircle);
    EXPECT_FALSE(VibrantDeck::outline({0, 0, 10, 12}).isCircle);

    using D = Theme::Detail;
    Theme theme = themetest::turntable(QStringLiteral("d"), QStringLiteral("d"));
    const std::vector<Color> metal{Color::white(0.8), Color::white(0.5), Color::white(0.3)};
    // Seven kinds of detail that must yield no outline. The clamp is switched on in the options
    // below, so its missing outline can't be put down to a hidden clamp.
    theme.details = {D::Screw{{20, 20}, 0}, D::Strobe{64, 40, 1, Color::white(), 1, false}, D::Clamp{20, metal, 10},
                     D::Belt{60, {200, 40}, 6, 2, Color::black()}, D::Hinge{300, metal, 1},
                     D::Adapter{{84, 85}, 8, metal, true}, D::Grille{{300, 120}, 4, 3, 3, Color::black()}};
    DeckCustomization::Options options;
    options.showsClamp = true;
    EXPECT_TRUE(VibrantDeck::detailOutlines(theme, options).empty());
    // The one detail here that does get an outline. Its rectangle must equal the detail's own
    // bounds, so the single result can't come from one of the seven before it.
    theme.details.push_back(D::Led{{250, 30}, 3, Color::red()});
    ASSERT_EQ(VibrantDeck::detailOutlines(theme, options).size(), 1u);
    EXPECT_EQ(VibrantDeck::detailOutlines(theme, options)[0].rect, theme.details.back().bounds());
}

TEST(VibrantDeckTests, ArmStandsWhereTheSongIs)
{
    const Theme theme = themetest::turntable(QStringLiteral("a"), QStringLiteral("a"));
    VibrantDeck idle{theme, PlayerState(), std::nullopt};
    // With nothing loaded the arm rests at −20, outside the −3.7 to 14.1 range used for a playing
    // song.
    EXPECT_EQ(idle.armAngle(Date(0)), -20);

    PlayerState half;
    half.isPlaying = true;
    half.trackID = QStringLiteral("t");
    half.progress = TrackProgress{200, 100, Date(1000)};
    VibrantDeck moving{theme, half, std::nullopt};
    moving.movesTonearm = true;
    // The timeline date equals the date stored with the progress, so no further playing time is
    // added and 100 of 200 stays one half.
    moving.timelineDate = Date(1000);
    // Halfway between −3.7 and 14.1: −3.7 + 17.8 × 0.5 = 5.2.
    EXPECT_NEAR(moving.armAngle(Date(0)), -3.7 + (14.1 + 3.7) * 0.5, 1e-9);

    VibrantDeck straight = idle;
    // The lambda changes a local arm and hands it over by value, so only this deck's layout gets
    // the straight style.
    straight.theme.layout = Theme::Layout::turntable(204, [] {
        Theme::Arm arm = themetest::arm();
        arm.style = Theme::ArmStyle::straight;
        return arm;
    }());
    EXPECT_TRUE(straight.drawsStraightTube());
    // The arm shape chosen in the options outranks the theme's straight style.
    straight.options.armShape = ArmShape::curved;
    EXPECT_FALSE(straight.drawsStraightTube());

    // Drawn: the parked straight arm's tube leaves the pivot down and to the left; everything is white.
    const QImage image = recordtest::draw(View(VibrantDeck{theme, PlayerState(), std::nullopt}), DesignCanvas::size(), 2);
    // Every seventh pixel in each direction is enough to catch a tinted area without reading the
    // whole image.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            const QColor c = image.pixelColor(x, y);
            // Dividing by 2 undoes the drawing scale. A pixel is skipped when nearly transparent,
            // or when both coordinates are within 22 of (84, 85): pixel (126, 170) maps to (63,
            // 85), 21 away in x, and is skipped.
            if (c.alpha() > 40 && !(std::abs(x / 2 - 84) < 22 && std::abs(y / 2 - 85) < 22)) {
                ASSERT_GT(c.red(), 250) << x << "," << y;
                ASSERT_GT(c.blue(), 250) << x << "," << y;
            }
        }
    }
}

TEST(VibrantCassetteTests, ShellExample)
{
    CassetteLayout layout;
    layout.art = {150, 70, 56, 30};
    layout.reels = {{120, 86}, {236, 86}};
    layout.reelSize = 40;
    // The reels cover 100 to 256 across and 66 to 106 down, which already contains the art.
    // Growing that by 10 at the sides and 8 above and below gives (90, 58) with size 176 × 56.
    EXPECT_EQ(VibrantCassette::shellRect(layout), QRectF(90, 58, 176, 56));
    EXPECT_EQ(VibrantCassette::shellRect(layout).center(), QPointF(178, 86));
    layout.reels.clear();
    // Without reels the art alone is grown by the same margins: 56 + 20 = 76 wide and 30 + 16 = 46
    // high.
    EXPECT_EQ(VibrantCassette::shellRect(layout), QRectF(140, 62, 76, 46));
}

TEST(VibrantCassetteTests, ReelPeriods)
{
    DeckCustomization::Options options;
    // The periods differ between reels 0 and 1, and index 2 takes the value of index 0 again.
    EXPECT_DOUBLE_EQ(VibrantCassette::reelPeriod(0, options), 4.6);
    EXPECT_DOUBLE_EQ(VibrantCassette::reelPeriod(1, options), 3.2);
    EXPECT_DOUBLE_EQ(VibrantCassette::reelPeriod(2, options), 4.6);
    // A chosen spin period replaces the separate defaults: both reels now take 1, a third of the 3
    // set here.
    options.spinPeriod = 3;
    EXPECT_DOUBLE_EQ(VibrantCassette::reelPeriod(0, options), 1);
    EXPECT_DOUBLE_EQ(VibrantCassette::reelPeriod(1, options), 1);
}

TEST(VibrantCassetteTests, DrawsPlateShellReelsAndKeys)
{
    const CassetteLayout layout = themetest::cassetteLayout();
    const QImage image = recordtest::draw(View(VibrantCassette{layout, PlayerState(), std::nullopt}), DesignCanvas::size(), 2);
    // Samples sit 0.2 inside an expected edge, so a shape that shrinks or moves by a little more
    // leaves the point clear and fails. Only coverage is tested here, not colour.
    EXPECT_FALSE(isClear(pixelAt(image, 8.2, 85))) << "the deck plate's left edge";
    EXPECT_FALSE(isClear(pixelAt(image, 347.8, 85))) << "the deck plate's right edge";
    const QRectF key = layout.keys[2].frame;
    EXPECT_FALSE(isClear(pixelAt(image, key.left() + 0.2, key.center().y())));
    const QPointF reel = layout.reels[0];
    // Half the reel size to the right of the centre is the rim, again taken 0.2 inside.
    EXPECT_FALSE(isClear(pixelAt(image, reel.x() + layout.reelSize / 2 - 0.2, reel.y())));
    EXPECT_FALSE(isClear(pixelAt(image, layout.art.center().x(), layout.art.center().y()))) << "the placeholder";
}

}  // namespace
