// The transport row: its form for each face, when it is shown, ghosted or hidden, where the themed
// keys sit, the host's buttons it carries, and the colours a person sees.

#include "Deck/DeckEnvironment.h"
#include "Faces/CassetteKeys.h"
#include "Faces/ControlsRow.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <EnvironmentValues.h>
#include <Render.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// The order of allCases is also the left to right order in which the themed keys are expected,
// since the hit test compares its presses with this list.
std::vector<PlaybackControl> allControls()
{
    const auto all = playbackControl::allCases();
    return {all.begin(), all.end()};
}

// A state without a track is what lets the resting scene ghost or hide the row.
PlayerState nothingLoaded() { return PlayerState(); }

// Shuffling is on so that the classic row's shuffle toggle is drawn in its active colour;
// isPlaying makes the play key show pause bars.
PlayerState playingState()
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.isPlaying = true;
    s.isShuffling = true;
    return s;
}

// A host that turns every control into a button calling back with the control.
ControlWrap recordingWrap(std::vector<PlaybackControl>* pressed)
{
    // The button keeps the raw pointer, so the vector must outlive each view and layout made with
    // this wrap. The control is captured by value, so each button reports its own.
    return [pressed](PlaybackControl control, const View& face) {
        return Button([pressed, control] { pressed->push_back(control); }, face);
    };
}

RestingScene sceneLit(RestingScene::Lighting lighting, RestingScene::Beside beside = RestingScene::Beside::none)
{
    RestingScene s;
    s.lighting = lighting;
    s.beside = beside;
    return s;
}

// One row of the visibility table. Each field feeds one input of ControlsRow::visibility, and the
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct VisibilityCase {
    const char* name;
    ControlsStyle controls;
    bool loaded;
    RestingScene scene;
    bool showsStack;
    // Puts a cassette layout into the environment; otherwise the key is left unset, which stands
    // for the turntable.
    bool onCassette;
    ControlsRow::Visibility expected;
};

class ControlsRowVisibility : public testing::TestWithParam<VisibilityCase> {};

// Moves the case's fields into the environment and asks the row directly, without drawing it. The
// wrap can stay empty because visibility builds no keys here.
TEST_P(ControlsRowVisibility, FollowsTheOptionsAndTheRestingScene)
{
    const VisibilityCase& c = GetParam();
    Environment env;
    DeckCustomization::Options options;
    options.controls = c.controls;
    env.set(deckOptions, options);
    env.set(restingScene, c.scene);
    LastPlayedOptions last;
    last.showsStack = c.showsStack;
    env.set(lastPlayedOptions, last);
    if (c.onCassette) env.set(::cassetteLayout, std::optional<CassetteLayout>(themetest::cassetteLayout()));
    const ControlsRow row{themetest::palette(), c.loaded ? playingState() : nothingLoaded(), {}};
    EXPECT_EQ(row.visibility(env), c.expected);
}

using V = ControlsRow::Visibility;
using L = RestingScene::Lighting;

// The cases fix an order of precedence. Controls switched off hide the row whatever else is set;
// then a loaded track shows it; only then does the scene count. Low lights alone ghost the row,
// while moonlight, a prop beside the deck or a stack of records hides it. The stack does so only
// on a turntable: the same scene and stack on a cassette leave the row ghosted.
INSTANTIATE_TEST_SUITE_P(
    Rows, ControlsRowVisibility,
    testing::Values(VisibilityCase{"playing", ControlsStyle::all, true, RestingScene::plain(), false, false, V::shown},
                    VisibilityCase{"off", ControlsStyle::off, true, RestingScene::plain(), false, false, V::hidden},
                    VisibilityCase{"offAtRest", ControlsStyle::off, false, sceneLit(L::lightsLow), false, true, V::hidden},
                    // A loaded track shows the plain scene whatever was picked.
                    VisibilityCase{"playingWithScene", ControlsStyle::all, true, sceneLit(L::moonlight), true, false, V::shown},
                    VisibilityCase{"restingPlain", ControlsStyle::playPause, false, RestingScene::plain(), false, false, V::shown},
                    VisibilityCase{"lightsLow", ControlsStyle::all, false, sceneLit(L::lightsLow), false, false, V::ghosted},
                    VisibilityCase{"moonlight", ControlsStyle::all, false, sceneLit(L::moonlight), false, false, V::hidden},
                    VisibilityCase{"propBeside", ControlsStyle::all, false, sceneLit(L::lightsLow, RestingScene::Beside::coffee),
                                   false, false, V::hidden},
                    VisibilityCase{"stackOnTurntable", ControlsStyle::all, false, sceneLit(L::lightsLow), true, false, V::hidden},
                    VisibilityCase{"stackOnCassette", ControlsStyle::all, false, sceneLit(L::lightsLow), true, true, V::ghosted}),
    [](const auto& info) { return std::string(info.param.name); });

