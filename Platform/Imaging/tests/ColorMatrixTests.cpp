#include "ColorMatrix.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

void expectColor(QColor actual, int r, int g, int b, int a = 255)
{
    EXPECT_NEAR(actual.red(), r, 1);
    EXPECT_NEAR(actual.green(), g, 1);
    EXPECT_NEAR(actual.blue(), b, 1);
    EXPECT_NEAR(actual.alpha(), a, 1);
}

struct MatrixCase {
    const char* name;
    ColorMatrix matrix;
    QColor in;
    int r, g, b, a;
};

}  // namespace

TEST(ColorMatrix, EffectsOnKnownColours)
{
    const MatrixCase cases[] = {
        {"grayscale of red is its luma", ColorMatrix::grayscale(1), Qt::red, 54, 54, 54, 255},
        {"half grayscale of red", ColorMatrix::grayscale(0.5), Qt::red, 155, 27, 27, 255},
        {"saturation 0 of green", ColorMatrix::saturation(0), Qt::green, 182, 182, 182, 255},
        {"saturation 1 keeps", ColorMatrix::saturation(1), QColor(10, 150, 220), 10, 150, 220, 255},
        {"saturation 2 pushes red out of grey", ColorMatrix::saturation(2), QColor(200, 100, 100), 255, 79, 79, 255},
        // The W3C hue-rotate matrix at 180°: red turns to a dark cyan of similar luma.
        {"hueRotation 180 of red", ColorMatrix::hueRotation(180), Qt::red, 0, 109, 109, 255},
        {"hueRotation 120 of red is green", ColorMatrix::hueRotation(120), Qt::red, 0, 113, 0, 255},
        {"hueRotation 360 keeps", ColorMatrix::hueRotation(360), QColor(30, 90, 200), 30, 90, 200, 255},
        {"luminanceToAlpha of white", ColorMatrix::luminanceToAlpha(), Qt::white, 0, 0, 0, 255},
        {"luminanceToAlpha of black", ColorMatrix::luminanceToAlpha(), Qt::black, 0, 0, 0, 0},
        {"luminanceToAlpha of green", ColorMatrix::luminanceToAlpha(), Qt::green, 0, 0, 0, 182},
        {"brightness adds", ColorMatrix::brightness(0.2), Qt::black, 51, 51, 51, 255},
        {"brightness clamps", ColorMatrix::brightness(0.5), QColor(200, 0, 0), 255, 128, 128, 255},
        {"contrast 0 is mid grey", ColorMatrix::contrast(0), QColor(10, 200, 90), 128, 128, 128, 255},
        {"contrast 2 spreads about mid grey", ColorMatrix::contrast(2), QColor(64, 128, 192), 0, 128, 255, 255},
        {"colorMultiply by red", ColorMatrix::colorMultiply(Qt::red), Qt::white, 255, 0, 0, 255},
        {"colorMultiply by half-clear grey", ColorMatrix::colorMultiply(QColor(128, 128, 128, 128)), Qt::white, 128,
         128, 128, 128},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectColor(c.matrix.apply(c.in), c.r, c.g, c.b, c.a);

        // The image path gives the same colour (read back un-premultiplied).
        QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(c.in);
        applyColorMatrix(image, c.matrix);
        if (c.a > 0) expectColor(QColor::fromRgba(qUnpremultiply(image.pixel(1, 1))), c.r, c.g, c.b, c.a);
        else EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    }
}

TEST(ColorMatrix, CompositionAppliesTheRightOperandFirst)
{
    const ColorMatrix brighter = ColorMatrix::brightness(0.25);
    const ColorMatrix flatter = ColorMatrix::contrast(0);
    const QColor colour(40, 80, 120);
    // Contrast first flattens to grey, then brightness lifts it; the other way round stays grey.
    expectColor((brighter * flatter).apply(colour), 192, 192, 192);
    expectColor(brighter.after(flatter).apply(colour), 192, 192, 192);
    expectColor((flatter * brighter).apply(colour), 128, 128, 128);
    EXPECT_EQ(ColorMatrix::identity() * ColorMatrix::hueRotation(33), ColorMatrix::hueRotation(33));

    // A product equals the two steps in turn.
    const ColorMatrix a = ColorMatrix::saturation(1.7);
    const ColorMatrix b = ColorMatrix::hueRotation(40);
    const QColor stepwise = a.apply(b.apply(colour));
    expectColor((a * b).apply(colour), stepwise.red(), stepwise.green(), stepwise.blue());
}

TEST(ColorMatrix, ImagesWorkOnUnpremultipliedColour)
{
    // Half-transparent red: the grey must be red's luma at that alpha, not the luma of the
    // darker premultiplied value.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0, 128));
    applyColorMatrix(image, ColorMatrix::grayscale(1));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb p = image.pixel(0, 0);
    EXPECT_EQ(qAlpha(p), 128);
    EXPECT_NEAR(qRed(qUnpremultiply(p)), 54, 2);

    // Transparent pixels stay transparent under a colour-only effect.
    QImage clear(2, 2, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    applyColorMatrix(clear, ColorMatrix::brightness(0.5));
    EXPECT_EQ(clear.pixel(1, 1), 0u);
}

// The image pass reuses the result of the pixel before and passes clear pixels quickly; every pixel
// must still come out as it does when it is the only pixel of its image.
TEST(ColorMatrix, ImagePassGivesEachPixelItsOwnResult)
{
    QImage image(23, 7, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (x < 4) continue;                                           // clear margin
            if (x < 10) line[x] = qRgba(200, 40, 90, 255);                  // a run of one colour
            else if (x < 14) line[x] = qPremultiply(qRgba(30, 220, 120, 128));  // a half-clear run
            else line[x] = qPremultiply(qRgba((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * 13) % 256, (x * 29 + y * 3) % 256));
        }
        // A clear pixel after the run of colour, and the same colour again after it.
        line[20] = 0;
        line[21] = line[9];
    }
    // One that gives clear pixels some alpha, so they are not simply passed over.
    ColorMatrix lifted = ColorMatrix::brightness(0.2);
    lifted.m[3][4] = 0.3;
    const ColorMatrix matrices[] = {ColorMatrix::saturation(0.8) * ColorMatrix::contrast(0.94), ColorMatrix::hueRotation(70),
                                    ColorMatrix::brightness(0.2), ColorMatrix::luminanceToAlpha(), lifted};
    for (const ColorMatrix& m : matrices) {
        QImage whole = image.copy();
        applyColorMatrix(whole, m);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QImage one = image.copy(x, y, 1, 1);
                applyColorMatrix(one, m);
                ASSERT_EQ(whole.pixel(x, y), one.pixel(0, 0)) << "at " << x << ", " << y;
            }
        }
    }
}
