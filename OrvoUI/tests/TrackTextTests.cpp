// The track text: which lines it shows, what it says to assistive technology, when it is
// transparent, and how its lines are set.

#include "Faces/TrackText.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <EnvironmentValues.h>
#include <Render.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// The state with a track loaded. Tests derive their other states from it, and its title and artist
// come back word for word in the expected lines and in the spoken label "Blue Hour, Mara Lind".
PlayerState playing()
{
    PlayerState s;
    s.trackID = QStringLiteral("spotify:track:1");
    s.title = QStringLiteral("Blue Hour");
    s.artist = QStringLiteral("Mara Lind");
    s.isPlaying = true;
    return s;
}

// Nothing is loaded: trackID and title stay unset. The artist is filled in all the same, because a
// resting block shows it as its second line under "Not playing".
PlayerState resting()
{
    PlayerState s;
    s.artist = QStringLiteral("Spotify");
    return s;
}

// Its track, title and artist all differ from those of playing(), so a line taken from the wrong
// song fails the comparison.
LastPlayed lastSong()
{
    LastPlayed l;
    l.trackID = QStringLiteral("spotify:track:0");
    l.title = QStringLiteral("Harbour");
    l.artist = QStringLiteral("Pale Fins");
    return l;
}

RestingScene lightsLow()
{
    RestingScene s;
    s.lighting = RestingScene::Lighting::lightsLow;
    return s;
}

RestingScene withCoffee()
{
    RestingScene s = lightsLow();
    s.beside = RestingScene::Beside::coffee;
    return s;
}

// One row of the situation table. The fields up to showsSongValue are put into the environment or
// the view, and the rest are what content() must return. Rows are filled by position, so a field
// added or moved here means changing every row.
struct SelectionCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique and
    // hold only letters, digits or underscores, as GoogleTest requires.
    const char* name;
    bool hostRunning;
    bool hasTrack;
    RestingScene scene;
    bool showsLastSong;
    TrackTextStyle trackText;
    bool showsSongValue;
    // No value means the line is absent, which is different from an empty string.
    std::optional<QString> title;
    std::optional<QString> second;
    QString label;
    double opacity;
};

// The reminder built from lastSong(), title before artist. It has to change together with that
// function.
const QString quiet = QStringLiteral("Last played \u00B7 Harbour \u2014 Pale Fins");

class TrackTextSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(TrackTextSelection, ShowsTheLinesLabelAndOpacityOfTheSituation)
{
    const SelectionCase& c = GetParam();
    Environment env;
    env.set(isHostRunning, c.hostRunning);
    env.set(restingScene, c.scene);
    env.set(showsSong, c.showsSongValue);
    // The last song is there in every row, so a row without the reminder proves that the options,
    // the scene or the host state held it back, not that the song was missing.
    env.set(lastPlayedSong, std::optional<LastPlayed>(lastSong()));
    LastPlayedOptions last;
    last.showsSong = c.showsLastSong;
    env.set(lastPlayedOptions, last);
    DeckCustomization::Options options;
    options.trackText = c.trackText;
    env.set(deckOptions, options);

    // No palette, theme font or song card is given, so the content depends on the player state and
    // the environment alone.
    const TrackText text{c.hasTrack ? playing() : resting(), std::nullopt, false, std::nullopt, std::nullopt};
    const TrackText::Content content = text.content(env);
    EXPECT_EQ(content.title, c.title);
    EXPECT_EQ(content.second, c.second);
    EXPECT_EQ(content.accessibilityLabel, c.label);
    EXPECT_EQ(content.opacity, c.opacity);
    // Derived from the expected second line instead of being a column of its own: "Mara Lind" or
    // an absent line gives false, and only the reminder text gives true.
    EXPECT_EQ(content.secondIsLastPlayed, c.second == quiet);
}

const RestingScene plain = RestingScene::plain();