// The environment is built up step by step and never reset, so each group of checks adds to the
// one before: first the defaults, then playPause, then a cassette layout on top of playPause.
TEST(ControlsRowForm, FirstMatchingFormPerFace)
{
    Environment env;
    const ControlsRow themed{themetest::palette(), playingState(), {}};
    const ControlsRow classic{std::nullopt, playingState(), {}};
    EXPECT_EQ(themed.form(env), ControlsRow::Form::themed);
    EXPECT_EQ(classic.form(env), ControlsRow::Form::classic);

    DeckCustomization::Options options;
    options.controls = ControlsStyle::playPause;
    env.set(deckOptions, options);
    EXPECT_EQ(themed.form(env), ControlsRow::Form::playKey);
    EXPECT_EQ(classic.form(env), ControlsRow::Form::playKey);

    // A cassette face keeps its keys even with the play key alone asked for.
    env.set(::cassetteLayout, std::optional<CassetteLayout>(themetest::cassetteLayout()));
    EXPECT_EQ(themed.form(env), ControlsRow::Form::cassette);
    EXPECT_EQ(classic.form(env), ControlsRow::Form::playKey) << "cassette keys need a palette";
}

// The first centre stays 7.6 from the left edge and the last 6 from the right: 132 − 6 = 126 and
// 200 − 6 = 194. The keys between keep their share of that span.
TEST(ControlsRowThemed, CentresSpreadBetweenTheRowsEnds)
{
    const auto at132 = ControlsRow::themedCentres(132);
    const std::array<double, 5> expected{7.6, 35.25, 66, 96.25, 126};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(at132[i], expected[i], 1e-9) << i;
    const auto at200 = ControlsRow::themedCentres(200);
    EXPECT_NEAR(at200.front(), 7.6, 1e-9);
    EXPECT_NEAR(at200.back(), 194, 1e-9);
    // The middle key lies at (66 − 7.6) / (126 − 7.6) = 58.4 / 118.4 of the span. At width 200 the
    // span is 194 − 7.6 = 186.4, which gives about 99.54, so the play key is not exactly at the
    // row's middle of 100.
    EXPECT_NEAR(at200[2], 7.6 + (200 - 13.6) * 58.4 / 118.4, 1e-9);
}

// Clicks reach the host's buttons where the keys are drawn; hidden and ghosted rows take none.
TEST(ControlsRowThemed, KeysAreTheHostsButtonsAtTheirCentres)
{
    std::vector<PlaybackControl> pressed;
    const View row = View(ControlsRow{themetest::palette(), playingState(), recordingWrap(&pressed)});
    Environment env;
    // Must equal the width the row is laid out in and the one passed to themedCentres, or the
    // clicks would be aimed at the wrong places.
    env.set(themedRowWidth, 200.0);
    const ViewLayout layout = ViewLayout::make(row, {200, 27}, 1, env);
    const auto centres = ControlsRow::themedCentres(200);
    for (std::size_t i = 0; i < 5; ++i) {
        // 13.5 is half the row's height of 27.
        const auto hit = layout.hitTest({centres[i], 13.5});
        // Stops the test on a miss, because the next line would otherwise use an empty hit.
        ASSERT_TRUE(hit) << i;
        hit->perform();
    }
    // Comparing whole lists checks the order as well: the key at centre i must carry control i,
    // and each press must call back once.
    EXPECT_EQ(pressed, allControls());

    // Low lights give a ghosted row and moonlight a hidden one. Both must refuse clicks, though
    // the ghosted row is still drawn.
    for (const RestingScene& scene : {sceneLit(L::lightsLow), sceneLit(L::moonlight)}) {
        Environment resting = env;
        resting.set(restingScene, scene);
        // The state has to be empty here: with a track loaded the row would be shown whatever the
        // scene, and its buttons would take clicks.
        const View idle = View(ControlsRow{themetest::palette(), nothingLoaded(), recordingWrap(&pressed)});
        const ViewLayout l = ViewLayout::make(idle, {200, 27}, 1, resting);
        EXPECT_FALSE(l.hitTest({centres[2], 13.5}));
        // The idle keys must also be absent for assistive tools, not just deaf to clicks.
        EXPECT_TRUE(l.accessibilityElements().empty());
    }
}

// Draws one and the same view three times and changes only the resting scene between the drawings,
// so a difference in ink comes from the scene.
TEST(ControlsRowDrawing, GhostedRowsAreFaintHiddenRowsEmpty)
{
    const View row = View(ControlsRow{themetest::palette(), nothingLoaded(), {}});
    const QSizeF size(132, 27);
    Environment env;
    const QImage shown = recordtest::draw(row, size, 2, env);
    env.set(restingScene, sceneLit(L::lightsLow));
    const QImage ghosted = recordtest::draw(row, size, 2, env);
    env.set(restingScene, sceneLit(L::moonlight));
    const QImage hidden = recordtest::draw(row, size, 2, env);

    // The play key's body is the theme's dark button colour; ghosted it keeps under a fifth of its ink.
    const QColor key = recordtest::pixelAt(shown, 66, 6);
    const QColor faint = recordtest::pixelAt(ghosted, 66, 6);
    EXPECT_GT(key.alpha(), 250);
    // 0.18 × 255 is about 46, so an alpha from 38 to 54 passes. This point is opaque in the shown
    // row, so its alpha there reads directly as the ghosting factor.
    EXPECT_NEAR(faint.alpha(), 0.18 * 255, 8);
    EXPECT_EQ(recordtest::inkedPixels(hidden), 0);
}

