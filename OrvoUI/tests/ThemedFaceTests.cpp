// The medium themed face: its column geometry, what the column holds for each option, the tap
// areas over the record, a cassette's tape and a prop, and the layers it keeps transparent.

#include "Faces/FaceEnvironment.h"
#include "Faces/ThemedFace.h"
#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <Color.h>
#include <Render.h>
#include <Shape.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// No progress is set, so tests that need a timed bar add it themselves.
PlayerState loaded()
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.title = QStringLiteral("Song");
    s.artist = QStringLiteral("Band");
    s.isPlaying = true;
    return s;
}

// Without a track ID the deck is at rest, the state in which a prop beside it can take taps.
PlayerState idle() { return PlayerState{}; }

// The card matters for its effect on the geometry: it changes how wide the column and the controls
// row are for a given text origin.
Theme withCard(Theme t)
{
    t.songCard = Theme::SongCard{Theme::SongCard::Style::inset, {Color::white()}, Color::black()};
    return t;
}

// A controls stand-in whose frame tells what the row was given: its width is the themed row width,
// its height 20 with a domed key and 10 without.
View probeControls()
{
    // The reader runs inside the face, so it sees the environment as the face hands it down to its
    // controls. That turns values which are otherwise internal into a frame that can be measured
    // by its tag.
    return EnvironmentReader([](const Environment& env) {
        return View(Color::red()).frame(env[themedRowWidth], env[domedPlayKey] ? 20 : 10).tag(QStringLiteral("controls"));
    });
}

// Lays out without painting. At scale 1 and canvas size, frames and hit points are in design
// points.
ViewLayout layOut(const ThemedFace& face, const Environment& env = {})
{
    return ViewLayout::make(View(face), DesignCanvas::size(), 1, env);
}

// The style defaults to feature, so a test names a column style only when that is its subject.
Environment withOptions(TrackTextStyle text, ControlsStyle controls, ColumnStyle style = ColumnStyle::feature)
{
    DeckCustomization::Options o;
    o.trackText = text;
    o.controls = controls;
    return Environment{}.setting(deckOptions, o).setting(columnStyle, style);
}

}  // namespace

TEST(ThemedFaceGeometry, ColumnAndRowWidthsFollowTheTextOriginAndTheCard)
{
    const Theme carded = withCard(themetest::turntable(QStringLiteral("a"), QStringLiteral("a"), 200));
    // With a card the column ends at 200 + 144 = 344 and the row is 12 narrower. Without one it
    // ends at 230 + 111 = 341 and the row is 7 narrower.
    EXPECT_DOUBLE_EQ(ThemedFace::columnWidth(carded), 144);
    EXPECT_DOUBLE_EQ(ThemedFace::rowWidth(carded), 132);
    const Theme plain = themetest::turntable(QStringLiteral("b"), QStringLiteral("b"), 230);
    EXPECT_DOUBLE_EQ(ThemedFace::columnWidth(plain), 111);
    EXPECT_DOUBLE_EQ(ThemedFace::rowWidth(plain), 104);

    // The row the controls are given, at the column's leading edge (layout frames are taken before
    // the column's offset to the text origin).
    const auto frame = layOut(ThemedFace(plain, loaded(), std::nullopt, probeControls())).frame(QStringLiteral("controls"));
    // Looking up a tag gives nothing when the view was not laid out, so presence is asserted
    // before the frame is read.
    ASSERT_TRUE(frame);
    EXPECT_DOUBLE_EQ(frame->width(), 104);
    EXPECT_NEAR(frame->left(), 0, 0.01);
}

TEST(ThemedFaceGeometry, OnlyARetroThemeWithAllControlsGetsTheDomedKeyAndTheRowWidth)
{
    Theme retro = themetest::turntable(QStringLiteral("r"), QStringLiteral("r"), 230);
    // The category is the only change to the plain theme. Its text origin of 230 gives the row
    // width of 104 expected below.
    retro.category = Theme::Category::retro;
    const ThemedFace face(retro, loaded(), std::nullopt, probeControls());

    const auto all = layOut(face, withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::all)).frame(QStringLiteral("controls"));
    ASSERT_TRUE(all);
    // Height 20 is the probe's sign for the domed key; 10 further down means that the face left it
    // off.
    EXPECT_DOUBLE_EQ(all->height(), 20);
    EXPECT_DOUBLE_EQ(all->width(), 104);

    const auto playPause =
        layOut(face, withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::playPause)).frame(QStringLiteral("controls"));
    ASSERT_TRUE(playPause);
    EXPECT_DOUBLE_EQ(playPause->height(), 10);
    // The themed row width is not passed on here although the theme is the same, so the probe
    // reads the environment's default.
    EXPECT_DOUBLE_EQ(playPause->width(), 132);  // the key's default row width

    // With controls off the face does not place the view at all, so the tag is missing rather than
    // empty.
    EXPECT_FALSE(layOut(face, withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::off)).frame(QStringLiteral("controls")));
}

