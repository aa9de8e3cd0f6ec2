// The classic face: the look its deck is drawn in, what the deck is in each rendering mode, the tap
// shape, the lone deck, and the player look's cover.

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Faces/ClassicFace.h"
#include "Faces/FaceEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <Render.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// The track id and artwork id match, so the cover counts as belonging to the song. A test that
// needs a stale cover copies this state and changes artworkTrackID alone.
PlayerState playing()
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.artworkTrackID = QStringLiteral("t");
    s.title = QStringLiteral("Song");
    s.artist = QStringLiteral("Band");
    s.isPlaying = true;
    return s;
}

// Starts from an empty Environment, so what the caller doesn't name stays at its default. It
// returns the environment by value, and tests chain further settings such as restingScene or
// layoutDirection onto it.
Environment withOptions(TrackTextStyle text, ControlsStyle controls, ClassicLook look = ClassicLook::classic)
{
    DeckCustomization::Options o;
    o.trackText = text;
    o.controls = controls;
    return Environment{}.setting(deckOptions, o).setting(classicLookKey, look);
}

}  // namespace

TEST(ClassicFaceLook, OnlyAlbumSurfacesKeepTheirLookWhileTheSongIsHidden)
{
    // Running over allCases brings a newly added look into the test by itself: it is expected to
    // change while the song is hidden unless it is added to the list below.
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        EXPECT_EQ(ClassicFace::deckLook(look, true), look);
        const bool keeps = look == ClassicLook::frost || look == ClassicLook::prism || look == ClassicLook::nightglow ||
                           look == ClassicLook::sorbet || look == ClassicLook::classic;
        // Comparing two booleans checks both directions: a listed look must stay as it is, and a
        // look outside the list must turn into a different one.
        EXPECT_EQ(ClassicFace::deckLook(look, false) == look, keeps) << json::rawValue(look).toStdString();
    }
}

TEST(ClassicFaceLook, TheDeckTakesSleeveAndCoverOnlyInFullColour)
{
    using Kind = ClassicDeck::Kind;
    EXPECT_EQ(ClassicDeck::kind(ClassicLook::sleeve, WidgetRenderingMode::fullColor), Kind::sleeve);
    EXPECT_EQ(ClassicDeck::kind(ClassicLook::colourField, WidgetRenderingMode::fullColor), Kind::sleeve);
    EXPECT_EQ(ClassicDeck::kind(ClassicLook::player, WidgetRenderingMode::fullColor), Kind::playerCover);
    EXPECT_EQ(ClassicDeck::kind(ClassicLook::prism, WidgetRenderingMode::fullColor), Kind::record);
    EXPECT_EQ(ClassicDeck::kind(ClassicLook::classic, WidgetRenderingMode::fullColor), Kind::record);
    // Outside full colour the look no longer matters: even sleeve, colourField and player, which
    // have their own kinds above, must give a record.
    for (WidgetRenderingMode mode : {WidgetRenderingMode::accented, WidgetRenderingMode::vibrant}) {
        for (ClassicLook look : json::allCases<ClassicLook>()) EXPECT_EQ(ClassicDeck::kind(look, mode), Kind::record);
    }
}

TEST(ClassicFaceArrangement, TheDeckStandsAloneOnlyWithNothingBesideItAndNoScene)
{
    // Lays the face out at 360 × 150 and returns where the tap button ended up, which tells where
    // the deck stands. The button is clear because only its tagged frame is read; without the tag
    // in the layout the result is empty, hence the ASSERT before each use.
    auto tapFrame = [](const Environment& env) {
        const ClassicFace face(playing(), std::nullopt, [] { return EmptyView(); },
                               [] { return Button([] {}, View(Color::clear())).tag(QStringLiteral("tap")); });
        return ViewLayout::make(View(face), {360, 150}, 1, env).frame(QStringLiteral("tap"));
    };
    const auto alone = tapFrame(withOptions(TrackTextStyle::none, ControlsStyle::off));
    ASSERT_TRUE(alone);
    // 180 is the middle of the 360-point width, so the deck is centred.
    EXPECT_NEAR(alone->center().x(), 180, 0.5);

    // Text and controls are both off again, so the scene is the only difference from the lone deck
    // above. It moves the deck aside although playing() has a track loaded.
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::dimmed;
    const auto staged = tapFrame(withOptions(TrackTextStyle::none, ControlsStyle::off).setting(restingScene, scene));
    ASSERT_TRUE(staged);
    // A centred deck would sit at 180; staying under 150 puts it clearly in the left part.
    EXPECT_LT(staged->center().x(), 150);

    const auto column = tapFrame(withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::all));
    ASSERT_TRUE(column);
    EXPECT_LT(column->center().x(), 150);
}

TEST(ClassicFaceArrangement, TheTapIsRectangularOverASleeveAndRoundOverARecord)
{
    // Tells a rectangular tap shape from a round one by probing a point 2 points inside the
    // frame's top left corner. A rectangle contains that point. A circle filling the frame leaves
    // it out once its radius passes about 7 points, since the point is then (r − 2) × √2 from the
    // centre, which is more than r.
    auto hitsCorner = [](ClassicLook look, bool showsTheSong) {
        int taps = 0;
        const ClassicFace face(playing(), std::nullopt, [] { return EmptyView(); },
                               [&taps] { return Button([&taps] { ++taps; }, View(Color::clear())).tag(QStringLiteral("tap")); });
        const Environment env = withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::all, look).setting(showsSong, showsTheSong);
        const ViewLayout layout = ViewLayout::make(View(face), {360, 150}, 1, env);
        const auto frame = layout.frame(QStringLiteral("tap"));
        // An ASSERT can't be used in a lambda that returns a value, so a missing button is
        // reported here and the lambda leaves by hand. The false it returns would satisfy the
        // EXPECT_FALSE calls below, so this line is what makes the test fail.
        EXPECT_TRUE(frame);
        if (!frame) return false;
        // The centre must take the tap whatever the shape; otherwise a miss at the corner could
        // just mean a button that takes no taps.
        EXPECT_TRUE(layout.hitTest(frame->center()));
        return layout.hitTest(frame->topLeft() + QPointF(2, 2)).has_value();
    };
    EXPECT_TRUE(hitsCorner(ClassicLook::sleeve, true));
    EXPECT_FALSE(hitsCorner(ClassicLook::sleeve, false));  // a plain record while the song is hidden
    EXPECT_FALSE(hitsCorner(ClassicLook::classic, true));
    // The player look is round to the tap even though its deck kind in full colour is the cover,
    // not the record.
    EXPECT_FALSE(hitsCorner(ClassicLook::player, true));
}

