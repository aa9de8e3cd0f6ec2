/*
 * Checks blending on small flat images, where one pixel stands for the whole result. Tables of
 * cases run through one helper, which composes source over backdrop, compares a pixel with the
 * expected premultiplied value and checks whether the mode maps to a painter composition mode.
 * Further tests cover placement and clipping, unchanged input, and interpolation between two
 * images.
 */
#include "Blend.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

QImage flat(QColor color, QSize size = QSize(4, 4))
{
    // The fill premultiplies the colour: QColor(0, 0, 255, 128) is stored as red 0, green 0, blue
    // 128, alpha 128.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Premultiplied channels of a pixel compared with a tolerance of one step.
void expectPixel(QRgb actual, int r, int g, int b, int a)
{
    EXPECT_NEAR(qRed(actual), r, 1);
    EXPECT_NEAR(qGreen(actual), g, 1);
    EXPECT_NEAR(qBlue(actual), b, 1);
    EXPECT_NEAR(qAlpha(actual), a, 1);
}

// The two colours are given unpremultiplied, as QColor holds them, while r, g, b and a are
// premultiplied. Half-transparent red is therefore expected as 128, 0, 0, 128.
struct FlatCase {
    const char* name;
    BlendMode mode;
    QColor backdrop;
    QColor source;
    double opacity;
    int r, g, b, a;  // expected premultiplied result
};

// Composes each case's flat source over its flat backdrop; `byPainter` says which path the mode takes.
template <size_t N>
void checkFlatCases(const FlatCase (&cases)[N], bool byPainter)
{
    for (const FlatCase& c : cases) {
        // Names the case in a failure message, since all cases share the same expectation lines.
        SCOPED_TRACE(c.name);
        // A mode that moves to the other path fails here even if its pixels stay right, so each
        // table keeps covering the path it was written for.
        EXPECT_EQ(painterCompositionMode(c.mode).has_value(), byPainter);
        QImage backdrop = flat(c.backdrop);
        compose(backdrop, flat(c.source), QPoint(0, 0), c.mode, c.opacity);
        expectPixel(backdrop.pixel(2, 2), c.r, c.g, c.b, c.a);
    }
}

}  // namespace

// Expected values worked out by hand from the W3C compositing formulas
// (Lum = 0.3 R + 0.59 G + 0.11 B, SetLum with ClipColor, SetSat, then source-over).
TEST(Blend, NonSeparableAndPlusDarkerModesOnFlatColours)
{
    const QColor grey(128, 128, 128);
    // Opacity mixes the blended colour with the backdrop: luminosity at 0.5 takes green halfway
    // from 0 to 74, giving 37, while red is 255 on both sides and stays. Grey at alpha 128 gives
    // the same numbers by way of its own alpha.
    const FlatCase cases[] = {
        // SetLum(red, 0.502): (1.202, 0.202, 0.202) clipped towards 0.502 gives (1, 0.289, 0.289).
        {"luminosity of grey over red", BlendMode::luminosity, Qt::red, grey, 1, 255, 74, 74, 255},
        {"color of red over grey", BlendMode::color, grey, Qt::red, 1, 255, 74, 74, 255},
        // SetLum(blue, 0.3): (0.19, 0.19, 1.19) clipped gives (0.213, 0.213, 1).
        {"hue of blue over red", BlendMode::hue, Qt::red, Qt::blue, 1, 54, 54, 255, 255},
        // SetLum(SetSat(red, 0), 0.3) is grey 0.3.
        {"saturation of grey over red", BlendMode::saturation, Qt::red, grey, 1, 77, 77, 77, 255},
        {"luminosity at half opacity", BlendMode::luminosity, Qt::red, grey, 0.5, 255, 37, 37, 255},
        // Over nothing the source shows as it is.
        {"hue over transparent", BlendMode::hue, Qt::transparent, Qt::blue, 1, 0, 0, 255, 255},
        {"luminosity of half-transparent grey over red", BlendMode::luminosity, Qt::red, QColor(128, 128, 128, 128), 1,
         255, 37, 37, 255},
        // Darkness adds: 0.6 + 0.6 − 1 = 0.2.
        {"plusDarker of two light greys", BlendMode::plusDarker, QColor(153, 153, 153), QColor(153, 153, 153), 1, 51,
         51, 51, 255},
        {"plusDarker of white leaves the backdrop", BlendMode::plusDarker, QColor(10, 100, 200), Qt::white, 1, 10, 100,
         200, 255},
        {"plusDarker of nothing leaves the backdrop", BlendMode::plusDarker, QColor(10, 100, 200), Qt::transparent, 1,
         10, 100, 200, 255},
    };
    checkFlatCases(cases, false);
}

