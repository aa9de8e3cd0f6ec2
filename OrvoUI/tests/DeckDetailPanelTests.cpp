// Strips, faders and print; the cue lever, clamp, power button, slide and strobe marks; the meter,
// adapter and jewel. Asserted on the geometry the drawing uses and on what a person would see.

#include "Deck/DeckDetails.h"
#include "Deck/DetailCueClampPower.h"
#include "Deck/DetailMeterAdapterJewel.h"
#include "Deck/DetailStrips.h"

#include "Canvas.h"
#include "CanvasRecording.h"
#include "EnvironmentValues.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

using namespace deckhardware;
using views::CanvasRecord;
using views::View;

namespace {

QImage drawn(const std::function<void(GraphicsContext&)>& draw, double scale, QSizeF size = {60, 40})
{
    View canvas = views::Canvas([draw](GraphicsContext& ctx, QSizeF) { draw(ctx); });
    return views::render(canvas.frame(size.width(), size.height()), size, scale);
}

QRgb at(const QImage& image, double x, double y, double scale)
{
    return image.pixel(int(std::floor(x * scale)), int(std::floor(y * scale)));
}

// Pixels in a rectangle (in points) whose colour is clearly `channel`-dominated.
int countDominant(const QImage& image, const QRectF& rect, double scale, int channel)
{
    int count = 0;
    for (int y = int(rect.top() * scale); y < int(rect.bottom() * scale); ++y) {
        for (int x = int(rect.left() * scale); x < int(rect.right() * scale); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
            if (qAlpha(p) > 100 && c[channel] > others + 60) ++count;
        }
    }
    return count;
}

// Centres of the subpaths of a path, in order.
std::vector<QPointF> subpathCentres(const Path& path)
{
    std::vector<QPointF> centres;
    for (const QPolygonF& polygon : path.qpath().toSubpathPolygons()) centres.push_back(polygon.boundingRect().center());
    return centres;
}

const Color red = Color::rgb255(230, 20, 20);
const Color green = Color::rgb255(20, 200, 40);
const Color blue = Color::rgb255(20, 40, 230);

}  // namespace

// MARK: strips, faders and print

TEST(DeckDetailPanel, PitchScaleHasLongTicksAtEndsAndQuartersAndNoneAtTheCentre)
{
    const Path ticks = pitchScale({100, 50}, 36);
    const auto polygons = ticks.qpath().toSubpathPolygons();
    ASSERT_EQ(polygons.size(), 8u);
    const std::vector<std::pair<double, double>> expected{{102, 47.8}, {106, 47.4}, {110, 47.8}, {114, 47.4},
                                                          {122, 47.4}, {126, 47.8}, {130, 47.4}, {134, 47.8}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QRectF r = polygons[int(i)].boundingRect();
        EXPECT_NEAR(r.left(), expected[i].first, 1e-9) << i;
        EXPECT_NEAR(r.top(), 46.6, 1e-9) << i;
        EXPECT_NEAR(r.bottom(), expected[i].second, 1e-9) << i;
    }
}

TEST(DeckDetailPanel, PitchFaderShowsItsMarkAboveTheCapAndTicksInTheScaleColour)
{
    const QImage image = drawn(
        [](GraphicsContext& ctx) { drawPitch(ctx, {10, 20}, 36, {Color::white(0.8), Color::white(0.5)}, red, blue); },
        4);
    // The centre mark points down at the cap from above it.
    EXPECT_GT(countDominant(image, {26.5, 15.5, 3, 1}, 4, 0), 4);
    // A long tick at the left end stands in the scale colour.
    EXPECT_GT(countDominant(image, {11.7, 16.6, 0.6, 1.2}, 4, 2), 1);
    // The cap covers the track's centre.
    EXPECT_EQ(qAlpha(at(image, 28, 20, 4)), 255);
}

