// The large face's band: the mirrored tiles that carry the plinth on, the rectangle they repeat, the
// band's sleeve column, cover, wear and bar colours, and the resting light laid over it.

#include "Arm/TonearmMotion.h"
#include "Deck/DeckEnvironment.h"
#include "LargeFaces/LargeFaceBands.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <limits>

using namespace views;
using largeface::canvasToColumn;
using recordtest::pixelAt;

namespace {

// A canvas-sized picture whose repeated rectangle is red on its left half and blue on its right,
// with green mixed into its upper half, so a copy's mirroring shows at its top-left corner.
QImage orientedPicture(const QRectF& rect)
{
    // The four fills meet at the rectangle's centre, so each quarter of a copy has its own colour:
    // yellow and cyan above, red and blue below. Their widths and heights may run past the
    // picture, since the painter clips them to the image.
    QImage image(356, 170, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    const double midX = rect.center().x(), midY = rect.center().y();
    p.fillRect(QRectF(0, 0, midX, midY), QColor(255, 200, 0));
    p.fillRect(QRectF(midX, 0, 356, midY), QColor(0, 200, 255));
    p.fillRect(QRectF(0, midY, midX, 170), QColor(255, 0, 0));
    p.fillRect(QRectF(midX, midY, 356, 170), QColor(0, 0, 255));
    return image;
}

// The artwork ID equals the track ID, so the cover counts as belonging to this song. Tests that
// need a mismatch change one of the two afterwards.
PlayerState loaded(const QString& artist = QStringLiteral("Pale Fins"), std::optional<QString> album = QStringLiteral("Harbour"))
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Low Tide");
    s.artist = artist;
    s.album = album;
    return s;
}

// The song the deck shows at rest. Its names differ from those in loaded(), so a result tells
// which of the two it was taken from.
LastPlayed lastSong(std::optional<qint64> wear = std::nullopt)
{
    LastPlayed l;
    l.trackID = QStringLiteral("old");
    l.title = QStringLiteral("Evening");
    l.artist = QStringLiteral("Grey Gulls");
    l.album = QStringLiteral("Shore");
    l.wearLevel = wear;
    return l;
}

QImage cover()
{
    QImage i(40, 40, QImage::Format_ARGB32_Premultiplied);
    i.fill(QColor(220, 30, 30));
    return i;
}

}  // namespace

TEST(MirrorTileTests, AHundredPointFrameTakesFourColumnsOfThirtyWithEveryOtherMirrored)
{
    // The rectangle is given in canvas units and copies come out in column points, hence the
    // division: after scaling, each tile is 30 by 20 points. Covering 100 by 50 takes 3.33 columns
    // and 2.5 rows, rounded up to 4 and 3.
    const QRectF rect(0, 0, 30 / canvasToColumn, 20 / canvasToColumn);
    const auto copies = MirrorTile::copies({100, 50}, rect, true);
    ASSERT_EQ(copies.size(), 12u);  // 4 columns, 3 rows
    for (const MirrorTile::Copy& c : copies) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
        EXPECT_EQ(c.flipsHorizontally, c.column == 1 || c.column == 3);
        EXPECT_EQ(c.flipsVertically, c.row != 1);  // starts flipped: rows 0 and 2 upside down
        EXPECT_NEAR(c.frame.x(), c.column * 30, 1e-9);
        EXPECT_NEAR(c.frame.y(), c.row * 20, 1e-9);
        EXPECT_NEAR(c.frame.width(), 30, 1e-9);
    }
    // With four copies to a row, index 5 is 1 * 4 + 1: row 1, column 1.
    EXPECT_EQ(copies[5].column, 1);  // numbered row by row
    EXPECT_EQ(copies[5].row, 1);

    // Starting upright swaps the vertical pattern: row 1 is now the one upside down, and rows 0
    // and 2 stand upright.
    const auto upright = MirrorTile::copies({100, 50}, rect, false);
    for (const MirrorTile::Copy& c : upright) EXPECT_EQ(c.flipsVertically, c.row == 1);
}

