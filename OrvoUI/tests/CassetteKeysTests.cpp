// The cassette keys: which keys a deck shows, the host's buttons over them, the lit strips, and the
// play key sinking as it latches.

#include "Faces/CassetteKeys.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "ThemeTestSupport.h"

#include <EnvironmentValues.h>
#include <Frames.h>
#include <Render.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// Copied into a vector so it can be compared with the recorded presses, order included.
std::vector<PlaybackControl> allControls()
{
    const auto all = playbackControl::allCases();
    return {all.begin(), all.end()};
}

PlayerState withModes(bool playing, bool shuffling, bool repeating)
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.isPlaying = playing;
    s.isShuffling = shuffling;
    s.isRepeating = repeating;
    return s;
}

Theme::Palette orangeAccent()
{
    // Drawn at full strength this accent is about (255, 128, 0), the values the strip test looks
    // for.
    Theme::Palette p = themetest::palette();
    p.accent = Color::rgb(1, 0.5, 0);
    return p;
}

// The lowest row with ink, in points.
double inkBottom(const QImage& image)
{
    // Scans upwards and stops at the first row with ink. The + 1 gives the row's lower edge: at
    // scale 4, row 66 yields 67 / 4 = 16.75. A blank image gives 0.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 40) return (y + 1) / image.devicePixelRatio();
        }
    }
    return 0;
}

TEST(CassetteKeyGeometry, LatchStripScalesWithTheKeyAndSitsWhereThePressedPlayKeyShowsIt)
{
    CassetteLayout layout = themetest::cassetteLayout();
    layout.keys[0].frame = {20, 7, 29, 29};  // a shuffle key half as wide as the play key
    const CassetteKey shuffle{PlaybackControl::shuffle, layout, themetest::palette(), withModes(false, true, false)};
    EXPECT_TRUE(shuffle.isLit());
    EXPECT_FALSE(shuffle.isPressed());
    // The strip is in the key's own coordinates. Horizontally it is centred: 14.5 - 12 = 2.5.
    // Vertically, 31.6 less the press depth 3.8 and the key's top 7 gives 20.8, compared with a
    // tolerance because these decimals are not exact in binary.
    const QRectF strip = shuffle.latchStrip();
    EXPECT_DOUBLE_EQ(strip.width(), 24);
    EXPECT_DOUBLE_EQ(strip.x(), 29.0 / 2 - 12);
    EXPECT_NEAR(strip.y(), 31.6 - 3.8 - 7, 1e-9);
    EXPECT_DOUBLE_EQ(strip.height(), 1.6);

    // Shuffle and repeat are switched on as well, to show that the play key ignores them and
    // reacts to isPlaying alone.
    const CassetteKey play{PlaybackControl::playPause, layout, themetest::palette(), withModes(true, true, true)};
    EXPECT_FALSE(play.isLit()) << "only shuffle and repeat light up";
    EXPECT_TRUE(play.isPressed());
    // The 3.8 is the press depth, added to the glyph's resting top of 4.5. The next key, built
    // from the same playing state, keeps 4.5.
    EXPECT_EQ(play.glyphBox(), QRectF(21.5, 4.5 + 3.8, 15, 15));
    const CassetteKey next{PlaybackControl::next, layout, themetest::palette(), withModes(true, true, true)};
    EXPECT_EQ(next.glyphBox(), QRectF(21.5, 4.5, 15, 15)) << "only the play key goes down";
}

TEST(CassetteControlsKeys, TheOptionsChooseWhichKeysAreButtons)
{
    const CassetteLayout layout = themetest::cassetteLayout();
    std::vector<PlaybackControl> pressed;
    const ControlWrap wrap = [&pressed](PlaybackControl c, const View& face) {
        return Button([&pressed, c] { pressed.push_back(c); }, face);
    };
    // Taps every key of the layout under one controls style and returns the controls that
    // answered, in layout order. The shared list is emptied first so that presses from an earlier
    // style do not carry over.
    auto press = [&](ControlsStyle style) {
        pressed.clear();
        Environment env;
        DeckCustomization::Options options;
        options.controls = style;
        env.set(deckOptions, options);
        const ViewLayout l = ViewLayout::make(View(CassetteControls{layout, themetest::palette(), withModes(true, false, false), wrap}),
                                              {356, 170}, 1, env);
        for (const CassetteLayout::Key& key : layout.keys) {
            // The offset stays inside a 58 by 29 key, which reaches 29 and 14.5 points from its
            // centre, but is well outside the 15-point glyph. A hit therefore shows that the key's
            // whole area responds. A key left out by the style is expected to give no press.
            if (const auto hit = l.hitTest(key.frame.center() + QPointF(20, 10))) hit->perform();  // near a key's corner
        }
        return pressed;
    };
    EXPECT_EQ(press(ControlsStyle::all),
              allControls());
    EXPECT_EQ(press(ControlsStyle::playPause), std::vector<PlaybackControl>{PlaybackControl::playPause});
    EXPECT_TRUE(press(ControlsStyle::off).empty());
}