TEST(ClassicFaceColumn, TheDiscLayerKeepsTheColumnTransparent)
{
    // The controls are a solid red block of 100 × 30 points, 3000 pixels at 1×, so the column can
    // be found by colour alone.
    const ClassicFace face(playing(), std::nullopt, [] { return View(Color::red()).frame(100, 30); });
    auto reds = [&](DeckLayer layer) {
        const QImage image = recordtest::draw(View(face), {360, 150}, 1, Environment{}.setting(deckLayer, layer));
        int n = 0;
        // Counts strong red pixels from x = 160 rightwards, leaving out the left part where the
        // record stands.
        for (int y = 0; y < 150; ++y)
            for (int x = 160; x < 360; ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 200 && c.red() > 200 && c.green() < 60;
            }
        return n;
    };
    // This count proves that the red block is drawn and found; without it the zero for the disc
    // layer would prove nothing.
    EXPECT_GT(reds(DeckLayer::all), 2000);
    EXPECT_EQ(reds(DeckLayer::disc), 0);
}

TEST(PlayerCoverRules, TheCoverOrThePlaceholder)
{
    PlayerState stale = playing();
    stale.artworkTrackID = QStringLiteral("older");
    // The third argument matters only with nothing loaded: true and false give the cover for a
    // playing track, but not for the empty state in the last check.
    EXPECT_TRUE(PlayerCover::showsCover(playing(), true, false));
    EXPECT_FALSE(PlayerCover::showsCover(playing(), false, true));
    EXPECT_FALSE(PlayerCover::showsCover(stale, true, true));
    EXPECT_TRUE(PlayerCover::showsCover(PlayerState{}, true, true));
    EXPECT_FALSE(PlayerCover::showsCover(PlayerState{}, true, false));
}

TEST(PlayerCoverDrawing, ASquareFitInTheSpaceFadedAtRest)
{
    QImage red(50, 50, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const ViewLayout layout = ViewLayout::make(View(PlayerCover{playing(), red}).tag(QStringLiteral("cover")), {200, 120}, 1);
    const auto frame = layout.frame(QStringLiteral("cover"));
    ASSERT_TRUE(frame);
    // The square takes the shorter side of 200 × 120. Centred, it runs from x = 40 to 160, which
    // is why the corner is probed at 40.5 below.
    EXPECT_NEAR(frame->width(), 120, 0.01);
    EXPECT_NEAR(frame->height(), 120, 0.01);

    const QImage shown = recordtest::draw(View(PlayerCover{playing(), red}), {200, 120}, 1);
    EXPECT_EQ(recordtest::pixelAt(shown, 100, 60).alpha(), 255);
    EXPECT_GT(recordtest::pixelAt(shown, 100, 60).red(), 240);
    // The rounded corner (radius 8.4) leaves the frame's corner clear.
    EXPECT_LT(recordtest::pixelAt(shown, 40.5, 0.5).alpha(), 120);

    // With nothing loaded the cover appears only when this option is on, so it must be set before
    // the resting picture is drawn.
    LastPlayedOptions last;
    last.showsCover = true;
    const QImage resting = recordtest::draw(View(PlayerCover{PlayerState{}, red}), {200, 120}, 1,
                                            Environment{}.setting(lastPlayedOptions, last));
    // Cover and shadow each drawn at 60 %: the cover lets the background through.
    const int alpha = recordtest::pixelAt(resting, 100, 60).alpha();
    // The cover alone at 60 % has an alpha of 0.6 × 255 = 153. The range leaves room for the
    // shadow behind it but shuts out an unfaded cover at 255.
    EXPECT_GT(alpha, 140);
    EXPECT_LT(alpha, 190);
}

TEST(ClassicFaceArrangement, NeverMirrorsInARightToLeftLanguage)
{
    const ClassicFace face(playing(), std::nullopt, [] { return Color::red().frame(40, 20).tag(QStringLiteral("controls")); },
                           [] { return Button([] {}, View(Color::clear())).tag(QStringLiteral("tap")); });
    const Environment env = withOptions(TrackTextStyle::titleAndArtist, ControlsStyle::all).setting(layoutDirection, LayoutDirection::rightToLeft);
    const ViewLayout l = ViewLayout::make(View(face), {360, 150}, 1, env);
    const auto tap = l.frame(QStringLiteral("tap"));
    const auto controls = l.frame(QStringLiteral("controls"));
    // Both frames are optional, so they are checked together before either is read.
    ASSERT_TRUE(tap && controls);
    // A mirrored layout would put the record to the right of the middle, at more than 180.
    EXPECT_LT(tap->center().x(), 150);  // the record on the left
    // The column beside it, its items at its left edge.
    EXPECT_NEAR(controls->left(), tap->right() + 16, 0.5);
}