TEST(ThemedFaceGeometry, ACentredColumnCentresItsRowOnlyWhenTheFaceShowsLess)
{
    const Theme theme = themetest::turntable(QStringLiteral("c"), QStringLiteral("c"), 200);
    // The row is only 40 wide, much narrower than the column, so leading and centred placement
    // give clearly different frames. A row that filled the column would look the same in both.
    const ThemedFace face(theme, loaded(), std::nullopt, [] { return View(Color::red()).frame(40, 10).tag(QStringLiteral("controls")); });
    // Layout frames are taken before the column's offset to the text origin.
    const double columnMid = ThemedFace::columnWidth(theme) / 2;

    // Hiding the song text is what makes the face show less. Centred style needs that as well as
    // its own setting, as the two cases after this show.
    const auto centred = layOut(face, withOptions(TrackTextStyle::none, ControlsStyle::all, ColumnStyle::centred)).frame(QStringLiteral("controls"));
    ASSERT_TRUE(centred);
    EXPECT_NEAR(centred->center().x(), columnMid, 0.01);

    const auto feature = layOut(face, withOptions(TrackTextStyle::none, ControlsStyle::all, ColumnStyle::feature)).frame(QStringLiteral("controls"));
    ASSERT_TRUE(feature);
    // The same reduced content in feature style stays at the leading edge, so hiding the text does
    // not centre the row by itself.
    EXPECT_NEAR(feature->left(), 0, 0.01);

    // With everything shown the centred style does not apply.
    const auto full = layOut(face, withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::all, ColumnStyle::centred)).frame(QStringLiteral("controls"));
    ASSERT_TRUE(full);
    EXPECT_NEAR(full->left(), 0, 0.01);
}

TEST(ThemedFaceColumn, ABareColumnShowsTheSleeveUnlessGapsAreClosed)
{
    const Theme theme = themetest::turntable(QStringLiteral("s"), QStringLiteral("s"), 200);
    const ThemedFace face(theme, loaded(), std::nullopt, [] { return EmptyView(); });
    // Right of the deck's own drawing area nothing but the column draws (the theme has no images).
    auto inkRightOfDeck = [&](ColumnStyle style) {
        // Scale 1 makes image pixels and design points the same, so the loops can use canvas
        // coordinates directly.
        const QImage image = recordtest::draw(View(face), DesignCanvas::size(), 1,
                                              withOptions(TrackTextStyle::none, ControlsStyle::off, style));
        int n = 0;
        // The counted area is 130 by 136 points, 17680 pixels, and any pixel that is not fully
        // transparent counts. The limit of 2000 below asks for roughly a ninth of it, which stray
        // edge pixels cannot reach.
        for (int y = 20; y < 156; ++y)
            for (int x = 210; x < 340; ++x) n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    };
    EXPECT_GT(inkRightOfDeck(ColumnStyle::feature), 2000);
    EXPECT_GT(inkRightOfDeck(ColumnStyle::centred), 2000);
    // Zero, not merely few: with the gaps closed nothing may be left in the column's place.
    EXPECT_EQ(inkRightOfDeck(ColumnStyle::closeGaps), 0);
}

TEST(ThemedFaceColumn, TheDiscAndArmLayersKeepTheColumnTransparent)
{
    const Theme theme = themetest::turntable(QStringLiteral("l"), QStringLiteral("l"), 200);
    // The controls are a solid red block of 100 by 30, 3000 pixels, so the limit of 1000 below
    // holds even if part of it is covered or cut off.
    const ThemedFace face(theme, loaded(), std::nullopt, [] { return View(Color::red()).frame(100, 30); });
    auto redInColumn = [&](DeckLayer layer) {
        const QImage image = recordtest::draw(View(face), DesignCanvas::size(), 1, Environment{}.setting(deckLayer, layer));
        int n = 0;
        for (int y = 20; y < 156; ++y)
            for (int x = 200; x < 340; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts strong, nearly opaque red only, so other column content such as text does
                // not add to the sum.
                n += c.red() > 200 && c.green() < 60 && c.alpha() > 200;
            }
        return n;
    };
    EXPECT_GT(redInColumn(DeckLayer::all), 1000);
    EXPECT_GT(redInColumn(DeckLayer::top), 1000);
    // The column belongs to the top layer. Were it also in the disc or arm layer, stacked layers
    // would draw it repeatedly.
    EXPECT_EQ(redInColumn(DeckLayer::disc), 0);
    EXPECT_EQ(redInColumn(DeckLayer::arm), 0);
}