TEST(DeckDetailPanel, GrilleStaggersItsRows)
{
    struct Case {
        int columns, rows;
        std::vector<QPointF> centres;
    };
    const std::vector<Case> cases{
        {3, 2, {{10, 10}, {14, 10}, {18, 10}, {12, 13.48}, {16, 13.48}}},
        {1, 3, {{10, 10}, {10, 16.96}}},
        {0, 2, {}},
        {2, -1, {}},
    };
    for (const Case& c : cases) {
        const std::vector<QPointF> centres = subpathCentres(grilleHoles({10, 10}, c.columns, c.rows, 4));
        ASSERT_EQ(centres.size(), c.centres.size()) << c.columns << "x" << c.rows;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x(), c.centres[i].x(), 1e-6);
            EXPECT_NEAR(centres[i].y(), c.centres[i].y(), 1e-6);
        }
    }
}

TEST(DeckDetailPanel, GrilleHolesDarkenTowardTheirLowerRight)
{
    const QImage image = drawn([](GraphicsContext& ctx) { drawGrille(ctx, {10, 10}, 3, 2, 4, Color::white(0.6)); }, 8);
    const QRgb upperLeft = at(image, 9.7, 9.7, 8);
    const QRgb lowerRight = at(image, 10.35, 10.35, 8);
    EXPECT_GT(qAlpha(upperLeft), 150);
    EXPECT_GT(qRed(upperLeft), qRed(lowerRight) + 25);
    // Between the holes the plinth stays bare.
    EXPECT_EQ(qAlpha(at(image, 12, 8, 8)), 0);
}

TEST(DeckDetailPanel, TouchStripCentresItsLabelsAndDividesItsSegments)
{
    const QRectF frame(10, 10, 40, 8);
    const auto strip = [&](std::vector<QString> labels) {
        return drawn([=](GraphicsContext& ctx) { drawTouchStrip(ctx, frame, labels, red, green, false); }, 4);
    };
    // One label: no divider, the label 1.2 right of the strip's middle.
    const QImage one = strip({QStringLiteral("■")});
    EXPECT_GT(countDominant(one, {30.4, 13.2, 1.6, 1.6}, 4, 0), 20);
    EXPECT_EQ(countDominant(one, {28, 12, 1.5, 4}, 4, 0), 0);
    EXPECT_GT(qRed(at(one, 30, 12.5, 4)), 40);

    // "■" and a letter: a square in the first half, the letter in the second, a divider between.
    const QImage two = strip({QStringLiteral("■"), QStringLiteral("A")});
    EXPECT_GT(countDominant(two, {20.4, 13.2, 1.6, 1.6}, 4, 0), 20);
    EXPECT_GT(countDominant(two, {36, 11, 8, 6}, 4, 0), 5);
    // The divider darkens the face where the single-label strip has none.
    EXPECT_LT(qRed(qUnpremultiply(at(two, 29.9, 12.5, 4))) + 30, qRed(qUnpremultiply(at(one, 29.9, 12.5, 4))));
}

TEST(DeckDetailPanel, TouchStripLightShowsOnlyWhilePlaying)
{
    const QRectF frame(10, 10, 40, 8);
    const auto strip = [&](bool playing) {
        return drawn([=](GraphicsContext& ctx) { drawTouchStrip(ctx, frame, {QStringLiteral("33")}, blue, green, playing); },
                     4);
    };
    const QImage lit = strip(true);
    const QImage unlit = strip(false);
    EXPECT_GT(qGreen(at(lit, 12.4, 14, 4)), qGreen(at(unlit, 12.4, 14, 4)) + 60);
    // The halo spreads past the lens only while lit.
    EXPECT_GT(countDominant(lit, {13.2, 13.5, 1, 1}, 4, 1), 0);
    EXPECT_EQ(countDominant(unlit, {13.2, 13.5, 1, 1}, 4, 1), 0);
}

