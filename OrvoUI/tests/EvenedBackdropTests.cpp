#include "Faces/EvenedBackdrop.h"
#include "ThemeTestSupport.h"

#include <gtest/gtest.h>

using namespace themetest;

namespace {

// A backdrop at the design size (one pixel per point): grey 100 everywhere, then painted bands.
QImage backdrop(QSize size = {356, 170})
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(QColor(100, 100, 100));
    return image;
}

void paintRows(QImage& image, int fromRow, int toRow, QColor color, int fromColumn = 0, int toColumn = -1)
{
    if (toColumn < 0) toColumn = image.width();
    for (int y = fromRow; y < toRow; ++y)
        for (int x = fromColumn; x < toColumn; ++x) image.setPixelColor(x, y, color);
}

QColor at(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_RGBA8888).pixelColor(x, y);
}

TEST(EvenedBackdrop, BrightensTheLowerRowsToTheReferenceBand)
{
    QImage image = backdrop();
    paintRows(image, 150, 170, QColor(60, 60, 60));
    // A cassette: scanned from column 0, no corner test.
    const auto evened = evenBackdrop(image, std::nullopt);
    ASSERT_TRUE(evened.has_value());
    EXPECT_FALSE(evened->roundsCorners);
    // Row 160's window holds rows 148 to 167: two at 100 and eighteen at 60, a mean of 64.
    EXPECT_EQ(at(evened->base, 300, 160).red(), qRound(60 * 100.0 / 64));
    EXPECT_EQ(at(evened->base, 300, 160).alpha(), 255);
    EXPECT_EQ(at(evened->base, 10, 60).red(), 100);
    // evenedAbove leaves the rows from the reference band down alone.
    EXPECT_EQ(at(evened->evenedAbove, 300, 160).red(), 60);
    EXPECT_EQ(evened->base.size(), image.size());
}

TEST(EvenedBackdrop, AWindowMeanBelowOneDividesByOne)
{
    QImage image = backdrop();
    paintRows(image, 141, 170, QColor(0, 0, 1));  // luminance 0.11, below the reference window
    const auto evened = evenBackdrop(image, std::nullopt);
    ASSERT_TRUE(evened.has_value());
    const QColor c = at(evened->base, 200, 165);
    EXPECT_EQ(c.red(), 0);
    EXPECT_EQ(c.blue(), 100);  // 1 × ref
}

TEST(EvenedBackdrop, ADeepShadowKeepsTheTurntablesBackdropAsItIs)
{
    QImage image = backdrop();
    // Only under the text column, so the bottom corners stay alike.
    paintRows(image, 150, 170, QColor(30, 30, 30), 200, 260);
    paintRows(image, 20, 100, QColor(80, 80, 80));
    const auto evened = evenBackdrop(image, 206.0);
    ASSERT_TRUE(evened.has_value());
    EXPECT_FALSE(evened->roundsCorners);
    EXPECT_EQ(evened->base.cacheKey(), image.cacheKey());
    // Above the reference band the 80-grey rows are lifted to the band's 100.
    EXPECT_EQ(at(evened->evenedAbove, 300, 60).red(), 100);
    EXPECT_EQ(at(evened->evenedAbove, 230, 160).red(), 30);

    // The same picture as a cassette is evened below the band all the same.
    const auto tape = evenBackdrop(image, std::nullopt);
    ASSERT_TRUE(tape.has_value());
    EXPECT_NE(tape->base.cacheKey(), image.cacheKey());
}

struct CornerCase {
    const char* name;
    QColor low;  // the pixel near the bottom-left corner, 4 points in
    bool rounds;
};

class CornerTest : public testing::TestWithParam<CornerCase> {};

TEST_P(CornerTest, RoundsOnlyAboveEighteen)
{
    QImage image = backdrop();
    image.setPixelColor(4, 165, GetParam().low);
    const auto evened = evenBackdrop(image, 206.0);
    ASSERT_TRUE(evened.has_value());
    EXPECT_EQ(evened->roundsCorners, GetParam().rounds);
    const int cornerAlpha = at(evened->base, 0, 169).alpha();
    if (GetParam().rounds) {
        EXPECT_EQ(cornerAlpha, 0);
        EXPECT_EQ(at(evened->evenedAbove, 355, 169).alpha(), 0);
        EXPECT_EQ(at(evened->base, 178, 169).alpha(), 255);
    } else {
        EXPECT_EQ(cornerAlpha, 255);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Differences, CornerTest,
    testing::Values(CornerCase{"exactly18", QColor(118, 118, 118), false},
                    // 0.3 × 50 + 0.59 × 1 + 0.11 × 22 = 18.01
                    CornerCase{"just18point01", QColor(150, 101, 122), true},
                    CornerCase{"darkerBy18point01", QColor(50, 99, 78), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvenedBackdrop, PicturesItCannotMeasureGiveNothing)
{
    EXPECT_FALSE(evenBackdrop(QImage(), 206.0).has_value());
    // The text beyond design column 256: no columns to scan.
    EXPECT_FALSE(evenBackdrop(backdrop(), 256.0).has_value());
    EXPECT_FALSE(evenBackdrop(backdrop(), 300.0).has_value());
    // Too short for the reference band.
    EXPECT_FALSE(evenBackdrop(backdrop({356, 100}), 206.0).has_value());
    EXPECT_FALSE(evenBackdrop(backdrop({3, 2}), std::nullopt).has_value());
    EXPECT_FALSE(evenBackdrop(backdrop({1, 400}), std::nullopt).has_value());
}

TEST(EvenedBackdrop, KeptPerThemeOnceWorkedOut)
{
    Resources res;
    ThemeImageCache images(res.bundle(), ThemeImageCache::programCostLimit());
    const Theme theme = turntable("evenedCacheTest", "evenedcache", 206);
    EXPECT_FALSE(evenedBackdrop(theme, images).has_value());  // no backdrop yet, and nothing remembered

    res.write("evenedcache-backdrop", backdrop());
    const auto first = evenedBackdrop(theme, images);
    ASSERT_TRUE(first.has_value());
    const auto second = evenedBackdrop(theme, images);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->base.cacheKey(), second->base.cacheKey());
    EXPECT_EQ(first->evenedAbove.cacheKey(), second->evenedAbove.cacheKey());
}

}  // namespace
