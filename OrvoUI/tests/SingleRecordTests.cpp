#include "Record/SingleRecord.h"
#include "RecordTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;
using recordtest::isClear;
using recordtest::pixelAt;

namespace {

QImage drawSingle(bool isGlass, bool isPicture, const View& surface = Color::rgb(0, 0.8, 0))
{
    return recordtest::draw(View(SingleRecord{PlayerState(), std::nullopt, isGlass, isPicture, surface}), {124, 124}, 4);
}

TEST(SingleRecordTests, TheSurfaceShowsOnlyInsideTheDiscAndOutsideTheHole)
{
    const QImage single = drawSingle(false, false);
    // The surface would fill the square; the mask keeps the ring between 7.75 and 36.17 from the centre.
    EXPECT_TRUE(isClear(pixelAt(single, 62 + 37.5, 62)));
    EXPECT_TRUE(isClear(pixelAt(single, 10, 10)));
    const QColor ring = pixelAt(single, 62 + 30, 62);
    EXPECT_GT(ring.green(), 150);
    EXPECT_LT(ring.red(), 60);
    // Between the adapter's arms the hole shows through (the ring of the adapter is at 7.6).
    EXPECT_TRUE(isClear(pixelAt(single, 62 - 1.71, 62 + 4.7))) << "the hole between two arms";
    EXPECT_EQ(single.size(), QSize(124 * 4, 124 * 4)) << "always a 124-point square";
}

TEST(SingleRecordTests, AdapterIsYellowOrGlass)
{
    const QImage pressed = drawSingle(false, false);
    const QColor hub = pixelAt(pressed, 62 + 2, 62);
    EXPECT_GT(hub.red(), 200);
    EXPECT_GT(hub.green(), 150);
    EXPECT_LT(hub.blue(), 100);
    const QImage glass = drawSingle(true, false, Color::clear());
    const QColor glassHub = pixelAt(glass, 62 + 2, 62);
    EXPECT_EQ(glassHub.red(), 255);
    EXPECT_EQ(glassHub.blue(), 255);
    EXPECT_NEAR(glassHub.alpha(), 179, 3) << "translucent white, no edge";
    EXPECT_EQ(SingleRecord::adapterColors(true).edge, Color::black().opacity(0));
    EXPECT_EQ(SingleRecord::adapterColors(false).edge, Color::black().opacity(0.3));
}

TEST(SingleRecordTests, PictureDiscsGetTheLargeLabel)
{
    EXPECT_DOUBLE_EQ(SingleRecord::labelDiameter(false), 36);
    EXPECT_NEAR(SingleRecord::labelDiameter(true), 69.41666666666667, 1e-12);
    // The empty label is near black and covers 18 points; on a picture disc it reaches 34.7.
    const QImage ordinary = drawSingle(false, false);
    const QImage picture = drawSingle(false, true);
    EXPECT_GT(pixelAt(ordinary, 62 + 25, 62).green(), 150) << "surface beyond the small label";
    EXPECT_LT(pixelAt(picture, 62 + 25, 62).green(), 80) << "label over the surface";
}

}  // namespace