TEST(ControlsRowDrawing, VibrantThemedRowIsWhiteWithAClearKey)
{
    Environment env;
    env.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    // Drawn at 4 pixels a point so that single samples can land inside narrow bars and on the
    // key's thin edge.
    const QImage image = recordtest::draw(View(ControlsRow{themetest::palette(), playingState(), {}}), {132, 27}, 4, env);
    // The previous glyph's bar, the inside of the play key, its pause bars and its edge.
    const QColor bar = recordtest::pixelAt(image, 35.25 - 6.25 + 1.1, 13.5);
    // The sample is at x = 30.1, measured from the previous key's centre of 35.25 in a row 132
    // wide.
    EXPECT_GT(bar.red(), 245);
    EXPECT_GT(bar.alpha(), 245);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(image, 66, 22))) << "the key is clear inside";
    // x = 63.5 is 2.5 points left of the play key's centre at 66, on the left pause bar; the
    // playing state is what puts bars there instead of a play symbol.
    const QColor pause = recordtest::pixelAt(image, 53 + 10.5, 13.5);
    EXPECT_GT(pause.alpha(), 245);
    const QColor edge = recordtest::pixelAt(image, 66, 0.1);
    EXPECT_GT(edge.red(), 240);
    // 0.7 × 255 is about 178, with 40 allowed either way because the sample sits on the very rim.
    // That still tells the edge from the clear inside and from the solid white glyphs.
    EXPECT_NEAR(edge.alpha(), 0.7 * 255, 40);
}

TEST(ControlsRowDrawing, ClassicToggleColoursFollowTheLookAndRenderingMode)
{
    // The shuffle symbol's dot, 13 points under the symbol's centre, shows its colour plainly.
    auto dotColour = [](ClassicLook look, WidgetRenderingMode mode) {
        Environment env;
        env.set(classicLookKey, look);
        env.set(widgetRenderingMode, mode);
        // Fixed to light so that the primary colour is known to be black in the frost check below.
        env.set(colorScheme, ColorScheme::light);
        const ViewLayout layout =
            ViewLayout::make(View(ControlsRow{std::nullopt, playingState(), [](PlaybackControl c, const View& face) {
                                 // Only the shuffle face gets a tag, so its frame can be looked up
                                 // after layout and the sample follows the symbol wherever the row
                                 // places it.
                                 return c == PlaybackControl::shuffle ? face.tag("shuffle") : face;
                             }}),
                             {220, 40}, 4, env);
        const auto frame = layout.frame("shuffle");
        if (!frame) return QColor();
        return recordtest::pixelAt(layout.render(), frame->center().x(), frame->center().y() + 13);
    };
    const QColor green = dotColour(ClassicLook::classic, WidgetRenderingMode::fullColor);
    EXPECT_GT(green.green(), 180);
    EXPECT_LT(green.red(), 60);
    const QColor primary = dotColour(ClassicLook::frost, WidgetRenderingMode::fullColor);
    EXPECT_LT(primary.red() + primary.green() + primary.blue(), 60) << "the light scheme's primary is black";
    EXPECT_GT(primary.alpha(), 200);
    // The same look as the line before, with only the rendering mode changed: frost swaps its
    // primary colour for green when accented.
    const QColor tinted = dotColour(ClassicLook::frost, WidgetRenderingMode::accented);
    EXPECT_GT(tinted.green(), 180);
    EXPECT_LT(tinted.red(), 60);
}

// The wrap notes each control it is asked to wrap and hands the face back unchanged. Comparing
// with a list of one entry means that the play key is wrapped exactly once and no other key is
// wrapped at all.
TEST(ControlsRowPlayKey, OnlyThePlayKeyIsDrawnAndWrapped)
{
    std::vector<PlaybackControl> wrapped;
    const ControlWrap note = [&wrapped](PlaybackControl c, const View& face) {
        wrapped.push_back(c);
        return face;
    };
    Environment env;
    DeckCustomization::Options options;
    options.controls = ControlsStyle::playPause;
    env.set(deckOptions, options);
    recordtest::draw(View(ControlsRow{themetest::palette(), playingState(), note}), {200, 40}, 1, env);
    EXPECT_EQ(wrapped, std::vector<PlaybackControl>{PlaybackControl::playPause});

    // The list must be emptied first, or the entry from the first drawing would make the second
    // comparison fail.
    wrapped.clear();
    // The playPause option is still set. The cassette form wins over the play key form, yet the
    // option must still cut the cassette's keys down to one.
    env.set(::cassetteLayout, std::optional<CassetteLayout>(themetest::cassetteLayout()));
    recordtest::draw(View(ControlsRow{themetest::palette(), playingState(), note}), {356, 170}, 1, env);
    EXPECT_EQ(wrapped, std::vector<PlaybackControl>{PlaybackControl::playPause}) << "the cassette's play key alone";
}

}  // namespace