namespace {

// One tap on one scene. The point is in canvas coordinates, and the name also becomes part of the
// test's name, so it has to be unique.
struct TapCase {
    const char* name;
    bool cassette;
    RestingScene::Beside beside;
    RestingScene::OnRecord onRecord;
    bool trackLoaded;
    QPointF point;
    bool expectsTap;
};

// Adds nothing to the fixture; it only ties the cases to the test body, which builds the face
// afresh for each one.
class ThemedFaceTaps : public ::testing::TestWithParam<TapCase> {};

}  // namespace

TEST_P(ThemedFaceTaps, TheRecordAndAPropBesideTheIdleDeckActAsTheRecord)
{
    const TapCase& c = GetParam();
    const Theme theme = c.cassette ? themetest::cassette(QStringLiteral("k"), QStringLiteral("k"))
                                   : themetest::turntable(QStringLiteral("t"), QStringLiteral("t"), 200);
    int taps = 0;
    // The controls are empty and the last argument supplies the only button, so any hit found
    // below must belong to the area that acts as the record.
    const ThemedFace face(
        theme, c.trackLoaded ? loaded() : idle(), std::nullopt, [] { return EmptyView(); },
        [&taps] { return Button([&taps] { ++taps; }, View(Color::clear())); });
    RestingScene scene;
    scene.beside = c.beside;
    scene.onRecord = c.onRecord;
    const ViewLayout layout = layOut(face, Environment{}.setting(restingScene, scene));
    const auto hit = layout.hitTest(c.point);
    // A miss must find no target at all, not a target that does nothing. Returning here also keeps
    // the code below from using an empty hit.
    if (!c.expectsTap) {
        EXPECT_FALSE(hit) << c.name;
        return;
    }
    ASSERT_TRUE(hit) << c.name;
    hit->perform();
    // Exactly one: performing the hit must reach the supplied button and run its action a single
    // time.
    EXPECT_EQ(taps, 1);
}

// The record's circle has its centre at (84, 85) and a radius of 62. The point (84, 25) is 60 away
// and counts; (25, 26) is inside the bounding square but about 83 away and does not. For the
// cassette the whole rectangle counts, x 37.13 to 158.88 and y 76.44 to 121.18: (157, 119) is
// outside the round reel but inside its square, (150, 80) lies above the reel, and (100, 125)
// falls just below the area.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ThemedFaceTaps,
    ::testing::Values(
        TapCase{"record centre", false, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {84, 85}, true},
        TapCase{"record edge inside the circle", false, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {84, 25}, true},
        TapCase{"record rectangle corner, outside the circle", false, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {25, 26}, false},
        TapCase{"text column", false, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {280, 90}, false},
        TapCase{"coffee at rest", false, RestingScene::Beside::coffee, RestingScene::OnRecord::none, false, {281, 87}, true},
        TapCase{"coffee corner at rest", false, RestingScene::Beside::coffee, RestingScene::OnRecord::none, false, {249, 55}, true},
        TapCase{"coffee while a track is loaded", false, RestingScene::Beside::coffee, RestingScene::OnRecord::none, true, {281, 87}, false},
        TapCase{"headphones at rest", false, RestingScene::Beside::headphones, RestingScene::OnRecord::none, false, {340, 110}, true},
        TapCase{"stack at rest", false, RestingScene::Beside::stack, RestingScene::OnRecord::none, false, {230, 138}, true},
        TapCase{"jacket at rest", false, RestingScene::Beside::jacket, RestingScene::OnRecord::away, false, {346, 136}, true},
        // A jacket needs the record put away; with the record out the scene keeps nothing beside it.
        TapCase{"jacket with the record out", false, RestingScene::Beside::jacket, RestingScene::OnRecord::none, false, {346, 136}, false},
        TapCase{"nothing beside at rest", false, RestingScene::Beside::none, RestingScene::OnRecord::none, false, {281, 87}, false},
        // The test cassette: art (37.13, 76.44, 22, 22); reels of 21 at x 73.62 and 148.38, y 110.68.
        TapCase{"cassette art", true, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {48, 87}, true},
        TapCase{"cassette right reel", true, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {157, 119}, true},
        TapCase{"cassette union corner between art and reel", true, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {150, 80}, true},
        TapCase{"cassette below the reels", true, RestingScene::Beside::none, RestingScene::OnRecord::none, true, {100, 125}, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces become
        // underscores and commas go: "text column" turns into "text_column". Any other punctuation
        // in a new case needs handling here too.
        QString n = QString::fromLatin1(info.param.name);
        n.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(','));
        return n.toStdString();
    });

