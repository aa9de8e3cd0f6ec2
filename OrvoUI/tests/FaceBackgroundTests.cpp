// The backgrounds behind the faces and the ink the classic face takes from its background.

#include "Deck/DeckEnvironment.h"
#include "Faces/FaceBackgrounds.h"
#include "RecordTestSupport.h"
#include "Surfaces/AlbumSurface.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;
using recordtest::pixelAt;

namespace {

// Checks the backgrounds by drawing them offscreen through recordtest::draw and sampling single
// pixels, and checks the ink rules by calling classicBackgroundInk directly or by reading back the
// environment it hands to a view. The with helper packs a look, a rendering mode, artwork colours
// and a sleeve paper into one Environment, and this is how the classic cases choose what is drawn.
// It sets neither a colour scheme nor a secondary ink, so a test that expects one of these sees
// either the default or what the background set.
Environment with(ClassicLook look, WidgetRenderingMode mode = WidgetRenderingMode::fullColor,
                 std::vector<ArtworkColor> colors = {}, SleeveBackground paper = SleeveBackground::classic)
{
    Environment env;
    env.set(classicLookKey, look);
    env.set(widgetRenderingMode, mode);
    env.set(artworkColors, std::move(colors));
    DeckCustomization::Options options;
    options.sleeveBackground = paper;
    env.set(deckOptions, options);
    return env;
}

TEST(WidgetBackground, NeutralBackdropsAndTheVibrantClear)
{
    const View themed = WidgetBackground{themetest::turntable("t", "no-such-art")};
    Environment light;
    const QImage image = recordtest::draw(themed, {100, 100}, 1, light);
    // The theme's backdrop is missing: the light gradient from its top colour to its bottom one.
    const QColor top = pixelAt(image, 50, 0.5), bottom = pixelAt(image, 50, 99.5);
    // 0.933 × 255 is about 238 and 0.812 × 255 about 207, so red falls by some 0.3 a row over the
    // 100 rows. A sample in the middle of the first or last row is thus well within the tolerance
    // of 3.
    EXPECT_NEAR(top.red(), 0.933 * 255, 3);
    EXPECT_NEAR(top.blue(), 0.969 * 255, 3);
    EXPECT_NEAR(bottom.red(), 0.812 * 255, 3);
    EXPECT_EQ(top.alpha(), 255);

    // In vibrant mode both backgrounds must draw nothing at all. The classic one gets a cover and
    // the player look, so an empty picture cannot be put down to missing artwork.
    Environment vibrant;
    vibrant.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    EXPECT_EQ(recordtest::inkedPixels(recordtest::draw(themed, {100, 100}, 1, vibrant)), 0);
    EXPECT_EQ(recordtest::inkedPixels(recordtest::draw(ClassicBackground{QImage(4, 4, QImage::Format_RGB32)}, {100, 100}, 1,
                                                       with(ClassicLook::player, WidgetRenderingMode::vibrant))),
              0);

    Environment dark;
    dark.set(colorScheme, ColorScheme::dark);
    const QColor fill = pixelAt(recordtest::draw(View(WidgetBackground{}), {100, 100}, 1, dark), 50, 50);
    EXPECT_LT(fill.alpha(), 255);  // the system's translucent fill, not the light gradient
}

TEST(WidgetBackground, ThemeBackdropFillsTheFrame)
{
    // Without built artwork backdrop() comes back empty, and the test is skipped rather than
    // failed. The sample below is the middle of the 356 × 170 frame.
    const auto backdrop = Theme::library().front().backdrop();
    if (!backdrop) GTEST_SKIP() << "the theme artwork is not built";
    const QImage image = recordtest::draw(View(WidgetBackground{Theme::library().front()}), {356, 170}, 1);
    EXPECT_EQ(pixelAt(image, 178, 85).alpha(), 255);
}

TEST(ClassicBackground, InkFollowsTheSurface)
{
    const std::vector<ArtworkColor> pale{{0.95, 0.9, 0.8}}, deep{{0.1, 0.1, 0.3}};
    // An empty ink means that the background has no say and the system's scheme stands.
    struct Case {
        const char* name;
        Environment env;
        bool hasArtwork;
        std::optional<ColorScheme> ink;
    };
    // Some rows differ in one input only. The player look loses its ink without a cover, and the
    // colour field does so even though the pale colours are still in the environment, so
    // hasArtwork decides before the colours do.
    const std::vector<Case> cases{
        {"player with cover", with(ClassicLook::player), true, ColorScheme::dark},
        {"player without cover", with(ClassicLook::player), false, std::nullopt},
        {"sorbet", with(ClassicLook::sorbet), true, ColorScheme::light},
        {"frost", with(ClassicLook::frost), false, ColorScheme::light},
        {"nightglow", with(ClassicLook::nightglow), true, ColorScheme::dark},
        {"prism accented", with(ClassicLook::prism, WidgetRenderingMode::accented), true, std::nullopt},
        {"pale colour field", with(ClassicLook::colourField, WidgetRenderingMode::fullColor, pale), true, ColorScheme::light},
        {"deep colour field", with(ClassicLook::colourField, WidgetRenderingMode::fullColor, deep), true, ColorScheme::dark},
        {"colour field without cover", with(ClassicLook::colourField, WidgetRenderingMode::fullColor, pale), false, std::nullopt},
        {"classic sleeve paper", with(ClassicLook::sleeve), true, std::nullopt},
        {"paper", with(ClassicLook::sleeve, WidgetRenderingMode::fullColor, {}, SleeveBackground::paper), false, ColorScheme::light},
        {"graphite", with(ClassicLook::sleeve, WidgetRenderingMode::fullColor, {}, SleeveBackground::graphite), false, ColorScheme::dark},
        {"classic", with(ClassicLook::classic), true, std::nullopt},
        {"picture disc", with(ClassicLook::pictureDisc), true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(classicBackgroundInk(c.env, c.hasArtwork), c.ink) << c.name;
}

TEST(ClassicBackground, InkModifierSetsSchemeAndSecondaryInkOnAlbumSurfaces)
{
    // Reports the scheme and secondary ink that a view inside the modifier sees. The reader stores
    // them in the two locals while it is being drawn, so they hold nothing useful until the draw
    // call has run.
    const auto probeIn = [](bool hasArtwork, const Environment& env) {
        Color secondary;
        ColorScheme scheme = ColorScheme::light;
        const View probe = EnvironmentReader([&](const Environment& e) {
            secondary = e[secondaryInk];
            scheme = e[colorScheme];
            return Color::clear();
        });
        // The picture is thrown away; drawing is what makes the reader run.
        recordtest::draw(classicBackgroundInk(probe, hasArtwork), {10, 10}, 1, env);
        return std::pair{scheme, secondary};
    };
    const auto sorbet = probeIn(true, with(ClassicLook::sorbet));
    EXPECT_EQ(sorbet.first, ColorScheme::light);
    EXPECT_EQ(sorbet.second, Color::black().opacity(0.6));
    // The environment sets no scheme of its own, so the dark one found here comes from the
    // modifier.
    Environment darkNight = with(ClassicLook::nightglow);
    const auto night = probeIn(true, darkNight);
    EXPECT_EQ(night.first, ColorScheme::dark);
    EXPECT_EQ(night.second, Color::white().opacity(0.78));
    // A sleeve paper sets the scheme but leaves the secondary ink alone.
    const auto paper = probeIn(false, with(ClassicLook::sleeve, WidgetRenderingMode::fullColor, {}, SleeveBackground::graphite));
    EXPECT_EQ(paper.first, ColorScheme::dark);
    EXPECT_EQ(paper.second, Color::secondary());
    // No surface: the scheme stays the system's.
    Environment classicDark = with(ClassicLook::classic);
    // Dark is set on purpose: the probe starts from light, so dark can only arrive if the modifier
    // passes the system's scheme through.
    classicDark.set(colorScheme, ColorScheme::dark);
    EXPECT_EQ(probeIn(true, classicDark).first, ColorScheme::dark);
}

TEST(ClassicBackground, PlayerLookDarkensTheBlurredCover)
{
    // A cover of one flat colour keeps that colour in the middle when blurred, so what is left to
    // measure is the darkening: red goes from 240 to about 120, half.
    QImage cover(40, 40, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(240, 20, 20));
    const QImage image = recordtest::draw(View(ClassicBackground{cover}), {200, 100}, 1, with(ClassicLook::player));
    const QColor middle = pixelAt(image, 100, 50);
    EXPECT_NEAR(middle.red(), 120, 8);
    EXPECT_LT(middle.green(), 20);
    EXPECT_EQ(middle.alpha(), 255);
    // A colour field without cover art falls back to the neutral background.
    const QImage plain = recordtest::draw(View(ClassicBackground{}), {200, 100}, 1,
                                          with(ClassicLook::colourField, WidgetRenderingMode::fullColor, {{0.9, 0.1, 0.1}}));
    // The field's own red would be 0.9 × 255, about 230, which lies outside 238 ± 3, so the check
    // tells the neutral gradient from the colour field.
    const QColor neutral = pixelAt(plain, 100, 0.5);
    EXPECT_NEAR(neutral.red(), 0.933 * 255, 3);
}

}  // namespace
