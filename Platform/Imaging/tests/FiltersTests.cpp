/*
 * Checks tone matrices on single colours and the vignette on whole images. The tone test runs a
 * table, applying each matrix to one opaque colour and comparing the channels. The vignette tests
 * change an image in place, then read pixels at chosen distances from its centre.
 */
#include "Filters.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

// Compares colour only, not alpha; the default tolerance absorbs rounding to whole channel steps.
void expectFilteredColor(QColor actual, int r, int g, int b, int tolerance = 1)
{
    EXPECT_NEAR(actual.red(), r, tolerance);
    EXPECT_NEAR(actual.green(), g, tolerance);
    EXPECT_NEAR(actual.blue(), b, tolerance);
}

struct ToneCase {
    const char* name;
    ColorMatrix matrix;
    QColor in;
    int r, g, b;
};

}  // namespace

TEST(Filters, TonesOnKnownColours)
{
    const QColor grey(128, 128, 128);
    // colorControls takes saturation, brightness, contrast. Contrast 2 doubles the distance from
    // mid grey: 128 + 2·(100 − 128) = 72. Brightness is a fraction of full scale: 100 + 0.1·255 ≈
    // 126.
    const ToneCase cases[] = {
        {"sepia 0 keeps the colour", sepiaTone(0), QColor(20, 120, 220), 20, 120, 220},
        // W3C sepia of mid grey: (0.393+0.769+0.189)·128, (0.349+0.686+0.168)·128, (0.272+0.534+0.131)·128.
        {"full sepia warms grey", sepiaTone(1), grey, 173, 154, 120},
        {"sepia of white clips to a warm white", sepiaTone(1), Qt::white, 255, 255, 239},
        {"neutral colour controls keep", colorControls(1, 0, 1), QColor(20, 120, 220), 20, 120, 220},
        {"no saturation is grey", colorControls(0, 0, 1), Qt::red, 54, 54, 54},
        {"contrast spreads from mid grey", colorControls(1, 0, 2), QColor(100, 128, 160), 72, 128, 192},
        {"brightness adds", colorControls(1, 0.1, 1), QColor(100, 100, 100), 126, 126, 126},
        {"false colour of black is the shadow", falseColor(QColor(20, 40, 80), QColor(250, 200, 100)), Qt::black, 20, 40, 80},
        {"false colour of white is the highlight", falseColor(QColor(20, 40, 80), QColor(250, 200, 100)), Qt::white, 250, 200, 100},
        {"false colour of mid grey lies between", falseColor(Qt::black, QColor(200, 100, 0)), grey, 100, 50, 0},
        // Green carries most of the luma, blue least.
        {"false colour follows luma", falseColor(Qt::black, Qt::white), Qt::blue, 18, 18, 18},
    };
    for (const auto& c : cases) {
        // The checks sit in a shared helper, so the trace is what tells which case failed.
        SCOPED_TRACE(c.name);
        expectFilteredColor(c.matrix.apply(c.in), c.r, c.g, c.b);
    }
}

TEST(Filters, VignetteDarkensOnlyThePeriphery)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 160, 120));
    // Strength comes before falloff; both are 0.4 here, so only the 1 and 0 in the next test tell
    // their order.
    applyVignette(image, QPointF(100, 100), 60, 0.4, 0.4);

    expectFilteredColor(image.pixelColor(100, 100), 200, 160, 120);  // the middle
    expectFilteredColor(image.pixelColor(100, 45), 200, 160, 120);   // just inside the radius
    // Past radius × (1 + falloff) = 84 the colour is at 60 %.
    expectFilteredColor(image.pixelColor(0, 0), 120, 96, 72);
    expectFilteredColor(image.pixelColor(199, 100), 120, 96, 72);
    // Between the two the fall is gradual.
    const int partway = image.pixelColor(100, 28).red();  // 72 from the middle
    EXPECT_LT(partway, 200);
    EXPECT_GT(partway, 120);
}

TEST(Filters, VignetteKeepsAlpha)
{
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 255, 128));
    // Falloff 0 leaves no gradual ring: past radius 5, full strength turns the colour black.
    applyVignette(image, QPointF(25, 25), 5, 1, 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 128);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(25, 25)), 128);
    // pixel() gives the premultiplied value, so untouched white at alpha 128 reads about 128, not
    // 255.
    EXPECT_GT(qRed(image.pixel(25, 25)), 120);
}