TEST(MirrorTileTests, TilesWithoutAreaOrFramesWithoutAFiniteSizeMakeNoCopies)
{
    // Infinity and NaN need cases of their own: NaN fails every ordered comparison, so a plain
    // "width <= 0" check would let it through to the division.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QSizeF frame;
        QRectF rect;
    } cases[] = {
        {{100, 50}, {0, 0, 0, 20}},   {{100, 50}, {0, 0, -5, 20}}, {{100, 50}, {0, 0, 30, 0}},
        {{100, 50}, {0, 0, 30, -1}},  {{inf, 50}, {0, 0, 30, 20}}, {{nan, 50}, {0, 0, 30, 20}},
        {{100, inf}, {0, 0, 30, 20}}, {{100, 50}, {0, 0, nan, 20}}, {{0, 50}, {0, 0, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << "x" << c.frame.height() << " tile " << c.rect.width() << "x"
                                        << c.rect.height());
        EXPECT_TRUE(MirrorTile::copies(c.frame, c.rect, false).empty());
    }
    // Drawn, such a tile leaves the frame clear.
    const QImage drawn = recordtest::draw(View(MirrorTile{orientedPicture({0, 0, 30, 20}), {0, 0, -4, 20}, false}), {60, 40});
    EXPECT_EQ(recordtest::inkedPixels(drawn), 0);
}

TEST(MirrorTileTests, SliversOfATileMakeNoCopiesRatherThanCountlessOnes)
{
    // So narrow (or so flat) a tile that covering the frame would take millions of copies, or more
    // than an int can count.
    for (const QRectF sliver : {QRectF(0, 0, 1e-300, 20), QRectF(0, 0, 1e-9, 20), QRectF(0, 0, 1e-4, 20), QRectF(0, 0, 30, 1e-200)}) {
        SCOPED_TRACE(testing::Message() << sliver.width() << "x" << sliver.height());
        std::vector<MirrorTile::Copy> copies;
        // The call must neither throw, as a huge allocation would, nor return a shortened list:
        // the expected answer is an empty one.
        ASSERT_NO_THROW(copies = MirrorTile::copies({300, 200}, sliver, false));
        EXPECT_TRUE(copies.empty());
    }
    const QImage drawn = recordtest::draw(View(MirrorTile{orientedPicture({0, 0, 30, 20}), {0, 0, 1e-9, 20}, false}), {60, 40});
    EXPECT_EQ(recordtest::inkedPixels(drawn), 0);
    // A small tile that still fits a sensible count is drawn as ever: 2-point columns over 300 points.
    EXPECT_EQ(MirrorTile::copies({300, 20}, {0, 0, 2 / canvasToColumn, 20 / canvasToColumn}, false).size(), 150u);
}

