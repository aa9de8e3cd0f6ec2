#include "Blur.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace imaging;

namespace {

QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

long long totalAlpha(const QImage& image)
{
    long long sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    }
    return sum;
}

double normalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

}  // namespace

TEST(Blur, RadiusRuleAndOutset)
{
    EXPECT_DOUBLE_EQ(sigmaForRadius(10), 5);
    EXPECT_EQ(blurOutset(10), 15);
    EXPECT_EQ(blurOutset(3), 5);  // 4.5 rounds up
    EXPECT_EQ(blurOutset(0), 0);
    EXPECT_EQ(blurOutset(-4), 0);
    // A radius no image can show still gives sizes an int holds.
    EXPECT_EQ(blurOutset(1e12), blurOutset(8192));
    EXPECT_EQ(blurOutset(std::numeric_limits<double>::infinity()), blurOutset(8192));
}

// A straight edge blurred across matches the same edge convolved with a sampled Gaussian of
// sigma = radius / 2; this pins the radius rule and the box passes' closeness to a true Gaussian.
TEST(Blur, StepEdgeFollowsTheGaussianOfHalfTheRadius)
{
    for (const double radius : {1.0, 4.0, 10.0, 40.0}) {
        SCOPED_TRACE(radius);
        const double sigma = radius / 2;
        const int w = 400;
        const int edge = w / 2;  // columns left of it are opaque
        QImage image(w, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < edge; ++x) image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
        const QImage blurred = gaussianBlur(image, radius, BlurEdge::clamp);

        const int reach = static_cast<int>(std::ceil(6 * sigma));
        double total = 0;
        for (int j = -reach; j <= reach; ++j) total += std::exp(-j * j / (2 * sigma * sigma));
        for (int x = edge - blurOutset(radius); x < edge + blurOutset(radius); ++x) {
            double expected = 0;
            for (int j = -reach; j <= reach; ++j) {
                if (x + j < edge) expected += std::exp(-j * j / (2 * sigma * sigma)) / total;
            }
            EXPECT_NEAR(qAlpha(blurred.pixel(x, 4)) / 255.0, expected, 0.025) << "x " << x;
        }
        // Nothing reaches beyond the outset.
        EXPECT_EQ(qAlpha(blurred.pixel(edge + blurOutset(radius) + 1, 4)), 0);
        EXPECT_EQ(qAlpha(blurred.pixel(edge - blurOutset(radius) - 2, 4)), 255);
    }
}

TEST(Blur, SpreadsByItsOutsetAndKeepsTotalAlpha)
{
    for (const double radius : {0.6, 3.0, 10.0, 30.0}) {
        SCOPED_TRACE(radius);
        const int outset = blurOutset(radius);
        const QImage square = padded(filled(20, 20, QColor(0, 128, 255)), outset + 4);
        const QImage blurred = gaussianBlur(square, radius, BlurEdge::transparent);
        ASSERT_EQ(blurred.size(), square.size());
        EXPECT_NEAR(static_cast<double>(totalAlpha(blurred)), static_cast<double>(totalAlpha(square)),
                    0.02 * totalAlpha(square));
        const int first = outset + 4;  // first row and column of the square
        // Just outside the square something arrives; beyond the outset nothing does.
        EXPECT_GT(qAlpha(blurred.pixel(first - 1, first + 10)), 0);
        EXPECT_EQ(qAlpha(blurred.pixel(first - outset - 2, first + 10)), 0);
        // The square's edge loses alpha to its surroundings.
        EXPECT_LT(qAlpha(blurred.pixel(first, first + 10)), 255);
    }
}

TEST(Blur, TransparentEdgesFadeWhileClampedEdgesStaySolid)
{
    const QImage red = filled(40, 30, Qt::red);
    const QImage faded = gaussianBlur(red, 12, BlurEdge::transparent);
    const QImage solid = gaussianBlur(red, 12, BlurEdge::clamp);
    // A corner keeps about a quarter of its alpha, the middle of an edge about half: the blur of
    // the image on an endless transparent background, sigma 6, pixel centres half a pixel in.
    const double half = normalCdf(0.5 / 6);
    EXPECT_NEAR(qAlpha(faded.pixel(0, 0)), 255 * half * half, 4);
    EXPECT_NEAR(qAlpha(faded.pixel(0, 15)), 255 * half * (normalCdf(15.5 / 6) - normalCdf(-14.5 / 6)), 4);
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15), QPoint(0, 15)}) {
        EXPECT_EQ(solid.pixel(p), qRgba(255, 0, 0, 255)) << p.x() << "," << p.y();
    }
}

TEST(Blur, ClampedEdgesRepeatTheEdgeColourNotTheOppositeOne)
{
    // Left half red, right half blue; with clamped edges the far left column stays pure red.
    QImage image = filled(60, 10, Qt::red);
    for (int y = 0; y < 10; ++y) {
        for (int x = 30; x < 60; ++x) image.setPixel(x, y, qRgba(0, 0, 255, 255));
    }
    const QImage blurred = gaussianBlur(image, 8, BlurEdge::clamp);
    EXPECT_EQ(blurred.pixel(0, 5), qRgba(255, 0, 0, 255));
    EXPECT_EQ(blurred.pixel(59, 5), qRgba(0, 0, 255, 255));
    const QRgb middle = blurred.pixel(29, 5);
    EXPECT_GT(qBlue(middle), 60);
    EXPECT_GT(qRed(middle), 60);
}