TEST(Blend, PainterModesOnFlatColours)
{
    // Worked in bytes: normal keeps 255 × 127 / 255 = 127 of the red under a source of alpha 128;
    // screen gives 128 + 128 − 128 × 128 / 255 ≈ 192; plusLighter stops 200 + 100 at 255; a
    // quarter of white over black is 63.75, so 64.
    const FlatCase cases[] = {
        {"normal", BlendMode::normal, Qt::red, QColor(0, 0, 255, 128), 1, 127, 0, 128, 255},
        {"multiply", BlendMode::multiply, QColor(255, 128, 0), QColor(128, 255, 255), 1, 128, 128, 0, 255},
        {"screen", BlendMode::screen, QColor(128, 0, 0), QColor(128, 0, 0), 1, 192, 0, 0, 255},
        {"plusLighter", BlendMode::plusLighter, QColor(200, 0, 0), QColor(100, 255, 0), 1, 255, 255, 0, 255},
        {"difference", BlendMode::difference, Qt::white, QColor(255, 0, 0), 1, 0, 255, 255, 255},
        {"darken", BlendMode::darken, QColor(100, 200, 50), QColor(150, 100, 50), 1, 100, 100, 50, 255},
        {"lighten", BlendMode::lighten, QColor(100, 200, 50), QColor(150, 100, 50), 1, 150, 200, 50, 255},
        {"destinationOut", BlendMode::destinationOut, Qt::red, QColor(0, 0, 0, 255), 1, 0, 0, 0, 0},
        {"destinationIn keeps by source alpha", BlendMode::destinationIn, Qt::red, QColor(0, 0, 0, 128), 1, 128, 0, 0, 128},
        {"sourceAtop over nothing draws nothing", BlendMode::sourceAtop, Qt::transparent, Qt::red, 1, 0, 0, 0, 0},
        {"normal at opacity 0.25", BlendMode::normal, Qt::black, Qt::white, 0.25, 64, 64, 64, 255},
    };
    checkFlatCases(cases, true);
}

TEST(Blend, PlacesTheSourceInPixelsAndClipsToTheBackdrop)
{
    // One mode from each path, as both must place and clip alike. White over black gives white in
    // either mode, so one expectation serves both.
    for (const BlendMode mode : {BlendMode::normal, BlendMode::luminosity}) {
        SCOPED_TRACE(static_cast<int>(mode));
        QImage backdrop = flat(Qt::black, QSize(10, 10));
        backdrop.setDevicePixelRatio(2);  // positions stay in pixels whatever the ratio
        QImage source = flat(Qt::white, QSize(6, 6));
        source.setDevicePixelRatio(2);
        // The 6 × 6 source would cover x 7 to 12 and y −3 to 2; clipped to the backdrop, x 7 to 9
        // and y 0 to 2 remain.
        compose(backdrop, source, QPoint(7, -3), mode);
        EXPECT_EQ(backdrop.size(), QSize(10, 10));
        EXPECT_EQ(backdrop.devicePixelRatio(), 2);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool covered = x >= 7 && y < 3;
                EXPECT_EQ(qRed(backdrop.pixel(x, y)), covered ? 255 : 0) << x << "," << y;
            }
        }
    }
}

TEST(Blend, BlendLeavesItsInputsAndMixInterpolates)
{
    const QImage bottom = flat(Qt::red);
    const QImage top = flat(Qt::blue);
    const QImage out = blend(bottom, top, BlendMode::hue);
    EXPECT_EQ(bottom.pixel(0, 0), qRgba(255, 0, 0, 255));
    // Hue of blue over red is about (54, 54, 255), so the result must differ from the red backdrop
    // if anything was blended at all.
    EXPECT_NE(out.pixel(0, 0), bottom.pixel(0, 0));

    const QImage a = flat(QColor(0, 0, 0, 0));
    const QImage b = flat(QColor(200, 100, 0, 255));
    // At 0 and 1 the mix must return an input's pixel exactly, hence no tolerance here.
    EXPECT_EQ(mix(a, b, 0).pixel(0, 0), a.pixel(0, 0));
    EXPECT_EQ(mix(a, b, 1).pixel(0, 0), b.pixel(0, 0));
    // Halfway between premultiplied pixels: 200, 100, 0, 255 against all zeros gives 100, 50, 0
    // and 127.5, which the tolerance accepts rounded either way.
    expectPixel(mix(a, b, 0.5).pixel(3, 3), 100, 50, 0, 128);
    // A second image of another size is stretched over the first.
    EXPECT_EQ(mix(flat(Qt::black, QSize(8, 8)), flat(Qt::white, QSize(2, 2)), 1).pixel(7, 7), qRgba(255, 255, 255, 255));
}
