/*
 * Checks how a stack of layers is flattened into one picture: blend modes, layer strength, output
 * size, and the cases that give no picture. Each test builds small single-colour images, passes
 * them with their frames to the flattener, and reads single pixels well inside each region, where
 * only the expected layers overlap.
 */
#include "FullScreenDeck.h"

#include <gtest/gtest.h>

namespace {

QImage plain(QColor colour, QSize size = {10, 10})
{
    QImage i(size, QImage::Format_ARGB32);
    i.fill(colour);
    return i;
}

}  // namespace

TEST(StillFlatten, BlendsMultiplyAndScreenOverTheSurface)
{
    using L = FullScreenDeck::Still::Layer;
    // The first layer covers the whole canvas and each later one covers a separate part, so every
    // probe below sees exactly one blend over the same base colour.
    const std::vector<L> layers = {
        {plain(QColor(200, 100, 50)), {0, 0, 10, 10}, std::nullopt, 1},
        {plain(QColor(128, 128, 128)), {0, 0, 5, 10}, QString("multiply"), 1},
        {plain(QColor(128, 128, 128)), {5, 0, 5, 5}, QString("screen"), 1},
        {plain(QColor(0, 0, 255)), {5, 5, 5, 5}, QString("overlay"), 0.5f},
    };
    const auto out = FullScreenDeck::flatten(layers, 10, 10);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), QSize(10, 10));
    // Two steps of slack per channel absorb rounding: multiply gives 200 × 128 / 255 = 100.4,
    // compared with 100.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    };
    // Multiply darkens to half, screen lightens towards white, a mode the flattener does not know
    // is drawn normally, here at half strength.
    EXPECT_TRUE(near(out->pixelColor(2, 2), QColor(100, 50, 25))) << out->pixelColor(2, 2).name().toStdString();
    EXPECT_TRUE(near(out->pixelColor(7, 2), QColor(228, 178, 153))) << out->pixelColor(7, 2).name().toStdString();
    EXPECT_TRUE(near(out->pixelColor(7, 7), QColor(100, 50, 153))) << out->pixelColor(7, 7).name().toStdString();
}

TEST(StillFlatten, CanvasFollowsTheFirstLayersDensity)
{
    using L = FullScreenDeck::Still::Layer;
    // An image 200 pixels wide in a frame 100 wide has density 2, so 1440 × 900 becomes 2880 ×
    // 1800.
    const auto out = FullScreenDeck::flatten({L{plain(Qt::red, {200, 20}), {0, 0, 100, 10}, std::nullopt, 1}}, 1440, 900);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), QSize(2880, 1800));
    EXPECT_EQ(out->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(out->pixelColor(500, 500), QColor(Qt::black)) << "opaque where nothing is drawn";

    EXPECT_FALSE(FullScreenDeck::flatten({}, 100, 100));
    // A frame of zero width has no density to derive a canvas from.
    EXPECT_FALSE(FullScreenDeck::flatten({L{plain(Qt::red), {0, 0, 0, 10}, std::nullopt, 1}}, 100, 100));
}