// The rows pin an order of precedence. A host that isn't running beats everything, then a loaded
// track beats the scene, and only a resting deck looks at the scene and the reminder. The label
// does not simply join the visible lines: "playingTitleOnly" shows no artist but still speaks
// "Blue Hour, Mara Lind", while "restingPlain" shows "Spotify" and speaks only "Not playing". Rows
// with opacity 0 still expect full lines and a label, so hiding the block must not empty its
// content.
INSTANTIATE_TEST_SUITE_P(
    Situations, TrackTextSelection,
    testing::Values(
        SelectionCase{"notRunning", false, true, plain, true, TrackTextStyle::titleAndArtist, true, "Rudodor isn't running",
                      "Click to open", "Rudodor isn't running, click to open", 1},
        // The prompt stands even with a last song to remind of.
        SelectionCase{"notRunningResting", false, false, plain, true, TrackTextStyle::titleAndArtist, true,
                      "Rudodor isn't running", "Click to open", "Rudodor isn't running, click to open", 1},
        SelectionCase{"notRunningTitleOnly", false, true, plain, false, TrackTextStyle::title, true, "Rudodor isn't running",
                      std::nullopt, "Rudodor isn't running, click to open", 1},
        SelectionCase{"playing", true, true, plain, false, TrackTextStyle::titleAndArtist, true, "Blue Hour", "Mara Lind",
                      "Blue Hour, Mara Lind", 1},
        SelectionCase{"playingTitleOnly", true, true, plain, false, TrackTextStyle::title, true, "Blue Hour", std::nullopt,
                      "Blue Hour, Mara Lind", 1},
        // A staged scene is not shown while a track is loaded.
        SelectionCase{"playingWithAScenePicked", true, true, withCoffee(), true, TrackTextStyle::titleAndArtist, true,
                      "Blue Hour", "Mara Lind", "Blue Hour, Mara Lind", 1},
        SelectionCase{"trackTextNone", true, true, plain, false, TrackTextStyle::none, true, "Blue Hour", "Mara Lind",
                      "Blue Hour, Mara Lind", 0},
        SelectionCase{"songHidden", true, true, plain, false, TrackTextStyle::titleAndArtist, false, "Blue Hour", "Mara Lind",
                      "Blue Hour, Mara Lind", 0},
        SelectionCase{"restingPlain", true, false, plain, false, TrackTextStyle::titleAndArtist, true, "Not playing", "Spotify",
                      "Not playing", 1},
        SelectionCase{"restingPlainWithLastSong", true, false, plain, true, TrackTextStyle::titleAndArtist, true, "Not playing",
                      quiet, quiet, 1},
        // The reminder replaces the artist line even when the options show the title alone.
        SelectionCase{"restingPlainWithLastSongTitleOnly", true, false, plain, true, TrackTextStyle::title, true,
                      "Not playing", quiet, quiet, 1},
        SelectionCase{"stagedWithLastSong", true, false, lightsLow(), true, TrackTextStyle::titleAndArtist, true, std::nullopt,
                      quiet, quiet, 1},
        // A prop beside the deck stands for the song: no reminder, and the block goes transparent.
        SelectionCase{"stagedWithAProp", true, false, withCoffee(), true, TrackTextStyle::titleAndArtist, true, "Not playing",
                      "Spotify", "Not playing", 0},
        SelectionCase{"stagedWithoutLastSong", true, false, lightsLow(), false, TrackTextStyle::titleAndArtist, true,
                      "Not playing", "Spotify", "Not playing", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackTextLastPlayed, NoneBesideAStackOrWithoutASong)
{
    Environment env;
    LastPlayedOptions last;
    last.showsSong = true;
    // The stack is asked for throughout the test, so the scene alone decides the first two checks.
    last.showsStack = true;
    env.set(lastPlayedOptions, last);
    env.set(lastPlayedSong, std::optional<LastPlayed>(lastSong()));
    const TrackText text{resting(), std::nullopt, false, std::nullopt, std::nullopt};

    env.set(restingScene, lightsLow());
    EXPECT_FALSE(text.lastPlayedLine(env)) << "the stack of records stands beside the deck";
    env.set(restingScene, RestingScene::plain());
    EXPECT_EQ(text.lastPlayedLine(env), quiet) << "no stack in the plain scene";
    // The scene is still the plain one that gave a reminder just above, so the missing song is the
    // only cause here.
    env.set(lastPlayedSong, std::optional<LastPlayed>());
    EXPECT_FALSE(text.lastPlayedLine(env));
}

TEST(TrackTextLayout, EnlargedAndCentredByTheOptionsAndColumn)
{
    const TrackText text{playing(), std::nullopt, false, std::nullopt, std::nullopt};
    Environment env;
    DeckCustomization::Options options;
    // Checked before any option is set, so it covers the environment's defaults.
    EXPECT_FALSE(text.isEnlarged(env));

    options.controls = ControlsStyle::off;
    env.set(deckOptions, options);
    EXPECT_TRUE(text.isEnlarged(env));
    EXPECT_FALSE(text.centresText(env)) << "only a centred column centres";
    env.set(columnStyle, ColumnStyle::centred);
    EXPECT_TRUE(text.centresText(env));
    // Controls are still off, which enlarged the text above, so this column style overrules them.
    env.set(columnStyle, ColumnStyle::closeGaps);
    EXPECT_FALSE(text.isEnlarged(env));
    EXPECT_FALSE(text.centresText(env));

    // Each step from here changes the same options and sets them again, so earlier choices carry
    // over: controls are still off when the track text becomes none, and the text must not be
    // enlarged even so.
    env.set(columnStyle, ColumnStyle::feature);
    options.trackText = TrackTextStyle::none;
    env.set(deckOptions, options);
    EXPECT_FALSE(text.isEnlarged(env));
    options.trackText = TrackTextStyle::title;
    // With the controls back on, it is the feature column that enlarges the title.
    options.controls = ControlsStyle::all;
    env.set(deckOptions, options);
    EXPECT_TRUE(text.isEnlarged(env));
    env.set(isHostRunning, false);
    EXPECT_FALSE(text.isEnlarged(env)) << "the prompt never grows";
}

// A palette is given but no theme font, so choosing the own font leaves system sizes. The
// comparisons are exact, including those of fractions such as -0.3 and 0.79.
TEST(TrackTextFonts, OwnFontWithoutAThemeFontFallsBackToThemedSystemSizes)
{
    Environment env;
    DeckCustomization::Options options;
    options.songFont = SongFont::own;
    env.set(deckOptions, options);
    const TrackText text{playing(), themetest::palette(), false, std::nullopt, std::nullopt};

    EXPECT_EQ(text.titleStyle(env).font, Font::system(15, FontWeight::semibold));
    EXPECT_EQ(text.artistStyle(env).font, Font::system(12));
    EXPECT_EQ(text.artistStyle(env).tracking, -0.3);
    EXPECT_EQ(text.titleStyle(env).lineLimit, 2);

    // Turning the controls off enlarges the text: the title goes from 15 to 19, the artist from 12
    // to 13.5, and the title may take a third line. At the smallest scale, 19 times 0.79 is about
    // 15, the normal title size.
    options.controls = ControlsStyle::off;
    env.set(deckOptions, options);
    EXPECT_EQ(text.titleStyle(env).font, Font::system(19, FontWeight::semibold));
    EXPECT_EQ(text.artistStyle(env).font, Font::system(13.5));
    EXPECT_EQ(text.titleStyle(env).lineLimit, 3);
    EXPECT_EQ(text.titleStyle(env).minimumScaleFactor, 0.79);
}

TEST(TrackTextFonts, ThemeFontOverrideAndClassicStyles)
{
    // The title uses 16, medium and a tracking of 0.4, and the artist line takes the tracking of
    // 0.6. The two trackings differ so that a mix-up shows.
    const Theme::TrackFont own{QStringLiteral("Futura"), 16, FontWeight::medium, 0.4, 11, FontWeight::regular, 0.6};
    Environment env;
    DeckCustomization::Options options;
    options.songFont = SongFont::own;
    env.set(deckOptions, options);

    // The true here is what limits the title to one line, where the same themed text without it
    // allows two.
    const TrackText themed{playing(), themetest::palette(), true, own, std::nullopt};
    EXPECT_EQ(themed.titleStyle(env).font, Font::custom("Futura", 16).weight(FontWeight::medium));
    EXPECT_EQ(themed.titleStyle(env).tracking, 0.4);
    EXPECT_EQ(themed.artistStyle(env).tracking, 0.6);
    EXPECT_EQ(themed.titleStyle(env).lineLimit, 1) << "one line per text";
    // The reminder keeps the theme's family and its regular weight but is set at 10.5, a little
    // under the 11 given for the smaller text.
    EXPECT_EQ(themed.lastPlayedStyle(env).font, Font::custom("Futura", 10.5).weight(FontWeight::regular));

    // The theme's font only counts when the user picks it.
    options.songFont = SongFont::deck;
    env.set(deckOptions, options);
    EXPECT_EQ(themed.titleStyle(env).font, Font::system(15, FontWeight::semibold));
    EXPECT_EQ(themed.titleStyle(env).tracking, 0);

    // A chosen song font wins over everything and sets no tracking.
    options.songFont = SongFont::serif;
    env.set(deckOptions, options);
    EXPECT_EQ(themed.titleStyle(env).font, Font::system(15, FontWeight::semibold, FontDesign::serif));
    EXPECT_EQ(themed.artistStyle(env).tracking, 0);
    // Without a palette the sizes are smaller: the serif title is 13 here against 15 for the
    // themed text.
    const TrackText classic{playing(), std::nullopt, false, std::nullopt, std::nullopt};
    EXPECT_EQ(classic.titleStyle(env).font, Font::system(13, FontWeight::semibold, FontDesign::serif));
    EXPECT_EQ(classic.lastPlayedStyle(env).font, Font::system(10, FontWeight::regular, FontDesign::serif));

    // Back on the deck font, text without a palette uses the named text styles instead of fixed
    // sizes, and its artist line takes its colour from secondaryInk.
    options.songFont = SongFont::deck;
    env.set(deckOptions, options);
    env.set(secondaryInk, Color::rgb(0.2, 0.4, 0.6));
    EXPECT_EQ(classic.titleStyle(env).font, Font::headline());
    EXPECT_EQ(classic.artistStyle(env).font, Font::subheadline());
    EXPECT_EQ(classic.artistStyle(env).color, Color::rgb(0.2, 0.4, 0.6));
    EXPECT_EQ(classic.lastPlayedStyle(env).font, Font::caption());
    EXPECT_EQ(classic.lastPlayedStyle(env).opacity, 0.85);
}

// Only the palette's colours are replaced: the title becomes full white and the artist white at
// 0.6. Without a palette the title keeps the primary colour.
TEST(TrackTextVibrant, ThemedFacesTakeTheWhitePaletteClassicFacesAreUnchanged)
{
    Environment env;
    env.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    const TrackText themed{playing(), themetest::palette(), false, std::nullopt, std::nullopt};
    EXPECT_EQ(themed.titleStyle(env).color, Color::white());
    EXPECT_EQ(themed.artistStyle(env).color, Color::white().opacity(0.6));
    const TrackText classic{playing(), std::nullopt, false, std::nullopt, std::nullopt};
    EXPECT_EQ(classic.titleStyle(env).color, Color::primary());
}

// The pixels: text is drawn, a transparent block keeps its space but draws nothing, and a song card
// shows behind the text except in the vibrant rendering.
TEST(TrackTextDrawing, TransparentBlocksKeepTheirSpaceAndCardsHideWhenVibrant)
{
    const Theme::SongCard card{Theme::SongCard::Style::raised, {Color::rgb(0.9, 0.2, 0.2)}, Color::rgb(0.6, 0.1, 0.1)};
    const View block = View(TrackText{playing(), themetest::palette(), false, std::nullopt, card}).frame(160, 60);
    const QSizeF size(160, 60);

    Environment env;
    const QImage shown = recordtest::draw(block, size, 2, env);
    EXPECT_GT(recordtest::inkedPixels(shown), 1000);
    // The card covers the middle right of the block, where no text reaches.
    const QColor cardColour = recordtest::pixelAt(shown, 150, 30);
    // The card's fill is about 230 red and 51 green out of 255, so these bounds leave room for
    // shading while still ruling out a clear or white pixel.
    EXPECT_GT(cardColour.red(), 150);
    EXPECT_LT(cardColour.green(), 100);

    // Not one inked pixel may remain, so the card has to disappear together with the text.
    env.set(showsSong, false);
    EXPECT_EQ(recordtest::inkedPixels(recordtest::draw(block, size, 2, env)), 0);
    // Laid out without the fixed 160 by 60 frame, which would report a height of 60 whatever the
    // text did. The environment still hides the song.
    const auto frame = ViewLayout::make(View(TrackText{playing(), std::nullopt, false, std::nullopt, std::nullopt}).tag("t"),
                                        {200, 100}, 1, env)
                           .frame("t");
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->height(), 20) << "the hidden block keeps its layout space";

    // A fresh environment is needed, because the earlier one hides the song and would leave this
    // pixel clear for the wrong reason.
    Environment vibrant;
    vibrant.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    const QImage white = recordtest::draw(block, size, 2, vibrant);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(white, 150, 30))) << "no card in the vibrant rendering";
}

// Title and artist must merge into a single element, not be read as two. The count is asserted
// first because front() on an empty list is undefined.
TEST(TrackTextAccessibility, OneElementWithTheSpokenLabel)
{
    const auto elements =
        ViewLayout::make(View(TrackText{playing(), std::nullopt, false, std::nullopt, std::nullopt}), {200, 80})
            .accessibilityElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements.front().label, "Blue Hour, Mara Lind");
}

// The same state is stripped step by step. When the track ID goes, the title is still set, so it
// is the missing track that silences the phrase.
TEST(SpokenSong, TitleByArtistOrTheTitleAloneOrNothing)
{
    PlayerState s = playing();
    EXPECT_EQ(spokenSong(s), "Blue Hour by Mara Lind");
    s.artist.clear();
    EXPECT_EQ(spokenSong(s), "Blue Hour");
    s.trackID.reset();
    EXPECT_FALSE(spokenSong(s));
}

}  // namespace