TEST(DeckDetailPanel, SmallLegendsNeedADenseDisplay)
{
    struct Case {
        QString text;
        double size;
        bool high;
        bool shows;
    };
    const std::vector<Case> cases{
        {QStringLiteral("STEREO"), 4, false, false}, {QStringLiteral("45"), 4, false, true},
        {QStringLiteral("STEREO"), 6, false, true},  {QStringLiteral("STEREO"), 5.8, false, true},
        {QStringLiteral("STEREO"), 4, true, true},   {QStringLiteral("ǺB"), 4, false, true},
        {QStringLiteral("AB"), 0, true, false},
    };
    for (const Case& c : cases) EXPECT_EQ(legendShows(c.text, c.size, c.high), c.shows) << c.text.toStdString() << c.size;
}

TEST(DeckDetailPanel, LegendSitsOnItsBaselineCentredAndIsShadedOnlyAtHighResolution)
{
    const auto legend = [](double scale) {
        return drawn(
            [](GraphicsContext& ctx) {
                drawLegend(ctx, QStringLiteral("HIFI"), {30, 20}, QStringLiteral("DINAlternate-Bold"), 8, 1, blue, red);
            },
            scale);
    };
    for (double scale : {1.0, 2.0}) {
        const QImage image = legend(scale);
        const QRect ink = [&] {
            QRect r;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 60 && qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)))
                        r |= QRect(x, y, 1, 1);
            return r;
        }();
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0 / scale, 30, 0.75) << scale;
        EXPECT_NEAR((ink.bottom() + 1) / scale, 20, 0.75) << scale;
        const int shade = countDominant(image, {0, 0, 60, 40}, scale, 0);
        if (scale > 1.5) {
            EXPECT_GT(shade, 0);
        } else {
            EXPECT_EQ(shade, 0);
        }
    }
}

TEST(DeckDetailPanel, HingeReachesAboveTheCanvasTop)
{
    const QRectF r = hingeShape(40).boundingRect();
    EXPECT_NEAR(r.top(), -2, 1e-9);
    EXPECT_NEAR(r.left(), 40, 1e-9);
    EXPECT_NEAR(r.width(), 12, 1e-9);
    EXPECT_NEAR(r.height(), 8.5, 1e-9);
}

TEST(DeckDetailPanel, ThumbwheelIsBrightestLeftOfCentreAndSkipsTheWheelWithoutColours)
{
    const QRectF frame(20, 10, 6, 16);
    const std::vector<Color> colours{Color::white(0.95), Color::white(0.6), Color::white(0.2)};
    const QImage wheel = drawn([&](GraphicsContext& ctx) { drawThumbwheel(ctx, frame, colours); }, 4);
    const auto brightness = [&](const QImage& image, double x) {
        int sum = 0;
        for (double y = 16; y < 20; y += 0.25) sum += qRed(at(image, x, y, 4));
        return sum;
    };
    EXPECT_GT(brightness(wheel, 22.3), brightness(wheel, 25.5));
    EXPECT_GT(brightness(wheel, 22.3), brightness(wheel, 20.2));

    const QImage bare = drawn([&](GraphicsContext& ctx) { drawThumbwheel(ctx, frame, {}); }, 4);
    // Only the slot's dark floor: nothing light where the wheel would stand.
    EXPECT_LT(qRed(at(bare, 22.3, 18, 4)), 20);
    EXPECT_GT(qAlpha(at(bare, 22.3, 18, 4)), 50);
}

// MARK: cue, clamp, power, slide, strobe

