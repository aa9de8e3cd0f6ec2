// The large face: its column and back cover in the large and extra-large frames, the theme it hands
// on in each rendering mode, what the deck is told to show, and what a person sees where.

#include "Faces/FaceEnvironment.h"
#include "LargeFaces/LargeFace.h"
#include "RecordTestSupport.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <limits>

using namespace views;
using recordtest::pixelAt;

namespace {

PlayerState largePlaying()
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.title = QStringLiteral("Low Tide");
    s.artist = QStringLiteral("Pale Fins");
    return s;
}

// A deck that shows in green when it may show its song and in red when not.
View signalDeck()
{
    return EnvironmentReader([](const Environment& env) -> View {
        return env[showsSong] ? Color::rgb(0, 1, 0) : Color::rgb(1, 0, 0);
    });
}

bool isRed(const QColor& c) { return c.alpha() > 240 && c.red() > 240 && c.green() < 15; }
bool isGreen(const QColor& c) { return c.alpha() > 240 && c.green() > 240 && c.red() < 15; }

}  // namespace

TEST(LargeFaceTests, TheColumnFillsTheLargeWidgetAndStandsSquareBesideTheBackCover)
{
    const auto large = LargeFace::geometry({688, 688}, false);
    ASSERT_TRUE(large);
    EXPECT_DOUBLE_EQ(large->column, 688);
    EXPECT_DOUBLE_EQ(large->scale, 2);
    EXPECT_DOUBLE_EQ(large->topHeight, 328);
    EXPECT_DOUBLE_EQ(large->bandTop, 326);
    EXPECT_DOUBLE_EQ(large->bandHeight, 362);
    EXPECT_DOUBLE_EQ(large->backCoverWidth, 0);

    const auto extraLarge = LargeFace::geometry({715, 344}, true);
    ASSERT_TRUE(extraLarge);
    EXPECT_DOUBLE_EQ(extraLarge->column, 344);
    EXPECT_DOUBLE_EQ(extraLarge->scale, 1);
    EXPECT_DOUBLE_EQ(extraLarge->bandHeight, 344 - 163);
    EXPECT_DOUBLE_EQ(extraLarge->backCoverWidth, 371);

    // Frames too narrow for their parts give those parts no length rather than a negative one.
    const auto narrow = LargeFace::geometry({200, 344}, true);
    ASSERT_TRUE(narrow);
    EXPECT_DOUBLE_EQ(narrow->backCoverWidth, 0);
    const auto flat = LargeFace::geometry({344, 100}, false);
    ASSERT_TRUE(flat);
    EXPECT_DOUBLE_EQ(flat->bandHeight, 0);

    // An empty or unmeasurable frame has no scale: nothing is laid out.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LargeFace::geometry({0, 300}, false));
    EXPECT_FALSE(LargeFace::geometry({300, 0}, true));
    EXPECT_FALSE(LargeFace::geometry({inf, 300}, false));
    EXPECT_FALSE(LargeFace::geometry({300, inf}, true));
}

TEST(LargeFaceTests, MonochromeRenderingsHandOnNoThemeWhileTheCassetteTestKeepsIt)
{
    const Theme tape = themetest::cassette(QStringLiteral("tape"), QStringLiteral("tape"));
    const Theme deck = themetest::turntable(QStringLiteral("deck"), QStringLiteral("deck"));
    EXPECT_EQ(LargeFace::shownTheme(tape, WidgetRenderingMode::fullColor), tape);
    EXPECT_FALSE(LargeFace::shownTheme(tape, WidgetRenderingMode::accented));
    EXPECT_FALSE(LargeFace::shownTheme(tape, WidgetRenderingMode::vibrant));
    EXPECT_TRUE(LargeFace::topShowsSong(tape));
    EXPECT_FALSE(LargeFace::topShowsSong(deck));
    EXPECT_FALSE(LargeFace::topShowsSong(std::nullopt));

    // The deck is told so in every mode.
    const LargeFace face(tape, largePlaying(), std::nullopt, std::nullopt, std::nullopt, false, [] { return signalDeck(); });
    for (WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::vibrant}) {
        const QImage drawn = recordtest::draw(View(face), {344, 344}, 1, Environment().setting(widgetRenderingMode, mode));
        EXPECT_TRUE(isGreen(pixelAt(drawn, 172, 80)));
    }
}

TEST(LargeFaceTests, TheDeckStandsOverTheBandAndTheBackCoverToTheRight)
{
    const std::optional<Theme> walnut = Theme::named(QStringLiteral("walnutBare"));
    ASSERT_TRUE(walnut) << "theme images missing";
    int builds = 0;
    const LargeFace face(walnut, largePlaying(), std::nullopt, std::nullopt, std::nullopt, true, [&] {
        ++builds;
        return signalDeck();
    });
    EXPECT_EQ(builds, 1);

    const QImage drawn = recordtest::draw(View(face), {730, 344}, 1);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(isRed(pixelAt(drawn, 172, 80)));    // a turntable leaves the song to the band
    EXPECT_TRUE(isRed(pixelAt(drawn, 172, 162)));   // the deck area ends at 164 …
    EXPECT_FALSE(isRed(pixelAt(drawn, 172, 164)));  // … under the band, which starts a point above
    EXPECT_EQ(pixelAt(drawn, 340, 340).alpha(), 255);  // the plinth reaches the bottom
    EXPECT_FALSE(isRed(pixelAt(drawn, 350, 80)));      // the back cover, not the deck, right of the column
    EXPECT_EQ(pixelAt(drawn, 720, 330).alpha(), 255);

    // A right-to-left language leaves the arrangement as it is.
    const QImage mirroredLanguage = recordtest::draw(View(face), {730, 344}, 1,
                                                     Environment().setting(layoutDirection, LayoutDirection::rightToLeft));
    EXPECT_TRUE(isRed(pixelAt(mirroredLanguage, 20, 80)));
    EXPECT_FALSE(isRed(pixelAt(mirroredLanguage, 350, 80)));

    // The large widget: the column takes the whole width and there is no back cover.
    const LargeFace large(walnut, largePlaying(), std::nullopt, std::nullopt, std::nullopt, false, [] { return signalDeck(); });
    const QImage wide = recordtest::draw(View(large), {688, 688}, 1);
    EXPECT_TRUE(isRed(pixelAt(wide, 680, 300)));
    EXPECT_FALSE(isRed(pixelAt(wide, 680, 340)));

    // An empty frame draws nothing.
    const QImage none = recordtest::draw(View(large).frame(0, 120).frame(120, 120), {120, 120}, 1);
    EXPECT_EQ(recordtest::inkedPixels(none), 0);
}
