/*
 * Checks the platter as it looks with no record on it: the mat's materials, the metal below them
 * and a photo used as slipmat. Settings reach RestingMat through the environment, which
 * withSurface builds and drawMat renders. Some tests read the mat's numbers and colours directly
 * from its static functions, others probe the drawn picture. The drawing is 140 points square with
 * its centre at 70, 70, so a probe at 70 − r lies r points from the spindle.
 */
#include "RecordTestSupport.h"
#include "Surfaces/RestingMat.h"
#include "Surfaces/SlipmatDisc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace views;
using recordtest::pixelAt;

namespace {

// The finish travels inside the whole LastPlayedOptions value, so setting lastPlayedOptions again
// later would replace it.
Environment withSurface(PlatterSurface surface, PlatterFinish finish = PlatterFinish::dark)
{
    Environment env;
    env.set(platterSurface, surface);
    LastPlayedOptions options;
    options.platterFinish = finish;
    env.set(lastPlayedOptions, options);
    return env;
}

QImage drawMat(const Environment& env) { return recordtest::draw(View(RestingMat{}), {140, 140}, 2, env); }

TEST(RestingMatTests, CorkGrainIsTheSameEveryTime)
{
    // The grain has to stay put from one redraw to the next. Pinning the first two blobs in place,
    // size, shade and opacity catches a change in how, or in what order, their values are derived.
    const auto blobs = RestingMat::corkBlobs();
    ASSERT_EQ(blobs.size(), 26u);
    EXPECT_NEAR(blobs[0].centre.x(), 40.08, 0.01);
    EXPECT_NEAR(blobs[0].centre.y(), 82.28, 0.01);
    EXPECT_NEAR(blobs[0].radius, 11.07, 0.01);
    EXPECT_FALSE(blobs[0].light);
    EXPECT_NEAR(blobs[0].opacity, 0.083, 0.001);
    EXPECT_NEAR(blobs[1].centre.x(), 36.40, 0.01);
    EXPECT_NEAR(blobs[1].centre.y(), 6.25, 0.01);
    EXPECT_NEAR(blobs[1].radius, 9.03, 0.01);
    EXPECT_TRUE(blobs[1].light);
    EXPECT_NEAR(blobs[1].opacity, 0.104, 0.001);
}

TEST(RestingMatTests, RibsRingsAndGradientStops)
{
    const auto ribs = RestingMat::ribRadii();
    ASSERT_EQ(ribs.size(), 10u);
    // Radii are doubled because the expected sizes are diameters: the outermost rib has a radius
    // of 57.4.
    EXPECT_NEAR(2 * ribs.back(), 114.8, 1e-9);
    const auto rings = RestingMat::machiningRadii();
    ASSERT_EQ(rings.size(), 9u);
    EXPECT_EQ(2 * rings.front(), 44);
    EXPECT_EQ(2 * rings.back(), 108);
    // Two colours with three locations give two stops: pairing ends with the shorter list.
    EXPECT_EQ(gradientStops({Color::white(), Color::black()}, {0, 0.5, 1}).stops.size(), 2u);
}

TEST(RestingMatTests, MetalColoursFollowTheFinishAndTheDeck)
{
    // deckMatched takes the metal from the palette's button. The tones keep their spacing, the
    // middle one 0.12 below the first and 0.14 above the third, while the button's saturation of
    // 0.8 comes down to 0.3.
    Environment env = withSurface(PlatterSurface::machinedAluminium, PlatterFinish::deckMatched);
    PaletteColors palette = PaletteColors::neutral(true);
    palette.button = Color::hsb(0.6, 0.8, 0.9);
    env.set(restingPalette, std::optional<PaletteColors>(palette));
    auto brightness = [](const Color& c) { return c.hsb().brightness; };
    auto colours = RestingMat::platterColors(env);
    EXPECT_NEAR(brightness(colours[0]), 0.84, 0.01);
    EXPECT_NEAR(brightness(colours[1]), 0.72, 0.01);
    EXPECT_NEAR(brightness(colours[2]), 0.58, 0.01);
    EXPECT_NEAR(colours[1].hsb().saturation, 0.3, 0.01);

    palette.button = Color::hsb(0.6, 0.1, 0.1);
    // The environment holds its own copy of the palette, so the changed button has no effect until
    // it is set again.
    env.set(restingPalette, std::optional<PaletteColors>(palette));
    colours = RestingMat::platterColors(env);
    // A nearly black button of brightness 0.1 still yields a middle tone of 0.32, with the same
    // spacing as before.
    EXPECT_NEAR(brightness(colours[0]), 0.44, 0.01);
    EXPECT_NEAR(brightness(colours[1]), 0.32, 0.01);
    EXPECT_NEAR(brightness(colours[2]), 0.18, 0.01);

    // A light deck has dark text; without a palette the colour scheme decides.
    EXPECT_TRUE(RestingMat::isLight(env));
    // No palette is set here, so both the lightness and the neutral palette come from the colour
    // scheme alone.
    Environment dark;
    dark.set(colorScheme, ColorScheme::dark);
    EXPECT_FALSE(RestingMat::isLight(dark));
    EXPECT_EQ(RestingMat::palette(dark), PaletteColors::neutral(false));
}

TEST(RestingMatTests, EveryMaterialDrawsADiscWithASpindle)
{
    // The list is written by hand, so a new surface is tested only once it is added here.
    const PlatterSurface all[] = {PlatterSurface::matteFelt, PlatterSurface::ribbedRubber, PlatterSurface::cork,
                                  PlatterSurface::stitchedLeather, PlatterSurface::machinedAluminium,
                                  PlatterSurface::clearAcrylic, PlatterSurface::printedSlipmat, PlatterSurface::twoTone};
    for (PlatterSurface s : all) {
        const QImage image = drawMat(withSurface(s));
        SCOPED_TRACE(int(s));
        EXPECT_TRUE(recordtest::isClear(pixelAt(image, 3, 3)));
        // Forty points out every material must be opaque, the clear acrylic included, since it has
        // metal beneath it.
        EXPECT_EQ(pixelAt(image, 70, 70 - 40).alpha(), 255);
        // The spindle cap is light metal in the middle.
        EXPECT_GT(pixelAt(image, 69.5, 69.5).red(), 150);
    }
}

TEST(RestingMatTests, SilverFinishLightensTheMetal)
{
    const QImage dark = drawMat(withSurface(PlatterSurface::machinedAluminium, PlatterFinish::dark));
    const QImage silver = drawMat(withSurface(PlatterSurface::machinedAluminium, PlatterFinish::silver));
    EXPECT_GT(pixelAt(silver, 70, 70 - 30).red(), pixelAt(dark, 70, 70 - 30).red() + 80);
    // Clear acrylic sits on silver metal whatever the finish: its rim shows the silver platter.
    const QImage acrylic = drawMat(withSurface(PlatterSurface::clearAcrylic, PlatterFinish::dark));
    // The dark finish is asked for on purpose: only the silver platter is bright enough at the rim
    // to pass.
    EXPECT_GT(pixelAt(acrylic, 70, 70 - 63.5).red(), 120);
}

TEST(SlipmatDiscTests, ThePhotoReplacesTheMaterialOnlyInFullColour)
{
    QImage photo(400, 200, QImage::Format_ARGB32_Premultiplied);
    // Blue on the right, then yellow over the left half, so each side of the disc can be traced to
    // its side of the photo.
    photo.fill(QColor(20, 160, 240));
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 200; ++y) photo.setPixelColor(x, y, QColor(240, 200, 20));
    }
    Environment env = withSurface(PlatterSurface::cork);
    env.set(slipmat, std::optional<SlipmatImage>(SlipmatImage{photo}));
    const QImage image = drawMat(env);
    // Squeezed, not cropped: the left half of the photo fills the left half of the 130-point disc.
    const QColor left = pixelAt(image, 70 - 40, 70);
    // The disc runs from 5 to 135, so x = 110 lies 81% across, near column 323 of the photo's 400,
    // and x = 30 lies 19% across, near column 77.
    const QColor right = pixelAt(image, 70 + 40, 70);
    EXPECT_GT(left.red(), 200);
    EXPECT_GT(right.blue(), 200);
    // Clipped to a circle of 130 points: its rim at 64 from the centre is inked, the corner is not.
    EXPECT_EQ(pixelAt(image, 70 - 64, 70).alpha(), 255);
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 70 - 60, 70 - 60)));
    // One point beyond the photo's radius of 65, where nothing of the mat below may show either.
    EXPECT_TRUE(recordtest::isClear(pixelAt(image, 70 - 66, 70)));

    // The photo stays set; only the rendering mode changes, so the mode alone must bring the cork
    // back.
    env.set(widgetRenderingMode, WidgetRenderingMode::accented);
    const QImage accented = drawMat(env);
    const QColor cork = pixelAt(accented, 70 - 40, 70);
    // Rules out both photo colours rather than pinning a cork shade, which varies with the grain.
    EXPECT_FALSE(cork.blue() > 200 || (cork.red() > 200 && cork.green() > 180));
}

}  // namespace
