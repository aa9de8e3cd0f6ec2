// The resting deck geometry, the neutral palette, and the fixed geometry and colour rules of the
// scene's pieces.

#include "Resting/RestingLayout.h"
#include "Resting/RestingOverlay.h"
#include "Resting/RestingScenery.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace themetest;
using views::Color;

namespace {

// Checks the numbers behind the resting scene without rendering an image. Layouts, palettes, paths
// and point lists are built directly and compared with literal values in the face's own
// coordinates, which run 356 wide and have y growing downwards. Colours go through this helper,
// which resolves them to channels, and paths go through a second one that flattens them to their
// points. The tests share no state, so each can run alone and in any order.
void expectRgb255(const Color& c, int r, int g, int b)
{
    const auto rc = c.resolve();
    // Channels resolve to the range 0 to 1. After scaling, the tolerance is a hundredth of one
    // 8-bit step, so a neighbouring whole value such as 30 for 29 fails.
    EXPECT_NEAR(rc.red * 255, r, 0.01);
    EXPECT_NEAR(rc.green * 255, g, 0.01);
    EXPECT_NEAR(rc.blue * 255, b, 0.01);
    EXPECT_DOUBLE_EQ(rc.opacity, 1);
}

TEST(RestingLayout, TurntablesShareRecordLidAndHinges)
{
    const RestingLayout classic = RestingLayout::classic();
    EXPECT_EQ(classic.centre, QPointF(84, 85));
    EXPECT_EQ(classic.radius, 62);
    EXPECT_EQ(classic.lid, QRectF(4, 4, 348, 162));
    EXPECT_EQ(classic.lidCornerRadius, 19);
    EXPECT_TRUE(classic.hasHinges);
    EXPECT_FALSE(classic.isTape);
    EXPECT_EQ(classic.light, QPointF(166, 144));
    // The label is centred on the record: 63 + 21 = 84 and 64 + 21 = 85. Its corner radius of 21
    // is half its side, which makes it a circle.
    EXPECT_EQ(classic.label, QRectF(63, 64, 42, 42));
    EXPECT_EQ(classic.labelCornerRadius, 21);

    // The second argument sets the label's radius, so the square starts at 84 - 25 = 59 and 85 -
    // 25 = 60 and is 50 wide. Without a light position the layout reports none; it does not fall
    // back to the classic one.
    const RestingLayout themed = RestingLayout::turntable(std::nullopt, 25);
    EXPECT_EQ(themed.label, QRectF(59, 60, 50, 50));
    EXPECT_EQ(themed.labelCornerRadius, 25);
    EXPECT_FALSE(themed.light.has_value());
    EXPECT_EQ(themed.lid, classic.lid);
}

TEST(RestingLayout, CassetteTapeAreaJoinsArtAndReels)
{
    const CassetteLayout tape = cassetteLayout();
    const RestingLayout l = RestingLayout::cassette(tape);
    // Art (37.13, 76.44, 22, 22) and reels of 21 about (73.62, 110.68) and (148.38, 110.68).
    const QRectF area(37.13, 76.44, 158.88 - 37.13, 121.18 - 76.44);
    // The art gives the area's left and top edges. The reels give the right and bottom ones:
    // 148.38 + 10.5 = 158.88 and 110.68 + 10.5 = 121.18, since 21 is a reel's diameter.
    EXPECT_NEAR(l.centre.x(), area.center().x(), 1e-9);
    EXPECT_NEAR(l.centre.y(), area.center().y(), 1e-9);
    // Half the diagonal is the radius of the circle through the area's corners, here about 64.9,
    // so the round "record" of a tape deck encloses art and reels alike.
    EXPECT_NEAR(l.radius, 0.5 * std::hypot(area.width(), area.height()), 1e-9);
    EXPECT_NEAR(l.lid.left(), area.left() - 7, 1e-9);
    EXPECT_NEAR(l.lid.bottom(), area.bottom() + 7, 1e-9);
    EXPECT_EQ(l.lidCornerRadius, 6);
    EXPECT_FALSE(l.hasHinges);
    EXPECT_TRUE(l.isTape);
    EXPECT_EQ(l.label, tape.art);
    EXPECT_EQ(l.labelCornerRadius, tape.artCornerRadius);
    // A tape deck's light sits in the middle of its play/pause key, so moving that key in the
    // layout moves the light with it.
    EXPECT_EQ(l.light, tape.key(PlaybackControl::playPause)->frame.center());

    // A single reel of 10 in the middle of the 22-wide art adds nothing to the joined area. The
    // lid is then the art grown by 7 on each side.
    CassetteLayout inside = tape;
    inside.reels = {inside.art.center()};
    inside.reelSize = 10;
    const RestingLayout small = RestingLayout::cassette(inside);
    EXPECT_EQ(small.lid, inside.art.adjusted(-7, -7, 7, 7));

    // With no keys there is no play/pause key to take a position from, and the light has to come
    // out empty.
    CassetteLayout keyless = tape;
    keyless.keys.clear();
    EXPECT_FALSE(RestingLayout::cassette(keyless).light.has_value());
}

// These four builders leave open only what the cases vary, such as position, frame or whether a
// jewel lights. The remaining values are fillers that no expectation looks at.
ThemeDetail led(QPointF at) { return ThemeDetail::Led{at, 2, Color::red()}; }
ThemeDetail jewel(QPointF at, bool lights) { return ThemeDetail::Jewel{at, 3, {Color::red()}, lights}; }
ThemeDetail strip(QRectF frame) { return ThemeDetail::TouchStrip{frame, {"33", "45"}, Color::white(), Color::red()}; }
ThemeDetail knob(QPointF at, double radius)
{
    ThemeDetail::Knob k;
    k.center = at;
    k.radius = radius;
    k.colors = {Color::gray(), Color::white(), Color::black()};
    return k;
}

TEST(RestingLayout, StandbyLightFollowsTheFirstVisibleLight)
{
    // The fallback position, equal to the light of the classic layout.
    const QPointF speed(166, 144);
    struct Case {
        const char* name;
        std::vector<ThemeDetail> details;
        std::set<DeckPart> hidden;
        bool showsSpeedLight;
        std::optional<QPointF> expected;
    };
    // The details are tried in order, and one that is unlit or whose part is hidden is passed
    // over. The strip answers with a point 2.2 in from its left edge at half height: 130 + 5 =
    // 135. The knob at (160, 140) is about 7 from the fallback point and suppresses it unless the
    // theme shows a speed light; the one at (40, 40) is too far away to matter.
    const std::vector<Case> cases{
        {"dark jewel skipped for the led", {jewel({10, 10}, false), led({300, 20})}, {}, false, QPointF(300, 20)},
        {"lit jewel", {jewel({12, 14}, true), led({300, 20})}, {}, false, QPointF(12, 14)},
        {"hidden lamp leaves the strip", {led({300, 20}), strip({200, 130, 40, 10})}, {DeckPart::lamp}, false, QPointF(202.2, 135)},
        {"hidden lamp and keys", {led({300, 20}), strip({200, 130, 40, 10})}, {DeckPart::lamp, DeckPart::speedKeys}, false, speed},
        {"knob near the speed light, no speed light", {knob({160, 140}, 3)}, {}, false, std::nullopt},
        {"knob near the speed light, speed light shown", {knob({160, 140}, 3)}, {}, true, speed},
        {"nothing near and no speed light", {knob({40, 40}, 3)}, {}, false, speed},
        {"no details", {}, {}, false, speed},
    };
    for (const Case& c : cases) {
        Theme t = turntable("t", "t");
        t.details = c.details;
        t.showsSpeedLight = c.showsSpeedLight;
        // Comparing optionals covers both outcomes: an expected nullopt fails on any position, and
        // an expected position fails on nullopt.
        EXPECT_EQ(RestingLayout::standbyLight(t, c.hidden), c.expected) << c.name;
    }
}

TEST(RestingLayout, NeutralPaletteForLightAndDarkDecks)
{
    // The argument says whether the deck is light, so true gives the dark text and false the pale
    // one. The accent is the same for both.
    const Theme::Palette light = Theme::Palette::neutral(true);
    const Theme::Palette dark = Theme::Palette::neutral(false);
    expectRgb255(light.text, 29, 29, 31);
    expectRgb255(dark.text, 245, 245, 247);
    expectRgb255(light.secondaryText, 110, 110, 115);
    expectRgb255(dark.secondaryText, 152, 152, 157);
    expectRgb255(light.accent, 30, 215, 96);
    expectRgb255(dark.accent, 30, 215, 96);
    expectRgb255(light.button, 58, 58, 60);
    expectRgb255(light.buttonEdge, 58, 58, 60);
    expectRgb255(dark.button, 44, 44, 46);
    // Button symbols follow the text colour in both palettes, so a change to the text has to reach
    // them too.
    EXPECT_EQ(light.buttonSymbol, light.text);
    EXPECT_EQ(dark.buttonSymbol, dark.text);
    // The neutral palettes leave these optional overrides unset; a single one that is set fails
    // the line.
    EXPECT_FALSE(light.controls || light.secondaryControls || dark.controls || dark.secondaryControls);
}

// ---- Dust cover ----

std::vector<QPointF> corners(const views::Path& p)
{
    std::vector<QPointF> out;
    const QPainterPath& q = p.qpath();
    // Elements come out in drawing order, and a curve would contribute its control points as well.
    // Closing a path can add a further element back at the start, which is why the glare test asks
    // for at least four points.
    for (int i = 0; i < q.elementCount(); ++i) out.push_back(q.elementAt(i));
    return out;
}

TEST(RestingLid, GlareStreaksScaleWithTheLid)
{
    const auto streaks = RestingOverlay::lidGlare({4, 4, 348, 162});
    const auto s1 = corners(streaks[0]);
    ASSERT_GE(s1.size(), 4u);
    // Corners run from the top left clockwise. On this lid the streak starts 210 from the left
    // edge, is 48 wide, and leans 100 to the left on its way down: 214 - 100 = 114.
    EXPECT_EQ(s1[0], QPointF(214, 4));
    EXPECT_EQ(s1[1], QPointF(262, 4));
    EXPECT_EQ(s1[2], QPointF(162, 166));
    EXPECT_EQ(s1[3], QPointF(114, 166));
    const auto s2 = corners(streaks[1]);
    EXPECT_EQ(s2[0], QPointF(276, 4));
    EXPECT_EQ(s2[1], QPointF(284, 4));

    // Half as wide halves offsets and widths; half as high halves the slant.
    const auto narrow = corners(RestingOverlay::lidGlare({0, 0, 174, 81})[0]);
    // 210 and 48 halve to 105 and 24, giving 105 and 129 at the top. The slant of 100 becomes 50,
    // so the bottom left corner, at index 3, lies at 55.
    EXPECT_DOUBLE_EQ(narrow[0].x(), 105);
    EXPECT_DOUBLE_EQ(narrow[1].x(), 129);
    EXPECT_DOUBLE_EQ(narrow[3].x(), 105 - 50);
}

TEST(RestingLid, HingesAndHighlightStandWhereTheDeckHasThem)
{
    const auto offsets = RestingOverlay::hingeOffsets();
    // At 3.6 high about y 4.2, a hinge covers 2.4 to 6 and so straddles the lid's top edge at 4.
    EXPECT_EQ(RestingOverlay::hingeRect(offsets[0]).center(), QPointF(80, 4.2));
    EXPECT_EQ(RestingOverlay::hingeRect(offsets[1]).center(), QPointF(274, 4.2));
    EXPECT_EQ(RestingOverlay::hingeRect(offsets[0]).size(), QSizeF(20, 3.6));
    const auto line = corners(RestingOverlay::lidHighlightPath({4, 4, 348, 162}));
    ASSERT_EQ(line.size(), 2u);
    // The line stops 20 short of the lid's sides, 4 + 20 = 24 and 352 - 20 = 332, and runs 1.4
    // below its top edge.
    EXPECT_EQ(line[0], QPointF(24, 5.4));
    EXPECT_EQ(line[1], QPointF(332, 5.4));
}

// ---- Scenery geometry and colour rules ----

TEST(RestingScenery, SprigsCarryOneLeafMoreThanTheirCountAndEndAlongTheStem)
{
    const auto& sprigs = RestingScenery::sprigs();
    ASSERT_EQ(sprigs.size(), 2u);
    const std::size_t expected[] = {7, 5};
    for (std::size_t i = 0; i < sprigs.size(); ++i) {
        const auto leaves = RestingScenery::leaves(sprigs[i]);
        ASSERT_EQ(leaves.size(), expected[i]);
        const auto& last = leaves.back();
        EXPECT_NEAR(last.base.x(), sprigs[i].end.x(), 1e-9);
        EXPECT_NEAR(last.base.y(), sprigs[i].end.y(), 1e-9);
        // The stem's tangent at its end points from the control point to the end.
        const QPointF d = sprigs[i].end - sprigs[i].control;
        // The angle is in degrees and, with y pointing down, grows clockwise. Half a degree of
        // slack allows for a tangent that is worked out numerically.
        EXPECT_NEAR(last.angle, std::atan2(d.y(), d.x()) * 180 / std::numbers::pi, 0.5);
        EXPECT_DOUBLE_EQ(last.length, sprigs[i].leafSize);
        // The others turn away by 52 degrees, alternately.
        EXPECT_GT(std::abs(leaves[0].angle - leaves[1].angle), 90);
    }
    // Both stems start beyond the right edge.
    EXPECT_GT(RestingScenery::leavesPath().boundingRect().right(), 356);
}

TEST(RestingScenery, AfterglowLiftsSaturationAndBrightness)
{
    const views::HSB lifted = RestingScenery::afterglowColor({0.5, 0.25, 0.25}).hsb();
    // The input has saturation 0.5 and brightness 0.5, so the expected saturation is 0.675. The
    // hue must survive the lift.
    EXPECT_NEAR(lifted.saturation, std::min(1.0, 0.5 * 1.35), 1e-6);
    EXPECT_NEAR(lifted.brightness, 0.55, 1e-6);
    EXPECT_NEAR(lifted.hue, 0, 1e-6);
    // Dark colours are raised to a brightness of 0.25; vivid ones are capped at 1.
    EXPECT_NEAR(RestingScenery::afterglowColor({0.05, 0.05, 0.05}).hsb().brightness, 0.25, 1e-6);
    const views::HSB vivid = RestingScenery::afterglowColor({0.2, 0.95, 0.1}).hsb();
    // The input's brightness is 0.95 and its saturation about 0.89. Times 1.35 that would be 1.21,
    // so the cap is what is tested here.
    EXPECT_NEAR(vivid.brightness, 1, 1e-6);
    EXPECT_NEAR(vivid.saturation, 1, 1e-6);
}

TEST(RestingScenery, NeonTubeColourFromTheAccent)
{
    // Grey: saturation 0.1 at lightness 0.62, hue 0.
    const auto grey = RestingScenery::tubeColor(Color::rgb(0.5, 0.5, 0.5)).resolve();
    // At lightness 0.62 a channel can move by at most 0.38 either way. A saturation of 0.1 makes
    // that 0.038, hence 0.658 and 0.582.
    EXPECT_NEAR(grey.red, 0.658, 1e-9);
    EXPECT_NEAR(grey.green, 0.582, 1e-9);
    EXPECT_NEAR(grey.blue, 0.582, 1e-9);
    // Pure red: saturation capped at 1, so (1, 0.24, 0.24).
    const auto red = RestingScenery::tubeColor(Color::rgb(1, 0, 0)).resolve();
    EXPECT_NEAR(red.red, 1, 1e-9);
    EXPECT_NEAR(red.green, 0.24, 1e-9);
    EXPECT_NEAR(red.blue, 0.24, 1e-9);
    // A dark blue keeps its hue and comes out light.
    const auto blue = RestingScenery::tubeColor(Color::rgb(0.1, 0.1, 0.4));
    EXPECT_NEAR(blue.hsb().hue, 2.0 / 3, 1e-6);
    // Blue above 0.9 at lightness 0.62 needs a saturation of more than about 0.73, so the dark
    // input must come out strongly coloured as well as light.
    EXPECT_GT(blue.resolve().blue, 0.9);
}

TEST(RestingScenery, StringLightBulbsHangAlongTheTopEdge)
{
    const auto& bulbs = RestingScenery::bulbs();
    ASSERT_EQ(bulbs.size(), 8u);
    // The first bulb hangs 4 beyond the left edge and the last one on the right edge, so the
    // string reaches across the whole face.
    EXPECT_EQ(bulbs.front().centre, QPointF(-4, 17));
    EXPECT_EQ(bulbs.back().centre, QPointF(356, 6));
    expectRgb255(bulbs[2].color, 255, 199, 125);
    EXPECT_EQ(bulbs[3].radius, 10.5);
}

TEST(RestingScenery, NeonTraceAndTubeRunOverTheirArcs)
{
    RestingScenery s;
    // The rim arc is computed from the instance's layout, so this has to be set before the points
    // are asked for. The tube's points are static and do not depend on it.
    s.layout = RestingLayout::classic();
    const auto rim = s.rimArcPoints();
    ASSERT_EQ(rim.size(), 27u);
    for (const QPointF& pt : rim) EXPECT_NEAR(std::hypot(pt.x() - 84, pt.y() - 85), 62, 1e-9);
    EXPECT_LT(rim.front().y(), 85);  // above right of the centre
    EXPECT_GT(rim.back().y(), 85);   // just below its right
    const auto tube = RestingScenery::tubePoints();
    ASSERT_EQ(tube.size(), 38u);
    EXPECT_LT(tube.front().y(), 0);     // enters above the top edge
    EXPECT_GT(tube.back().x(), 356);    // leaves through the right edge
}

TEST(RestingScenery, GradientStopsPairPackedColoursWithLocations)
{
    // Three colours meet two locations, and the shorter list decides: the third colour is dropped.
    // 0xFFD25A splits into FF, D2 and 5A, which is 255, 210 and 90.
    const views::Gradient g = RestingScenery::gradientStops({0xFFD25A, 0xF2B632, 0xC98E1C}, {0, 0.5});
    ASSERT_EQ(g.stops.size(), 2u);
    expectRgb255(g.stops[0].color, 255, 210, 90);
    expectRgb255(g.stops[1].color, 242, 182, 50);
    EXPECT_EQ(g.stops[1].location, 0.5);
    // The rule holds the other way round: locations without colours make no stops.
    EXPECT_TRUE(RestingScenery::gradientStops({}, {0, 1}).stops.empty());
}

TEST(RestingScenery, SegmentsPathTakesWholeGroupsOfFour)
{
    // Each four numbers are x and y of a start and of an end. Here 5 and 6 are left over and
    // ignored, and three numbers alone make no segment.
    const auto one = corners(RestingScenery::segmentsPath({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0], QPointF(1, 2));
    EXPECT_EQ(one[1], QPointF(3, 4));
    EXPECT_TRUE(RestingScenery::segmentsPath({1, 2, 3}).isEmpty());
    const QPainterPath two = RestingScenery::segmentsPath({0, 0, 1, 0, 0, 1, 1, 1}).qpath();
    ASSERT_EQ(two.elementCount(), 4);
    // The second segment must begin with its own move. A line element here would join (1, 0) to
    // (0, 1).
    EXPECT_TRUE(two.elementAt(2).isMoveTo());
}

TEST(RestingScenery, MugHandlePointsDownAndRight)
{
    const QRectF handle = RestingScenery::mugHandlePath().boundingRect();
    // The path is drawn about the mug's centre as origin, so positive coordinates mean right and
    // down.
    const QPointF middle = handle.center();
    EXPECT_GT(middle.x(), 0);
    EXPECT_GT(middle.y(), 0);
    // The arc's far point lies on the 32-degree ray, 32.5 points out.
    const double a = 32 * std::numbers::pi / 180;
    const QPointF tip(32.5 * std::cos(a), 32.5 * std::sin(a));
    // The tip is at about (27.6, 17.2), on the outline itself. The half point of margin keeps
    // rounding at the edge from deciding the result.
    EXPECT_TRUE(handle.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tip));
}

}  // namespace
