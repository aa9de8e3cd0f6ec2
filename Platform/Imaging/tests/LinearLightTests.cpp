// Pixel work in linear light: the float blur under it, averages and the variable blur.

#include "Blur.h"
#include "LinearLight.h"
#include "OKLab.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace imaging;

namespace {

QImage checkerOfLight(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int y = 0; y < size.height(); y += 6)
        for (int x = 0; x < size.width(); x += 6)
            if ((x / 6 + y / 6) % 2 == 0) p.fillRect(x, y, 6, 6, QColor(230, 120, 20, 200));
    return image;
}

}  // namespace

TEST(LinearLight, FloatBlurIsTheByteBlurWithoutItsRounding)
{
    const QImage image = checkerOfLight({48, 30});
    std::vector<float> pixels(std::size_t(48) * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb p = image.pixel(x, y);
            float* out = pixels.data() + (std::size_t(y) * 48 + x) * 4;
            out[0] = float(qBlue(p)), out[1] = float(qGreen(p)), out[2] = float(qRed(p)), out[3] = float(qAlpha(p));
        }
    for (const BlurEdge edge : {BlurEdge::transparent, BlurEdge::clamp}) {
        std::vector<float> blurred(pixels.size()), inPlace = pixels;
        gaussianBlurPixels(pixels.data(), blurred.data(), 48, 30, 2.5, edge);
        gaussianBlurPixels(inPlace.data(), inPlace.data(), 48, 30, 2.5, edge);
        EXPECT_EQ(inPlace, blurred);
        const QImage reference = gaussianBlur(image, 5, edge);
        int worst = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 48; ++x) {
                const QRgb q = reference.pixel(x, y);
                const float* b = blurred.data() + (std::size_t(y) * 48 + x) * 4;
                worst = std::max({worst, std::abs(int(b[2]) - qRed(q)), std::abs(int(b[1]) - qGreen(q)), std::abs(int(b[3]) - qAlpha(q))});
            }
        EXPECT_LE(worst, 1) << (edge == BlurEdge::clamp ? "clamped" : "transparent");
    }
}

TEST(LinearLight, VariableBlurLeavesUnblurredPixelsAndRefusesAMismatchedPlane)
{
    const QImage image = checkerOfLight({40, 40});
    std::vector<float> amount(40 * 40, 0.0f);
    EXPECT_EQ(variableBlur(image, amount, 6), image);
    // Blurred in the right half only: the left half stays the image's own to the pixel.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) amount[std::size_t(y) * 40 + x] = 1;
    const QImage half = variableBlur(image, amount, 6);
    EXPECT_EQ(half.copy(0, 0, 20, 40), image.copy(0, 0, 20, 40));
    EXPECT_NE(half.copy(20, 0, 20, 40), image.copy(20, 0, 20, 40));
    // A premultiplied result: no colour above its alpha.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = half.pixel(x, y);
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
        }
    EXPECT_EQ(variableBlur(image, std::vector<float>(10, 1.0f), 6), image);
    EXPECT_EQ(variableBlur(image, amount, 0), image);
}

TEST(LinearLight, AWideVariableBlurIsTheGaussianOfTheLight)
{
    // White on the left, black on the right, blurred everywhere by sigma 16: its widest level is
    // made on a reduced copy, and still shows what a full-size blur of the light shows.
    const int w = 160, h = 60;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::white);
    const QImage out = variableBlur(image, std::vector<float>(std::size_t(w) * h, 1.0f), 16);
    std::vector<float> light(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = light.data() + (std::size_t(y) * w + x) * 4;
            const float v = x < w / 2 ? 1.0f : 0.0f;
            p[0] = p[1] = p[2] = v, p[3] = 1;
        }
    gaussianBlurPixels(light.data(), light.data(), w, h, 16, BlurEdge::transparent);
    for (int x = 50; x < 110; x += 3) {
        const float* p = light.data() + (std::size_t(30) * w + x) * 4;
        const int expected = int(std::lround(255 * srgbFromLinear(p[0] / p[3])));
        const QRgb got = qUnpremultiply(out.pixel(x, 30));
        EXPECT_NEAR(qRed(got), expected, 4) << "at " << x;
        EXPECT_NEAR(qAlpha(got), int(std::lround(255 * p[3])), 2) << "at " << x;
    }
    // About half the light at the seam (the top and bottom edges thin it a little): near 188, far from 128.
    EXPECT_NEAR(qRed(qUnpremultiply(out.pixel(w / 2, 30))), 188, 6);
}

TEST(LinearLight, AverageOfLightCountsTransparencyAsNothing)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 5, 10, Qt::white);
    const auto average = linearAverage(image);
    ASSERT_TRUE(average);
    for (double c : *average) EXPECT_NEAR(c, 0.5, 1e-6);
    // Half the light at half the alpha is white at half strength, premultiplied.
    EXPECT_EQ(srgbPixelFromLinear(0.5, 0.5, 0.5, 0.5), qPremultiply(qRgba(255, 255, 255, 128)));
    EXPECT_FALSE(linearAverage(QImage()));
}