TEST(Blur, ZeroRadiusLeavesTheImageAndHugeRadiiStayFlat)
{
    QImage image = filled(16, 16, QColor(10, 20, 30));
    image.setPixel(3, 3, qRgba(200, 100, 0, 255));
    EXPECT_EQ(gaussianBlur(image, 0), image);
    EXPECT_EQ(gaussianBlur(image, -3), image);

    // A radius far beyond the image on clamped edges averages everything to one colour.
    const QImage huge = gaussianBlur(image, 5000, BlurEdge::clamp);
    EXPECT_TRUE(gaussianBlur(image, 1e12, BlurEdge::transparent).size() == image.size());
    EXPECT_EQ(huge.pixel(0, 0), huge.pixel(15, 15));
    EXPECT_EQ(qAlpha(huge.pixel(8, 8)), 255);

    EXPECT_TRUE(gaussianBlur(QImage(), 10).isNull());
}

TEST(Blur, ResultStaysValidPremultiplied)
{
    QImage noise(64, 48, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            const int a = rng.bounded(256);
            noise.setPixel(x, y, qRgba(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a));
        }
    }
    for (const BlurEdge edge : {BlurEdge::transparent, BlurEdge::clamp}) {
        const QImage blurred = gaussianBlur(noise, 2.5, edge);
        for (int y = 0; y < blurred.height(); ++y) {
            for (int x = 0; x < blurred.width(); ++x) {
                const QRgb p = blurred.pixel(x, y);
                ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
            }
        }
    }
}

TEST(Blur, ShadowIsTheTintedBlurredAlphaAroundTheSource)
{
    // A 30×30 opaque square with a transparent 10-pixel hole in its middle.
    QImage source = filled(30, 30, Qt::white);
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) source.setPixel(x, y, 0);
    }
    const double radius = 4;
    const Shadow shadow = shadowImage(source, QColor(255, 0, 0, 128), radius);
    const int outset = blurOutset(radius);
    EXPECT_EQ(shadow.offset, QPoint(-outset, -outset));
    EXPECT_EQ(shadow.image.size(), QSize(30 + 2 * outset, 30 + 2 * outset));

    const auto at = [&](int x, int y) { return shadow.image.pixel(x + outset, y + outset); };
    // Deep inside the solid band: the shadow colour at its own opacity, red and nothing else.
    const QRgb solid = at(4, 15);
    EXPECT_NEAR(qAlpha(solid), 128, 3);
    EXPECT_EQ(qRed(solid), qAlpha(solid));
    EXPECT_EQ(qGreen(solid), 0);
    EXPECT_EQ(qBlue(solid), 0);
    // The hole's centre is lighter than the band, the far corner of the margin empty.
    EXPECT_LT(qAlpha(at(15, 15)), qAlpha(solid) / 2);
    EXPECT_EQ(qAlpha(shadow.image.pixel(0, 0)), 0);
    // The shadow spreads past the source's edge.
    EXPECT_GT(qAlpha(at(-2, 15)), 0);
}

// Rows and columns like their neighbours (the middle of a filled shape) take the blur of those
// neighbours. Noise far to the right and below makes every row and column of a second image
// unlike the others, so it is blurred line by line; a line blur runs from its start, so away from
// the noise the two must agree exactly.
TEST(Blur, RepeatedRowsAndColumnsBlurAsBlurredOneByOne)
{
    QImage plain(120, 100, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::transparent);
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 60; ++x) {
            const bool corner = (x < 13 || x > 56) && (y < 13 || y > 46);
            plain.setPixel(x, y, corner ? qRgba(20, 30, 40, 60) : qRgba(60, 40, 20, 107));
        }
    }
    QImage unique = plain;
    QRandomGenerator rng(9);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (x < 100 && y < 85) continue;
            const int a = int(rng.bounded(256));
            unique.setPixel(x, y, qRgba(int(rng.bounded(a + 1)), int(rng.bounded(a + 1)), int(rng.bounded(a + 1)), a));
        }
    }
    const auto sameAwayFromNoise = [](const QImage& a, const QImage& b, QPoint offset) {
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 75; ++x) {
                if (a.pixel(x + offset.x(), y + offset.y()) != b.pixel(x + offset.x(), y + offset.y())) return false;
            }
        }
        return true;
    };
    for (const double radius : {3.2, 10.0}) {
        SCOPED_TRACE(radius);
        for (const BlurEdge edge : {BlurEdge::transparent, BlurEdge::clamp}) {
            EXPECT_TRUE(sameAwayFromNoise(gaussianBlur(plain, radius, edge), gaussianBlur(unique, radius, edge), {}));
        }
        const Shadow a = shadowImage(plain, QColor(0, 0, 0, 90), radius);
        const Shadow b = shadowImage(unique, QColor(0, 0, 0, 90), radius);
        EXPECT_TRUE(sameAwayFromNoise(a.image, b.image, {}));
        EXPECT_NE(qAlpha(a.image.pixel(-a.offset.x() + 35, -a.offset.y() + 30)), 0);
    }
}