TEST(DeckDetailPanel, CueTipBlockIsCentredOnTheLeverEndAndOneColourFillsItEvenly)
{
    const QImage image = drawn([](GraphicsContext& ctx) { drawCue(ctx, {20, 10}, 20, {red}); }, 4, {40, 40});
    const QRgb a = at(image, 19.2, 29.1, 4);
    const QRgb b = at(image, 20.8, 30.6, 4);
    EXPECT_GT(qRed(a), 180);
    EXPECT_LE(std::abs(qRed(a) - qRed(b)), 3);
    EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 3);
    // 3.6 wide, 3.2 tall about (20, 30).
    EXPECT_GT(countDominant(image, {18.3, 28.5, 0.3, 3}, 4, 0), 0);
    EXPECT_EQ(countDominant(image, {21.9, 28.5, 0.5, 3}, 4, 0), 0);
    EXPECT_EQ(countDominant(image, {18.5, 31.7, 3, 0.5}, 4, 0), 0);
    // The pivot is chrome, not tip-coloured.
    EXPECT_EQ(countDominant(image, {18.5, 8.5, 3, 3}, 4, 0), 0);
    EXPECT_GT(qAlpha(at(image, 20, 10, 4)), 250);
}

TEST(DeckDetailPanel, ClampStandsOnTheSpindleAndNeedsColours)
{
    const std::vector<Color> colours{red, red.mix(Color::black(), 0.2), red.mix(Color::black(), 0.4)};
    const QImage image = drawn([&](GraphicsContext& ctx) { drawClamp(ctx, 8, colours, 24); }, 2, {120, 120});
    EXPECT_EQ(qAlpha(at(image, 84, 85, 2)), 255);
    EXPECT_EQ(qAlpha(at(image, 84, 78, 2)), 255);
    EXPECT_EQ(qAlpha(at(image, 84, 75, 2)), 0);

    for (const std::vector<Color>& few : {std::vector<Color>{red}, std::vector<Color>{}}) {
        const QImage short_ = drawn([&](GraphicsContext& ctx) { drawClamp(ctx, 8, few, 0); }, 2, {120, 120});
        EXPECT_EQ(qAlpha(at(short_, 84, 80, 2)) == 255, !few.empty()) << few.size();
    }
}

TEST(DeckDetailPanel, LitPowerRingThrowsAHaloTheUnlitOneDoesNot)
{
    const auto power = [](bool lit) {
        return drawn(
            [lit](GraphicsContext& ctx) { drawPower(ctx, {20, 20}, 5, {Color::white(0.2)}, Color::black(), green, lit); }, 2);
    };
    // 1.8 beyond the ring's outer edge (6.15) on the upper left, away from the shadows.
    const double d = (6.15 + 1.8) / std::sqrt(2.0);
    const QImage lit = power(true);
    const QImage unlit = power(false);
    EXPECT_GT(qAlpha(at(lit, 20 - d, 20 - d, 2)), 5);
    EXPECT_GT(qGreen(at(lit, 20 - d, 20 - d, 2)), qRed(at(lit, 20 - d, 20 - d, 2)));
    EXPECT_EQ(qAlpha(at(unlit, 20 - d, 20 - d, 2)), 0);
    // Lit, the ring itself is brighter.
    EXPECT_GT(qGreen(at(lit, 13.5, 20, 2)), qGreen(at(unlit, 13.5, 20, 2)) + 30);
}

TEST(DeckDetailPanel, PowerSymbolIsPrintedOnlyAtHighResolution)
{
    const auto power = [](double scale) {
        return drawn(
            [](GraphicsContext& ctx) { drawPower(ctx, {20, 20}, 6, {Color::white(0.9)}, Color::black(), green, false); },
            scale);
    };
    // The symbol's stem, above the centre.
    EXPECT_LT(qRed(at(power(4), 19.9, 18, 4)), 160);
    EXPECT_GT(qRed(at(power(1.5), 19.9, 18, 1.5)), 200);
}