TEST(MirrorTileTests, CopiesShowTheRectangleMirroredAndStopAtTheFrame)
{
    // The rectangle starts away from the picture's origin, so a tile cut from the picture's corner
    // instead would show the wrong colours.
    const QRectF rect(10, 20, 30 / canvasToColumn, 20 / canvasToColumn);
    // The inner frame is the band being tiled. The larger outer one, aligned to the top left,
    // leaves 30 clear points on the right and 10 below, where any tile that spills over would
    // show.
    const QImage drawn = recordtest::draw(View(MirrorTile{orientedPicture(rect), rect, true}).frame(100, 50).frame(130, 60, Alignment::topLeading()), {130, 60});
    // Samples 3 points inside a tile's top left corner, clear of its edges and of the colour
    // change at its middle. Column 1, row 0 is read at (33, 3).
    auto corner = [&](int column, int row) { return pixelAt(drawn, column * 30 + 3, row * 20 + 3); };
    // Row 0 starts upside down: its top edge shows the rectangle's lower (green-free) half.
    EXPECT_EQ(corner(0, 0), QColor(255, 0, 0));
    // Both flips meet here: upside down brings the lower half to the top, and the sideways mirror
    // brings the right half to the left, so the lower right quarter's blue shows in the corner.
    EXPECT_EQ(corner(1, 0), QColor(0, 0, 255));  // mirrored left to right
    // Row 1 is upright, so the upper quarters appear: yellow in column 0, and cyan in the mirrored
    // column 1.
    EXPECT_EQ(corner(0, 1), QColor(255, 200, 0));
    EXPECT_EQ(corner(1, 1), QColor(0, 200, 255));
    EXPECT_EQ(corner(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(corner(3, 2), QColor(0, 0, 255));
    EXPECT_TRUE(recordtest::isClear(pixelAt(drawn, 110, 10)));  // the fourth column is cut at the frame
    // The third row would run from 40 to 60 points but the frame ends at 50, so y = 55 stays
    // clear.
    EXPECT_TRUE(recordtest::isClear(pixelAt(drawn, 50, 55)));
}

// Each expected rectangle ends at y = 128. Turntables start at x = 204, the text column's edge
// given to the theme, and cassettes at 0. The right edge is 344, or 342 for cherryblossom and
// snowWhite, so a turntable's width is 344 - 204 = 140 or 342 - 204 = 138.
TEST(BandCropTests, ThePlinthBesideTheTextColumnByTheme)
{
    struct Case {
        QString id;
        bool cassette;
        QRectF expected;
    } cases[] = {
        {QStringLiteral("milano86"), false, {204, 40, 140, 88}},    {QStringLiteral("milano86"), true, {0, 40, 344, 88}},
        {QStringLiteral("cherryblossom"), false, {204, 16, 138, 112}}, {QStringLiteral("snowWhite"), true, {0, 16, 342, 112}},
        {QStringLiteral("hifiDeck"), false, {204, 100, 140, 28}},     {QStringLiteral("hifiDeck"), true, {0, 100, 344, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + (c.cassette ? " cassette" : " turntable"));
        Theme t = c.cassette ? themetest::cassette(c.id, c.id) : themetest::turntable(c.id, c.id, 204);
        // Every case gets the same plinth top, yet only hifiDeck's rectangle starts at 100. The
        // other themes keep their own top, 40 for milano86 and 16 for cherryblossom and snowWhite,
        // whatever this field says.
        t.plinthTop = 100;
        EXPECT_EQ(bandCrop(t), c.expected);
    }
}

// These checks call the band's static helpers directly, without drawing, so a failure here points
// at the choice of value and not at the layout.
TEST(LinerNotesBandTests, SleeveColumnCoverWearAndLight)
{
    const Theme deck = themetest::turntable(QStringLiteral("deck"), QStringLiteral("deck"));
    const Theme tape = themetest::cassette(QStringLiteral("tape"), QStringLiteral("tape"));
    EXPECT_EQ(LinerNotesBand::sleeveWidth(std::nullopt), 166);
    EXPECT_EQ(LinerNotesBand::sleeveWidth(deck), 166);
    EXPECT_EQ(LinerNotesBand::sleeveWidth(tape), 150);

    // The cover belongs on the sleeve only when it is the loaded track's, or the last song's at rest.
    PlayerState stale = loaded();
    // The player has moved on but the picture still belongs to the track before. The sleeve must
    // then stay without a cover, even though a last song is at hand, because that song stands in
    // only when nothing is loaded.
    stale.artworkTrackID = QStringLiteral("previous");
    EXPECT_TRUE(LinerNotesBand::shownArtwork(loaded(), cover(), std::nullopt));
    EXPECT_FALSE(LinerNotesBand::shownArtwork(stale, cover(), lastSong()));
    EXPECT_FALSE(LinerNotesBand::shownArtwork(PlayerState{}, cover(), std::nullopt));
    EXPECT_TRUE(LinerNotesBand::shownArtwork(PlayerState{}, cover(), lastSong()));

    // The default options leave ring wear on; the second set differs in that one switch.
    DeckCustomization::Options on, off;
    off.ringWear = false;
    struct Case {
        std::optional<qint64> level;
        bool ringWear;
        // Levels are held to 0 through 3: 7 becomes 3 and -2 becomes 0. A missing level counts as
        // 0, and turning ring wear off gives 0 even for a level of 3.
        int expected;
    } cases[] = {{2, true, 2}, {7, true, 3}, {-2, true, 0}, {std::nullopt, true, 0}, {3, false, 0}};
    for (const Case& c : cases) {
        PlayerState s = loaded();
        s.wearLevel = c.level;
        // The last song has wear 1 here, a value no case expects, so a loaded track without a
        // level that borrowed from it would be caught.
        EXPECT_EQ(LinerNotesBand::wear(s, lastSong(1), c.ringWear ? on : off), c.expected);
    }
    // At rest the last song's record stands in for the wear and the key.
    EXPECT_EQ(LinerNotesBand::wear(PlayerState{}, lastSong(2), on), 2);
    EXPECT_EQ(LinerNotesBand::wear(PlayerState{}, std::nullopt, on), 0);
    // The seed is the artist, a U+001F separator and the album, trimmed and in lower case, so
    // spacing and capitals don't change it. A missing album leaves its half empty but keeps the
    // separator.
    EXPECT_EQ(LinerNotesBand::wearSeed(loaded(QStringLiteral(" Pale Fins "), std::nullopt), lastSong()), QStringLiteral("pale fins\u001F"));
    EXPECT_EQ(LinerNotesBand::wearSeed(PlayerState{}, lastSong()), QStringLiteral("grey gulls\u001Fshore"));
    // With neither a track nor a last song, the separator alone remains, so the seed is never an
    // empty string.
    EXPECT_EQ(LinerNotesBand::wearSeed(PlayerState{}, std::nullopt), QStringLiteral("\u001F"));

    // The bar writes in the notes' colours and keeps the theme's keys; the plain look has no palette.
    EXPECT_FALSE(LinerNotesBand::barPalette(std::nullopt));
    // A theme has to yield a palette here, since the result is dereferenced at once.
    const Theme::Palette bar = *LinerNotesBand::barPalette(tape);
    EXPECT_EQ(bar.text, Color::white());
    EXPECT_EQ(bar.secondaryText, Color::white().opacity(0.62));
    EXPECT_EQ(bar.accent, tape.palette.accent);
    EXPECT_EQ(bar.buttonSymbol, tape.palette.buttonSymbol);
    EXPECT_FALSE(bar.controls);

    // A themed band keeps its light in the vibrant rendering. Without a theme the light depends on
    // the rendering mode, and full colour is the one that has it.
    EXPECT_TRUE(LinerNotesBand::hasLight(deck, WidgetRenderingMode::vibrant));
    EXPECT_TRUE(LinerNotesBand::hasLight(std::nullopt, WidgetRenderingMode::fullColor));
    EXPECT_FALSE(LinerNotesBand::hasLight(std::nullopt, WidgetRenderingMode::accented));
    EXPECT_FALSE(LinerNotesBand::hasLight(std::nullopt, WidgetRenderingMode::vibrant));
}

TEST(BandLightTests, EachLightingTintsTheBandAsTheRoomIsLit)
{
    // Lays the light over a flat colour and reads the middle pixel, so the result depends on the
    // scene and the base colour alone.
    auto under = [](RestingScene scene, QColor base) {
        const View v = ZStack({View(Color::fromQColor(base)), View(BandLight{scene})});
        return pixelAt(recordtest::draw(v, {20, 20}), 10, 10);
    };
    // A scene left at its defaults must not change white at all. The same scene object is then
    // altered step by step, so each check builds on the settings before it.
    RestingScene s;
    const QColor white(255, 255, 255);
    EXPECT_EQ(under(s, white), white);
    s.lighting = RestingScene::Lighting::dimmed;
    // About 70% of white: 255 * 0.7 is 178.5. Standby below keeps about half, 128. The tolerance
    // of 2 absorbs rounding in the blending.
    EXPECT_NEAR(under(s, white).red(), 178, 2);
    s.lighting = RestingScene::Lighting::standby;
    EXPECT_NEAR(under(s, white).red(), 128, 2);
    s.lighting = RestingScene::Lighting::moonlight;
    const QColor moon = under(s, white);
    // A layer at 62% opacity whose red is 0.05, over white: 255 * (0.38 + 0.031) is about 105.
    EXPECT_NEAR(moon.red(), int(std::round(255 * (0.38 + 0.62 * 0.05))), 2);
    EXPECT_GT(moon.blue(), moon.red() + 15);  // dark blue
    s.lighting = RestingScene::Lighting::afterglow;
    // The afterglow lighting by itself leaves the colour exactly as it was, so any change in the
    // next check comes from the grade.
    EXPECT_EQ(under(s, QColor(220, 30, 30)), QColor(220, 30, 30));
    // The lighting is still afterglow; only the grade changes. Red falling from 220 and green
    // rising from 30 both move the colour towards grey.
    s.grade = RestingScene::Grade::stillLife;
    const QColor graded = under(s, QColor(220, 30, 30));
    EXPECT_LT(graded.red(), 215);  // the colour drains a little
    EXPECT_GT(graded.green(), 40);
}

// No theme, track, cover or last song is given, so this is the barest band that can be drawn. The
// sleeve must still appear.
TEST(LinerNotesBandTests, ThePlainLookLaysTheSleeveOnWhateverIsBehind)
{
    const View band = View(LinerNotesBand{std::nullopt, PlayerState{}, std::nullopt, std::nullopt, std::nullopt});
    const QImage drawn = recordtest::draw(band.frame(344, 220), {344, 220});
    EXPECT_TRUE(recordtest::isClear(pixelAt(drawn, 330, 210)));  // no plinth texture
    EXPECT_FALSE(recordtest::isClear(pixelAt(drawn, 70, 85)));   // the sleeve
}

TEST(LinerNotesBandTests, APlayingSongWithItsBarKeepsSleeveAndNotesInTheirPlaces)
{
    PlayerState s = loaded();
    s.isPlaying = true;
    // The progress carries the same moment that is set as the timeline date below, so the bar is
    // drawn for a fixed time and not for the clock of the machine running the test.
    s.progress = TrackProgress{240, 80, Date(800000000)};
    const View band = View(LinerNotesBand{std::nullopt, s, cover(), std::nullopt, std::nullopt});
    const QImage drawn = recordtest::draw(band.frame(344, 220), {344, 220}, 2,
                                          Environment().setting(timelineDate, std::optional<Date>(Date(800000000))));
    // The same point as in the bare band above, now covered by the red cover. The limits are loose
    // enough to allow for shading on the picture.
    const QColor sleeve = pixelAt(drawn, 70, 85);
    EXPECT_GT(sleeve.red(), 150);  // the cover on the sleeve
    EXPECT_LT(sleeve.green(), 80);
    int inked = 0;  // the title, to the right of the sleeve column
    // The drawing has two pixels to a point and pixel() takes raw pixels, so the box of 184 to 328
    // by 30 to 60 points is doubled. Alpha above 128 counts the solid parts of letters and skips
    // their soft edges.
    for (int y = 30 * 2; y < 60 * 2; ++y)
        for (int x = 184 * 2; x < 328 * 2; ++x) inked += qAlpha(drawn.pixel(x, y)) > 128;
    EXPECT_GT(inked, 50);
    EXPECT_TRUE(recordtest::isClear(pixelAt(drawn, 330, 210)));
}

TEST(LinerNotesBandTests, MoonlightAtRestTintsTheThemedBandDarkBlue)
{
    const std::optional<Theme> walnut = Theme::named(QStringLiteral("walnutBare"));
    ASSERT_TRUE(walnut) << "theme images missing";
    RestingScene moonlit;
    moonlit.lighting = RestingScene::Lighting::moonlight;
    // Both states are drawn under the same moonlit scene, so the difference between the corners
    // shows that the tint follows the player's state: a loaded track keeps the walnut's own
    // colour.
    auto corner = [&](const PlayerState& state) {
        const View band = View(LinerNotesBand{walnut, state, std::nullopt, std::nullopt, std::nullopt});
        return pixelAt(recordtest::draw(band.frame(344, 220), {344, 220}, 2, Environment().setting(restingScene, moonlit)), 330, 210);
    };
    const QColor playing = corner(loaded()), resting = corner(PlayerState{});
    EXPECT_EQ(playing.alpha(), 255);  // the walnut texture fills the band
    // Walnut is a warm brown, with more red than blue. At rest the order turns round, which simply
    // darkening the texture could not do.
    EXPECT_GT(playing.red(), playing.blue());
    EXPECT_LT(resting.red(), playing.red() - 30);
    EXPECT_GT(resting.blue(), resting.red());
}

TEST(PlinthBandTests, CassettesBorrowTheDarkenedWalnutAndRoundCabinetsGetTheirEdges)
{
    const std::optional<Theme> walnut = Theme::named(QStringLiteral("walnutBare"));
    const std::optional<Theme> cherry = Theme::named(QStringLiteral("cherryblossom"));
    ASSERT_TRUE(walnut && cherry) << "theme images missing";
    // Takes the first cassette theme on offer, whichever it is, so the test doesn't depend on a
    // particular tape being installed.
    std::optional<Theme> tape;
    for (const Theme& t : Theme::available())
        if (t.layout.isCassette() && !tape) tape = t;
    ASSERT_TRUE(tape);

    EXPECT_EQ(PlinthBand::kind(std::nullopt), PlinthBand::Kind::nothing);
    EXPECT_EQ(PlinthBand::kind(walnut), PlinthBand::Kind::themeTexture);
    EXPECT_EQ(PlinthBand::kind(tape), PlinthBand::Kind::walnut);
    // A turntable theme whose picture can't be found falls back to the walnut, just as a cassette
    // does, so a band below a deck still gets a texture.
    Theme missing = *walnut;
    missing.assetName = QStringLiteral("no-such-art");
    EXPECT_EQ(PlinthBand::kind(missing), PlinthBand::Kind::walnut);
    // Edge columns need both a round cabinet and the flag to be set: cherryblossom without the
    // flag has none, and walnutBare has none even with it.
    EXPECT_TRUE(PlinthBand::hasEdgeColumns(*cherry, true));
    EXPECT_FALSE(PlinthBand::hasEdgeColumns(*cherry, false));
    EXPECT_FALSE(PlinthBand::hasEdgeColumns(*walnut, true));

    // The walnut under a tape case is darker than the walnut deck's own plinth.
    auto mean = [](const std::optional<Theme>& theme, bool isBelowDeck) {
        const QImage drawn = recordtest::draw(View(PlinthBand{theme, isBelowDeck}), {200, 60});
        double sum = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) sum += qGray(drawn.pixel(x, y));
        return sum / (drawn.width() * drawn.height());
    };
    // The band under the tape must be at least 30% darker. A clear drawing would pass that too,
    // with a mean of 0, so the next check makes sure something was drawn.
    EXPECT_LT(mean(tape, true), mean(walnut, false) * 0.7);
    EXPECT_GT(mean(tape, true), 0);
}
