// The shared shading steps of deck hardware, asserted on their geometry and on what they paint.

#include "Deck/DetailShading.h"

#include "Canvas.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace deckshading;
using views::View;

namespace {

QImage drawn(std::function<void(GraphicsContext&)> draw, double scale, QSizeF size = {20, 20})
{
    View canvas = views::Canvas([draw](GraphicsContext& ctx, QSizeF) { draw(ctx); });
    return views::render(canvas.frame(size.width(), size.height()), size, scale);
}

int alphaAt(const QImage& image, double x, double y, double scale)
{
    return qAlpha(image.pixel(int(x * scale), int(y * scale)));
}

}  // namespace

TEST(DetailShading, LightAxisOfASquareRunsSixtyDegreesDownThroughItsCentre)
{
    const LightAxis axis = lightAxis({0, 0, 10, 10});
    EXPECT_NEAR(axis.start.x(), 1.585, 1e-9);
    EXPECT_NEAR(axis.start.y(), -0.91478, 1e-9);
    EXPECT_NEAR(axis.end.x(), 8.415, 1e-9);
    EXPECT_NEAR(axis.end.y(), 10.91478, 1e-9);
}

TEST(DetailShading, SlantShadingRunsFromTheFirstColourAtTheUpperEnd)
{
    const QImage image = drawn(
        [](GraphicsContext& ctx) {
            ctx.fill(Path::rect({0, 0, 10, 10}), slantShading({Color::white(), Color::black()}, {0, 0, 10, 10}));
        },
        2);
    EXPECT_GT(qRed(image.pixel(2, 2)), 200);
    EXPECT_LT(qRed(image.pixel(17, 17)), 60);
}

TEST(DetailShading, HairlinesStepThroughTheCycleUntilTheExtentEnds)
{
    const std::vector<std::pair<double, std::vector<double>>> cases{
        {3.8, {0.3, 0.75, 1.35, 1.73, 2.43, 2.88, 3.48}},
        {5, {0.3, 0.75, 1.35, 1.73, 2.43, 2.88, 3.48, 3.86, 4.56}},
        {0.3, {}},
    };
    for (const auto& [extent, expected] : cases) {
        const std::vector<double> offsets = hairlineOffsets(extent);
        ASSERT_EQ(offsets.size(), expected.size()) << extent;
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(offsets[i], expected[i], 1e-9) << extent;
    }
}

TEST(DetailShading, ColourListsAreReadWithinBounds)
{
    const std::vector<Color> two{Color::white(), Color::black()};
    EXPECT_EQ(colorAt(two, 0), Color::white());
    EXPECT_EQ(colorAt(two, 5), Color::black());
    EXPECT_FALSE(colorAt({}, 0).has_value());
}

TEST(DetailShading, TeethAreFourSidedFiguresAboutTheCentre)
{
    Path none;
    addTeeth(none, 0, {10, 10}, 5, 1, 3);
    EXPECT_TRUE(none.isEmpty());

    Path four;
    addTeeth(four, 4, {10, 10}, 5, 1, 10);
    EXPECT_EQ(four.qpath().toSubpathPolygons().size(), 4u);
    // The first tooth is centred on 0 degrees: its outer edge lies on the +x side.
    EXPECT_TRUE(four.contains({14.5, 10}));
    EXPECT_TRUE(four.contains({10, 14.5}));
    EXPECT_FALSE(four.contains({13.1, 13.1}));
    EXPECT_FALSE(four.contains({10, 10}));
}

TEST(DetailShading, RecessDarkensItsFloorAndLightsOnlyTheLowerLip)
{
    const QImage image = drawn([](GraphicsContext& ctx) { drawRecess(circle({10, 10}, 5), false, ctx, 1); }, 4);
    const int s = 4;
    // The floor: black at no less than 0.45.
    EXPECT_GE(alphaAt(image, 11, 11, s), int(0.45 * 255) - 2);
    EXPECT_LT(qRed(image.pixel(11 * s, 11 * s)), 10);
    // Just below the outline the lip shows white; above it nothing is painted.
    const QRgb below = image.pixel(10 * s, int(15.25 * s));
    EXPECT_GT(qAlpha(below), 30);
    EXPECT_GE(qRed(below), qAlpha(below) - 3);  // premultiplied white
    EXPECT_EQ(alphaAt(image, 10, 4.7, s), 0);
}

TEST(DetailShading, MachinedCapAddsSheenOnlyAtHighResolution)
{
    // At scale 1 a single radial gradient: the left and right edges at the centre line differ
    // only by the light's fall-off. At scale 2 the conic sheen puts its bright bands at about
    // 75 and 255 degrees, so the top and bottom are brighter than the left and right.
    const auto cap = [](GraphicsContext& ctx) { drawMachinedCap(chromeColors(), ctx, {10, 10}, 8); };
    const QImage high = drawn(cap, 2);
    const int bottom = qRed(high.pixel(20, 20 + 14));
    const int right = qRed(high.pixel(20 + 14, 20));
    EXPECT_GT(bottom, right + 20);
    const QImage low = drawn(cap, 1);
    EXPECT_LT(qRed(low.pixel(10, 10 + 7)), qRed(low.pixel(10 - 5, 10 - 5)));
}

TEST(DetailShading, ShadowPairFallsBelowAndRightOfTheShape)
{
    const QImage image = drawn(
        [](GraphicsContext& ctx) { drawShadowPair(ctx, Path::rect({5, 5, 8, 8}), 2, 1); }, 2);
    EXPECT_GT(alphaAt(image, 9, 14, 2), alphaAt(image, 9, 4, 2));
    EXPECT_GT(alphaAt(image, 14, 9, 2), alphaAt(image, 4, 9, 2));
}

TEST(DetailShading, ChromePaletteIsThreeFixedColours)
{
    ASSERT_EQ(chromeColors().size(), 3u);
    EXPECT_EQ(chromeColors()[0], Color::rgb255(251, 251, 252));
    EXPECT_EQ(chromeColors()[1], Color::rgb255(198, 200, 205));
    EXPECT_EQ(chromeColors()[2], Color::rgb255(111, 114, 119));
}