TEST(CassetteKeyDrawing, LitStripsInTheAccentAndWhiteGlyphsWhenVibrant)
{
    const CassetteLayout layout = themetest::cassetteLayout();
    const CassetteKey lit{PlaybackControl::repeatMode, layout, orangeAccent(), withModes(false, false, true)};
    const QRectF strip = lit.latchStrip();
    // The strip must keep the accent in both modes, while the glyph turns from dark to white when
    // vibrant.
    for (WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::vibrant}) {
        Environment env;
        env.set(widgetRenderingMode, mode);
        const QImage image = recordtest::draw(View(lit), {58, 29}, 4, env);
        const QColor amber = recordtest::pixelAt(image, strip.center().x(), strip.center().y());
        EXPECT_GT(amber.red(), 240);
        EXPECT_NEAR(amber.green(), 128, 12);
        EXPECT_LT(amber.blue(), 20);
        // The repeat glyph's top stroke runs along y = 6.5 of its 24-point box.
        const QColor stroke = recordtest::pixelAt(image, 21.5 + 12 * 0.625, 4.5 + 6.5 * 0.625);
        if (mode == WidgetRenderingMode::vibrant) EXPECT_GT(stroke.red() + stroke.green() + stroke.blue(), 720);
        else EXPECT_LT(stroke.red() + stroke.green() + stroke.blue(), 200) << "the key's dark glyph colour";
    }
    const QImage unlit = recordtest::draw(View(CassetteKey{PlaybackControl::repeatMode, layout, orangeAccent(), withModes(false, false, false)}),
                                          {58, 29}, 4);
    // With repeat off the same point is empty, so the amber measured above came from the strip and
    // not from anything else on the key.
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(unlit, strip.center().x(), strip.center().y())));
}

// Latching play: the glyph sinks by the press depth while the play triangle crossfades into the
// pause bars, over 0.16 s; at once under reduce motion.
TEST(CassetteKeyPress, ThePlayKeySinksAndTurnsIntoPause)
{
    const CassetteLayout layout = themetest::cassetteLayout();
    auto key = [&](bool playing) { return View(CassetteKey{PlaybackControl::playPause, layout, themetest::palette(), withModes(playing, false, false)}); };
    const Date t0(1000);
    // Between the pause bars, inside the play triangle.
    const QPointF gap(21.5 + 12 * 0.625, 4.5 + 12 * 0.625);

    // Both views go to the same renderer, as the latch is animated only when an existing key
    // changes its state.
    FrameRenderer frames({58, 29}, 4);
    frames.setView(key(false), t0);
    const QImage before = frames.render(t0);
    frames.setView(key(true), t0);
    const QImage middle = frames.render(t0 + 0.06);
    const QImage after = frames.render(t0 + 0.2);
    EXPECT_TRUE(frames.isAnimating(t0 + 0.06));
    EXPECT_FALSE(frames.isAnimating(t0 + 0.2));

    // The glyph's lowest ink is at 19.5 of 24: 4.5 + 12.1875 = 16.6875 points at rest, and 20.4875
    // after sinking by 3.8. The frame at 0.06 s must lie between the two, which proves a gradual
    // movement.
    EXPECT_NEAR(inkBottom(before), 4.5 + 19.5 * 0.625, 0.5) << "the play triangle at rest";
    EXPECT_NEAR(inkBottom(after), 4.5 + 3.8 + 19.5 * 0.625, 0.5) << "the pause bars, pressed down";
    EXPECT_GT(inkBottom(middle), inkBottom(before) + 0.5);
    EXPECT_LT(inkBottom(middle), inkBottom(after));
    // The point is covered by the triangle but open between the bars, so a drop in alpha from
    // above 200 to below 20 shows that the triangle has gone completely.
    EXPECT_GT(recordtest::pixelAt(before, gap.x(), gap.y()).alpha(), 200);
    EXPECT_LT(recordtest::pixelAt(after, gap.x(), gap.y()).alpha(), 20);

    Environment still;
    still.set(accessibilityReduceMotion, true);
    FrameRenderer instant({58, 29}, 4, still);
    instant.setView(key(false), t0);
    instant.setView(key(true), t0);
    EXPECT_FALSE(instant.isAnimating(t0 + 0.01));
    // A hundredth of a second after the change the key must already be in its final place. The
    // tolerance is smaller than one pixel, a quarter point here, so both images must end on the
    // same row.
    EXPECT_NEAR(inkBottom(instant.render(t0 + 0.01)), inkBottom(after), 0.01);
}

}  // namespace