TEST(DeckDetailPanel, SlideLabelsFollowTheSlotHeight)
{
    struct Case {
        double height;
        bool high;
        std::optional<double> size;
    };
    const std::vector<Case> cases{
        {2, false, std::nullopt}, {2, true, 3.816}, {5, false, 5.724}, {5, true, 5.724},
        {3, false, 4.876},        {-1.6, true, std::nullopt},          {-3, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = slideLabelSize(c.height, c.high);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.height << c.high;
        if (size) {
            EXPECT_NEAR(*size, *c.size, 1e-9) << c.height;
        }
    }
}

TEST(DeckDetailPanel, SlidePrintsOnlyTwoLabelsTheFirstLiveLeftOfTheSlot)
{
    const QRectF frame(30, 18, 16, 4);
    const auto slide = [&](std::vector<QString> labels) {
        return drawn([=](GraphicsContext& ctx) { drawSlide(ctx, frame, labels, blue, red, {Color::white(0.7)}, Color::black()); },
                     2, {80, 40});
    };
    const QImage one = slide({QStringLiteral("ON")});
    EXPECT_GT(countDominant(one, {10, 16, 19, 8}, 2, 0), 4);
    EXPECT_EQ(countDominant(one, {48, 16, 30, 8}, 2, 2), 0);

    const QImage three = slide({QStringLiteral("ON"), QStringLiteral("OFF"), QStringLiteral("AUTO")});
    EXPECT_GT(countDominant(three, {10, 16, 19, 8}, 2, 0), 4);
    EXPECT_GT(countDominant(three, {48, 16, 30, 8}, 2, 2), 4);
    EXPECT_EQ(countDominant(three, {0, 0, 80, 14}, 2, 2) + countDominant(three, {0, 26, 80, 14}, 2, 2), 0);

    // The nub stands at the left end of the slot, 5.6 wide.
    const QImage bare = slide({});
    EXPECT_GT(qRed(at(bare, 33, 20, 2)), qRed(at(bare, 40, 20, 2)) + 30);
    // Without nub colours there is nothing to shade the switch with.
    const QImage empty =
        drawn([&](GraphicsContext& ctx) { drawSlide(ctx, frame, {QStringLiteral("ON")}, blue, red, {}, Color::black()); },
              2, {80, 40});
    EXPECT_EQ(qAlpha(at(empty, 38, 20, 2)), 0);
    EXPECT_EQ(countDominant(empty, {10, 16, 19, 8}, 2, 0), 0);
}

// MARK: meter, adapter, jewel

TEST(DeckDetailPanel, MeterPivotAndScaleFollowItsHeight)
{
    const QRectF frame(10, 10, 30, 12);
    EXPECT_EQ(vuPivot(frame), QPointF(25, 24.5));
    EXPECT_NEAR(vuScaleRadius(frame), 9.36, 1e-9);
    EXPECT_NEAR(vuPivot(frame).y() - vuScaleRadius(frame), 22 - 6.86, 1e-9);
    EXPECT_EQ(vuNeedleAngle(false), -130);
    EXPECT_EQ(vuNeedleAngle(true), -112);
}

TEST(DeckDetailPanel, MeterNeedleRestsOnTheFirstTickAndRisesWhilePlaying)
{
    const QRectF frame(10, 10, 30, 12);
    const auto meter = [&](bool playing) {
        return drawn([=](GraphicsContext& ctx) { drawVUMeter(ctx, frame, playing); }, 4);
    };
    const QPointF o = vuPivot(frame);
    const auto along = [&](double degrees, double r) {
        return o + r * QPointF(std::cos(degrees * M_PI / 180), std::sin(degrees * M_PI / 180));
    };
    const QImage idle = meter(false);
    const QImage playing = meter(true);
    const QPointF idleNeedle = along(-130, 6.5);
    const QPointF playingNeedle = along(-112, 6.5);
    EXPECT_LT(qRed(at(idle, idleNeedle.x(), idleNeedle.y(), 4)), 110);
    EXPECT_GT(qRed(at(idle, playingNeedle.x(), playingNeedle.y(), 4)), 170);
    EXPECT_LT(qRed(at(playing, playingNeedle.x(), playingNeedle.y(), 4)), 110);
    EXPECT_GT(qRed(at(playing, idleNeedle.x(), idleNeedle.y(), 4)), 170);
    // The playing face is warmer and lighter at the bottom, where its glow rises.
    const QRgb idleFace = at(idle, 25, 20.3, 4);
    const QRgb playingFace = at(playing, 25, 20.3, 4);
    EXPECT_GT(qGreen(playingFace), qGreen(idleFace) + 15);
    // The last ticks are red.
    const QPointF redTick = along(-58, 9.36 - 0.5);
    const QRgb r = at(playing, redTick.x(), redTick.y(), 4);
    EXPECT_GT(qRed(r), qGreen(r) + 40);
}

TEST(DeckDetailPanel, MeterPrintsVUOnlyOnAWideFaceAtHighResolution)
{
    EXPECT_FALSE(vuShowsText({0, 0, 22.6, 12}, true));
    EXPECT_TRUE(vuShowsText({0, 0, 23, 12}, true));
    EXPECT_FALSE(vuShowsText({0, 0, 40, 12}, false));

    const QRectF frame(5, 5, 40, 14);
    const auto inkNearText = [&](double scale) {
        const QImage image = drawn([=](GraphicsContext& ctx) { drawVUMeter(ctx, frame, false); }, scale, {50, 25});
        int dark = 0;
        for (double y = 14.5; y < 16.5; y += 1 / scale)
            for (double x = 38.5; x < 42.5; x += 1 / scale)
                if (qRed(at(image, x, y, scale)) < 140) ++dark;
        return dark;
    };
    EXPECT_GT(inkNearText(2), 0);
    EXPECT_EQ(inkNearText(1.5), 0);
}

TEST(DeckDetailPanel, AdapterSpokesPointUpDownRightAndDownLeft)
{
    const QPointF c(30, 30);
    const double r = 10;
    const Path spokes = adapterSpokes(c, r);
    const auto direction = [&](double degrees) {
        return c + 5.5 * QPointF(std::cos(degrees * M_PI / 180), std::sin(degrees * M_PI / 180));
    };
    for (double on : {-90.0, 30.0, 150.0}) EXPECT_TRUE(spokes.contains(direction(on))) << on;
    for (double off : {90.0, -30.0, 210.0, 0.0, 180.0}) EXPECT_FALSE(spokes.contains(direction(off))) << off;
    EXPECT_FALSE(spokes.contains(c));

    // The puck's holes: one straight below the centre, none straight above, and a centre hole.
    const Path puck = adapterPuck(c, r);
    EXPECT_FALSE(puck.contains(c + QPointF(0, 5.8), true));
    EXPECT_TRUE(puck.contains(c + QPointF(0, -5.8), true));
    EXPECT_FALSE(puck.contains(c, true));
    EXPECT_TRUE(puck.contains(c + QPointF(0, 2.5), true));
}

TEST(DeckDetailPanel, AdapterIsShadedFromItsColoursAndSkippedWithoutThem)
{
    const std::vector<Color> colours{red, red.mix(Color::black(), 0.3), red.mix(Color::black(), 0.5)};
    const QImage spider = drawn([&](GraphicsContext& ctx) { drawAdapter(ctx, {30, 20}, 10, colours, true); }, 2);
    EXPECT_GT(qRed(at(spider, 30, 14.5, 2)), qGreen(at(spider, 30, 14.5, 2)) + 60);
    const QImage none = drawn([&](GraphicsContext& ctx) { drawAdapter(ctx, {30, 20}, 10, {}, true); }, 2);
    EXPECT_EQ(qAlpha(at(none, 30, 20, 2)), 0);
}

TEST(DeckDetailPanel, JewelLightsOnlyWhenLit)
{
    const std::vector<Color> colours{Color::rgb255(255, 120, 120), red, Color::rgb255(120, 10, 10)};
    const auto jewel = [&](bool lit, double scale) {
        return drawn([=](GraphicsContext& ctx) { drawJewel(ctx, {20, 20}, 2, colours, lit); }, scale);
    };
    for (double scale : {1.0, 2.0}) {
        const QImage lit = jewel(true, scale);
        const QImage unlit = jewel(false, scale);
        // A halo out past the bezel on the upper left, only while lit.
        EXPECT_GT(qAlpha(at(lit, 14.5, 14.5, scale)), 0) << scale;
        EXPECT_EQ(qAlpha(at(unlit, 14.5, 14.5, scale)), 0) << scale;
        // The lit stone is brighter.
        EXPECT_GT(qRed(at(lit, 20.6, 20.6, scale)), qRed(at(unlit, 20.6, 20.6, scale)) + 40) << scale;
    }
}

// MARK: through the details canvas

namespace {

std::shared_ptr<views::CanvasRecording> recorded(const DeckDetails& details, double scale)
{
    auto recording = std::make_shared<views::CanvasRecording>();
    GraphicsContext ctx = GraphicsContext::recording(recording, views::Environment().setting(views::displayScale, scale));
    details.draw(ctx);
    return recording;
}

}  // namespace

TEST(DeckDetailPanel, PowerRingIsWiderWhereFineDetailIsLeftOut)
{
    const ThemeDetail power = ThemeDetail::Power{{50, 50}, 4, {Color::white(0.5)}, Color::black(), green};
    for (const auto& [scale, outer] : {std::pair{1.0, 5.55}, std::pair{1.5, 5.55}, std::pair{2.0, 5.15}}) {
        const auto recording = recorded({{power}, false, true}, scale);
        const auto rings = [&] {
            std::vector<CanvasRecord> out;
            for (const CanvasRecord& r : recording->of(views::CanvasRecord::Kind::fill))
                if (r.eoFill && r.depth == 0) out.push_back(r);
            return out;
        }();
        ASSERT_FALSE(rings.empty()) << scale;
        EXPECT_NEAR(rings.front().canvasBounds().width(), 2 * outer, 1e-6) << scale;
    }
}

TEST(DeckDetailPanel, EveryKindOfThisFamilyDrawsThroughTheCanvas)
{
    const std::vector<ThemeDetail> details{
        ThemeDetail::TouchStrip{{200, 20, 30, 6}, {QStringLiteral("■"), QStringLiteral("45")}, blue, green},
        ThemeDetail::Pitch{{200, 40}, 30, {Color::white(0.8), Color::white(0.5)}, red, blue},
        ThemeDetail::Thumbwheel{{200, 60, 5, 12}, {Color::white(0.9), Color::white(0.6), Color::white(0.3)}},
        ThemeDetail::Grille{{200, 90}, 4, 3, 2.5, Color::black()},
        ThemeDetail::Legend{QStringLiteral("HI-FI"), {260, 20}, QStringLiteral("Futura-Medium"), 6, 0.4, blue,
                            Color::white(), DeckPart::plate},
        ThemeDetail::Hinge{300, {Color::white(0.8), Color::white(0.4)}, 1},
        ThemeDetail::Cue{{320, 40}, 20, {red}},
        ThemeDetail::Clamp{10, {red, green, blue}, 0},
        ThemeDetail::Power{{260, 60}, 4, {red}, Color::black(), green},
        ThemeDetail::Slide{{250, 80, 14, 3}, {QStringLiteral("A"), QStringLiteral("B")}, blue, red, {green}, Color::black()},
        ThemeDetail::VuMeter{{250, 100, 30, 14}},
        ThemeDetail::Adapter{{300, 120}, 6, {red, green, blue}, true},
        ThemeDetail::Jewel{{330, 140}, 2, {red, green, blue}, true},
    };
    for (const ThemeDetail& detail : details) {
        for (double scale : {1.0, 2.0}) {
            const auto recording = recorded({{detail}, true, true}, scale);
            EXPECT_GT(recording->count(views::CanvasRecord::Kind::fill) + recording->count(views::CanvasRecord::Kind::stroke) +
                          recording->count(views::CanvasRecord::Kind::text),
                      0u)
                << detail.caseIndex() << " at " << scale;
        }
    }
}

TEST(DeckDetailPanel, JewelAtLowResolutionHasALargerStoneAndNoSeatOrNotches)
{
    const ThemeDetail jewel = ThemeDetail::Jewel{{50, 50}, 2, {red, green, blue}, false};
    const auto widths = [&](double scale) {
        std::vector<double> out;
        for (const CanvasRecord& r : recorded({{jewel}, false, true}, scale)->of(views::CanvasRecord::Kind::fill))
            if (r.depth == 0) out.push_back(r.canvasBounds().width());
        return out;
    };
    const auto has = [](const std::vector<double>& ws, double w) {
        return std::any_of(ws.begin(), ws.end(), [&](double x) { return std::abs(x - w) < 1e-6; });
    };
    const auto notches = [&](double scale) {
        std::size_t most = 0;
        for (const CanvasRecord& r : recorded({{jewel}, false, true}, scale)->of(views::CanvasRecord::Kind::fill))
            most = std::max<std::size_t>(most, r.path.qpath().toSubpathPolygons().size());
        return most;
    };
    const std::vector<double> low = widths(1.5);
    EXPECT_TRUE(has(low, 5));     // the stone, 2.5
    EXPECT_FALSE(has(low, 4.5));  // no seat
    EXPECT_LT(notches(1.5), 48u);
    const std::vector<double> high = widths(2);
    EXPECT_TRUE(has(high, 4));    // the stone, 2
    EXPECT_TRUE(has(high, 4.5));  // its seat
    EXPECT_EQ(notches(2), 48u);
}

TEST(DeckDetailPanel, ShortColourListsRepeatTheirLastColourAndEmptyOnesLeaveThePieceOut)
{
    const auto details = [](const std::vector<Color>& colors) {
        return std::vector<ThemeDetail>{
            ThemeDetail::Cue{{20, 20}, 20, colors},
            ThemeDetail::Clamp{10, colors, 12},
            ThemeDetail::Power{{150, 20}, 4, colors, Color::black(), green},
            ThemeDetail::Slide{{170, 20, 14, 3}, {QStringLiteral("A"), QStringLiteral("B")}, blue, red, colors,
                               Color::black()},
            ThemeDetail::Pitch{{200, 20}, 30, colors, red, blue},
            ThemeDetail::Thumbwheel{{240, 20, 5, 12}, colors},
            ThemeDetail::Adapter{{260, 30}, 6, colors, true},
            ThemeDetail::Adapter{{280, 30}, 6, colors, false},
            ThemeDetail::Jewel{{300, 30}, 2, colors, true},
        };
    };
    const auto finite = [](const views::CanvasRecording& recording) {
        for (const CanvasRecord& r : recording.records) {
            const QRectF b = r.canvasBounds();
            if (!std::isfinite(b.x()) || !std::isfinite(b.y()) || !std::isfinite(b.width()) || !std::isfinite(b.height()))
                return false;
        }
        return true;
    };
    for (double scale : {1.0, 2.0}) {
        const auto none = recorded({details({}), true, true}, scale);
        const auto one = recorded({details({red}), true, true}, scale);
        const auto three = recorded({details({red, green, blue}), true, true}, scale);
        EXPECT_TRUE(finite(*none) && finite(*one) && finite(*three)) << scale;
        // One colour draws every piece a full list draws; none leaves the coloured pieces out.
        EXPECT_EQ(one->records.size(), three->records.size()) << scale;
        EXPECT_LT(none->records.size(), one->records.size()) << scale;
        EXPECT_FALSE(views::render(DeckDetails{details({red}), true, true}.body(), {356, 170}, scale).isNull());
    }
}