TEST(ThemedFaceTaps, TheConvenienceFaceTakesNoClicks)
{
    // Leaves out the argument that wraps the tap area in a button, so even the record's centre has
    // nothing to hit.
    const ThemedFace face(themetest::turntable(QStringLiteral("t"), QStringLiteral("t"), 200), loaded(), std::nullopt,
                          [] { return EmptyView(); });
    RestingScene scene;
    scene.beside = RestingScene::Beside::coffee;
    const ViewLayout layout = layOut(face, Environment{}.setting(restingScene, scene));
    EXPECT_FALSE(layout.hitTest({84, 85}));
    EXPECT_FALSE(layout.hitTest({281, 87}));
}

TEST(ThemedFaceGeometry, TheCassetteTapAreaIsTheArtUnitedWithTheReelSquares)
{
    // Left and top come from the art, right and bottom from the right reel, whose square reaches
    // 10.5 points, half its size of 21, past its centre.
    const QRectF r = ThemedFace::tapRect(themetest::cassette(QStringLiteral("k"), QStringLiteral("k")));
    EXPECT_NEAR(r.left(), 37.13, 1e-9);
    EXPECT_NEAR(r.top(), 76.44, 1e-9);
    EXPECT_NEAR(r.right(), 148.38 + 10.5, 1e-9);
    EXPECT_NEAR(r.bottom(), 110.68 + 10.5, 1e-9);
    // The turntable's area is the 124-point record's bounding square: 22 + 62 and 23 + 62 give the
    // centre (84, 85).
    EXPECT_EQ(ThemedFace::tapRect(themetest::turntable(QStringLiteral("t"), QStringLiteral("t"))), QRectF(22, 23, 124, 124));
}

TEST(ThemedFaceColumn, SongTextControlsAndATimedBarFitTheColumn)
{
    PlayerState state = loaded();
    // Progress, update time and frame date are the same instant, so no time passes and the bar
    // stands at 80 of 240 seconds on every run.
    state.progress = TrackProgress{240, 80, Date(800000000)};
    state.updatedAt = Date(800000000);
    const Theme theme = themetest::turntable(QStringLiteral("f"), QStringLiteral("f"), 204);
    const ThemedFace face(theme, state, std::nullopt, [] { return View(Color::red()).frame(132, 27).tag(QStringLiteral("controls")); });
    const Environment env = Environment{}.setting(frameDate, std::optional<Date>(Date(800000000)));
    const ViewLayout layout = layOut(face, env);
    const auto controls = layout.frame(QStringLiteral("controls"));
    ASSERT_TRUE(controls);
    // The column is 136 high; its content is centred in it and must not spill out of it.
    EXPECT_GE(controls->top(), 0);
    EXPECT_LE(controls->bottom(), 136);
}

TEST(ThemedFaceColumn, NeverMirrorsInARightToLeftLanguage)
{
    // The column stays at its leading (left) edge and the row at its start, whatever the host's
    // direction.
    const Theme plain = themetest::turntable(QStringLiteral("b"), QStringLiteral("b"), 230);
    const ThemedFace face(plain, loaded(), std::nullopt, [] {
        return HStack(0.0, {Color::red().frame(20, 20).tag(QStringLiteral("first")), Color::blue().frame(20, 20)}).tag(QStringLiteral("controls"));
    });
    const ViewLayout rtl = layOut(face, Environment{}.setting(layoutDirection, LayoutDirection::rightToLeft));
    // With origin 230 the column is 111 wide and this row 40. A mirrored column would start the
    // row at 71.
    EXPECT_NEAR(rtl.frame(QStringLiteral("controls"))->left(), 0, 0.01);
    // Checks the order inside the row separately: a mirrored stack would put the first square at
    // 20, behind the second.
    EXPECT_NEAR(rtl.frame(QStringLiteral("first"))->left(), 0, 0.01);
}
