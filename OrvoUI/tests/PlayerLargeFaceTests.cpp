// The large player face and its three layouts: the choice of arrangement at w = 1.4 h, the lengths
// of the column and the cover, the controls left out when off, the song texts each arrangement
// shows, the cover a tile or backdrop shows, and frames too small to draw in.

#include "Deck/DeckEnvironment.h"
#include "Faces/FaceEnvironment.h"
#include "LargeFaces/PlayerLargeFace.h"
#include "LargeFaces/PlayerLargeParts.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <Render.h>
#include <Shape.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace views;

namespace {

// Cases build a player state, hand it to the face together with two tagged host views, and pick
// the layout through the environment. From there they either lay the face out and read frames, hit
// tests and spoken labels, or draw it to an image and read pixels. The two tags link the halves:
// the frame found under kTap is the cover's, the one under kControls is the control row's. The
// geometry functions are also called directly, so a wrong length can be told from a wrong
// placement. Cases share constants and builders but no changing state, so they can run in any
// order.
const QString kTap = QStringLiteral("tap");
const QString kControls = QStringLiteral("controls");

// A loaded, playing track with its own cover. The two track ids are equal on purpose: a case that
// needs a cover left over from another track changes artworkTrackID alone and keeps the rest.
PlayerState playerLargePlaying()
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.artworkTrackID = QStringLiteral("t");
    s.title = QStringLiteral("Harbour Lights");
    s.artist = QStringLiteral("The Night Ferries");
    s.album = QStringLiteral("Blue Hour");
    // Together with the album this gives the line "Blue Hour · Track 7" that the song text cases
    // look for.
    s.trackNumber = 7;
    s.isPlaying = true;
    // A timed bar: its time texts carry alignment guides of their own.
    s.progress = TrackProgress{240, 80, Date(800000000)};
    return s;
}

// One flat colour, so scaling or cropping the cover can't change a sampled pixel. What differs
// from the colour given here comes from dimming, darkening or fading.
QImage solid(QColor color)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Sets three options and leaves the others at their defaults. Each call returns a fresh
// environment, so a case can chain further settings onto it without touching another case.
Environment withOptions(PlayerLayout layout, TrackTextStyle text = TrackTextStyle::titleAndArtist,
                        ControlsStyle controls = ControlsStyle::all)
{
    DeckCustomization::Options o;
    o.playerLayout = layout;
    o.trackText = text;
    o.controls = controls;
    return Environment{}.setting(deckOptions, o);
}

// A host's controls: a flexible bar 20 points high, and a tap target that fills the cover.
View hostControls()
{
    // The width without limit makes the bar take what the column offers, so its frame measures the
    // column. The tag comes after both frames and therefore names the 20-point-high result. The
    // pure blue is what the controls-off case searches for in the drawing.
    return View(Color::rgb(0, 0, 1)).frame(FlexFrame().maxWidth(infinity)).frame(std::nullopt, 20).tag(kControls);
}
View hostTap()
{
    // A clear colour takes all the space it is offered but leaves no ink, so the frame tells the
    // cover's size while the cover's own pixels stay readable beneath it.
    return Button([] {}, View(Color::clear())).tag(kTap);
}

PlayerLargeFace face(PlayerState state = playerLargePlaying(), std::optional<QImage> artwork = std::nullopt)
{
    return PlayerLargeFace(std::move(state), std::move(artwork), hostControls, hostTap);
}

// Every label assistive technology would read, joined.
QString spoken(const ViewLayout& layout)
{
    QStringList labels;
    // The lambda calls itself, which it can do only through a named std::function captured by
    // reference. A parent's label is added before those of its children.
    std::function<void(const std::vector<AccessibilityNode>&)> walk = [&](const std::vector<AccessibilityNode>& nodes) {
        for (const AccessibilityNode& n : nodes) {
            if (!n.label.isEmpty()) labels << n.label;
            walk(n.children);
        }
    };
    walk(layout.accessibilityElements());
    // The separator keeps neighbouring labels apart, so a search for "Blue Hour · Track 7"
    // succeeds only if the whole line is spoken as one label.
    return labels.join(QStringLiteral(" | "));
}

int countPixels(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    // The test's bool adds 1 for a match and 0 otherwise.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y));
    return n;
}

// The alpha limit is 100 rather than something near 255, so a cover dimmed to 60 %, about 153,
// still counts as red.
bool isRedPixel(const QColor& c)
{
    return c.alpha() > 100 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The order matters: the layout choice case pairs these entries by index with its own array of
// views.
constexpr PlayerLayout kLayouts[] = {PlayerLayout::centred, PlayerLayout::fullWidth, PlayerLayout::backdrop};

// Calls the static geometry function of the matching layout without building a view. The switch
// has no default, so a compiler that warns about unhandled enumerators points here when a layout
// is added.
PlayerLargeGeometry geometryOf(PlayerLayout layout, QSizeF frame)
{
    switch (layout) {
    case PlayerLayout::centred: return PlayerLargeCentred::geometry(frame);
    case PlayerLayout::fullWidth: return PlayerLargeFullWidth::geometry(frame);
    case PlayerLayout::backdrop: return PlayerLargeBackdrop::geometry(frame);
    }
    return {};
}

}  // namespace

// The boundary itself belongs to the tall arrangement. At a height of 250 the limit is 1.4 × 250 =
// 350, so 350 stays tall and 350.01 is wide; at a height of 100 the limit is 140. All three
// layouts must switch at the same point, or a face would change arrangement at different sizes
// depending on the option.
TEST(PlayerLargeGeometry, TheWideArrangementBeginsPastOnePointFourTimesTheHeight)
{
    for (PlayerLayout layout : kLayouts) {
        SCOPED_TRACE(json::rawValue(layout).toStdString());
        EXPECT_FALSE(geometryOf(layout, {350, 250}).isWide);
        EXPECT_TRUE(geometryOf(layout, {350.01, 250}).isWide);
        EXPECT_TRUE(geometryOf(layout, {351, 250}).isWide);
        EXPECT_FALSE(geometryOf(layout, {140, 100}).isWide);
        EXPECT_FALSE(geometryOf(layout, {344, 344}).isWide);
    }
}

TEST(PlayerLargeGeometry, ColumnAndCoverLengthsOfEachArrangement)
{
    struct Case {
        const char* name;
        PlayerLayout layout;
        QSizeF frame;
        PlayerLargeGeometry expected;
    };
    // In a tall frame the column is the width less 20 on either side: 344 − 40 = 304. Centred and
    // wide, the cover is 344 − 40 = 304 and the 68 is 20 before it, 28 between and 20 after, which
    // leaves 343. The other two let the cover fill the height, 344, and take 28 on both sides of
    // the column, which leaves 315. For the 50 × 30 frame the sums are 30 − 40 and 50 − 0 − 68,
    // both below zero and so held at 0.
    const Case cases[] = {
        {"centred tall", PlayerLayout::centred, {344, 344}, {false, 304, std::nullopt}},
        {"centred wide", PlayerLayout::centred, {715, 344}, {true, 715 - 304 - 68, 304}},
        {"full width tall", PlayerLayout::fullWidth, {344, 344}, {false, 304, std::nullopt}},
        {"full width wide", PlayerLayout::fullWidth, {715, 344}, {true, 715 - 344 - 56, 344}},
        {"backdrop tall", PlayerLayout::backdrop, {344, 344}, {false, 304, std::nullopt}},
        {"backdrop wide", PlayerLayout::backdrop, {715, 344}, {true, 715 - 344 - 56, 344}},
        // Frames smaller than the margins hold every length at 0.
        {"centred tiny wide", PlayerLayout::centred, {50, 30}, {true, 0, 0}},
        {"centred tiny tall", PlayerLayout::centred, {30, 30}, {false, 0, std::nullopt}},
        {"full width tiny wide", PlayerLayout::fullWidth, {80, 30}, {true, 0, 30}},
        {"backdrop tiny tall", PlayerLayout::backdrop, {20, 40}, {false, 0, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerLargeGeometry g = geometryOf(c.layout, c.frame);
        EXPECT_EQ(g.isWide, c.expected.isWide);
        EXPECT_DOUBLE_EQ(g.column, c.expected.column);
        // Compares optionals, not just numbers: a tall frame must report no side at all, and a
        // side of 0 would fail. In the tiny wide frame 0 is a real value.
        EXPECT_EQ(g.coverSide, c.expected.coverSide);
    }
}

TEST(PlayerLargeGeometry, OnlyAFrameWithAreaCanBeDrawnIn)
{
    // NaN answers false to every ordering comparison, so a check written as "width <= 0" would let
    // it through. Infinity is greater than 0 and needs a test for finiteness as well.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(playerLarge::isEmpty({1, 1}));
    for (QSizeF frame : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(-4, 100), QSizeF(nan, 100), QSizeF(100, infinity)}) {
        EXPECT_TRUE(playerLarge::isEmpty(frame)) << frame.width() << " × " << frame.height();
    }
}

TEST(PlayerLargeGeometry, EasedStopsRunSmoothlyFromOneOpacityToTheOther)
{
    // The arguments are the two locations, then the opacities at them. Nine stops divide the range
    // into eighths and follow t² × (3 − 2t), which is flat at both ends, so the gradient shows no
    // edge where it starts or stops.
    const auto stops = playerLarge::easedStops(0.38, 0.8, 0, 0.64);
    // Stops 1 and 4 are read by index below, so a wrong count must end the case here.
    ASSERT_EQ(stops.size(), 9u);
    EXPECT_DOUBLE_EQ(stops.front().location, 0.38);
    EXPECT_DOUBLE_EQ(stops.back().location, 0.8);
    EXPECT_NEAR(stops.front().color.resolve().opacity, 0, 1e-9);
    EXPECT_NEAR(stops[4].color.resolve().opacity, 0.32, 1e-9);  // half way at the middle
    // The second stop lies at t = 1/8: 0.125² × 2.75 is about 0.043, and 0.64 times that is about
    // 0.0275. A straight ramp would give 0.08 here, so this line tells the curve from a line.
    EXPECT_NEAR(stops[1].color.resolve().opacity, 0.64 * 0.125 * 0.125 * (3 - 0.25), 1e-9);
    EXPECT_NEAR(stops.back().color.resolve().opacity, 0.64, 1e-9);
    // The same function also runs downwards, here from opaque to clear.
    const auto fading = playerLarge::easedStops(0.6, 1.0, 1, 0);
    EXPECT_NEAR(fading.front().color.resolve().opacity, 1, 1e-9);
    EXPECT_NEAR(fading.back().color.resolve().opacity, 0, 1e-9);
}

// Where each arrangement puts its cover, as the host's tap target over it shows.
TEST(PlayerLargeArrangement, TheCoverStandsWhereTheArrangementPutsIt)
{
    struct Case {
        const char* name;
        PlayerLayout layout;
        QSizeF frame;
        std::optional<QRectF> cover;  // none: a square centred across the face; height 0: whatever the column leaves
    };
    // The pairs on either side of the boundary show the jump. The backdrop's target covers the
    // whole 350 × 250 face, and one point more of width shrinks it to a 250-point square at the
    // left. The centred cover at 351 × 250 is 250 − 40 = 210, set in by 20.
    const Case cases[] = {
        {"centred tall", PlayerLayout::centred, {344, 344}, std::nullopt},
        {"centred at the boundary", PlayerLayout::centred, {350, 250}, std::nullopt},
        {"centred wide", PlayerLayout::centred, {351, 250}, QRectF(20, 20, 210, 210)},
        {"full width tall", PlayerLayout::fullWidth, {344, 344}, QRectF(0, 0, 344, 0)},
        {"full width wide", PlayerLayout::fullWidth, {715, 344}, QRectF(0, 0, 344, 344)},
        {"backdrop tall", PlayerLayout::backdrop, {344, 344}, QRectF(0, 0, 344, 344)},
        {"backdrop at the boundary", PlayerLayout::backdrop, {350, 250}, QRectF(0, 0, 350, 250)},
        {"backdrop wide", PlayerLayout::backdrop, {351, 250}, QRectF(0, 0, 250, 250)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewLayout layout = ViewLayout::make(View(face()), c.frame, 1, withOptions(c.layout));
        const auto tap = layout.frame(kTap);
        // The tag's frame is optional and is dereferenced from here on, so a missing target must
        // end the case.
        ASSERT_TRUE(tap);
        // Two points in from the corner rather than the middle, so a hit area smaller than the
        // cover would be noticed.
        EXPECT_TRUE(layout.hitTest(tap->topLeft() + QPointF(2, 2))) << "the tap answers in the cover's corner";
        // A centred cover in a tall frame gets its side from the height the texts and controls
        // leave over, which varies with the font. The case therefore checks that it is square, in
        // the middle and not collapsed, instead of an exact length.
        if (!c.cover) {
            EXPECT_NEAR(tap->width(), tap->height(), 0.5);
            EXPECT_NEAR(tap->center().x(), c.frame.width() / 2, 0.5);
            EXPECT_GT(tap->width(), 100);
            continue;
        }
        EXPECT_NEAR(tap->left(), c.cover->left(), 0.5);
        EXPECT_NEAR(tap->top(), c.cover->top(), 0.5);
        EXPECT_NEAR(tap->width(), c.cover->width(), 0.5);
        // The full-width tile in a tall frame also takes the height left by the column. Its width
        // is exact, and its height just has to pass 150.
        if (c.cover->height() > 0) {
            EXPECT_NEAR(tap->height(), c.cover->height(), 0.5);
        } else {
            EXPECT_GT(tap->height(), 150);
        }
    }
}

// The host's controls are laid out across the text column (narrower and scaled up where the row
// has a fixed height), at the foot of the face whatever guides the bar's time texts carry.
TEST(PlayerLargeArrangement, TheControlsSpanTheTextColumn)
{
    struct Case {
        const char* name;
        PlayerLayout layout;
        QSizeF frame;
        std::optional<double> left;  // none where only the drawing is moved (the backdrop's column)
        double width;
        double bottom;
    };
    // Centred and tall, the bar ends 14 + 3.25 above the foot, at 326.75. In the full-width tall
    // face k is 1.2: the bar is laid out 304 ÷ 1.2 = 253.3 wide, which moves its left edge from 20
    // to 45.3. Its block is 33.6 high, so the 20-point bar has 6.8 below it, written here as 2.8 +
    // 4. The wide face uses k = 1.6: 196.9 wide, a 44.8 block and 12.4 below.
    const Case cases[] = {
        {"centred tall", PlayerLayout::centred, {344, 344}, 20, 304, 344 - 14 - 0.25 * 13},
        // Laid out at c ÷ k in the middle of a block 28 × k high, then drawn k times as large.
        {"full width tall", PlayerLayout::fullWidth, {344, 344}, 20 + (304 - 304 / 1.2) / 2, 304 / 1.2, 344 - 16 - 2.8 - 4},
        {"full width wide", PlayerLayout::fullWidth, {715, 344}, 344 + 28 + (315 - 315 / 1.6) / 2, 315 / 1.6, 344 - 26 - 8.4 - 4},
        {"backdrop tall", PlayerLayout::backdrop, {344, 344}, 20, 304, 344 - 14 - 0.3 * 14},
        {"backdrop wide", PlayerLayout::backdrop, {715, 344}, std::nullopt, 315, 344 - 28 - 0.45 * 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewLayout layout = ViewLayout::make(View(face()), c.frame, 1, withOptions(c.layout));
        const auto controls = layout.frame(kControls);
        ASSERT_TRUE(controls);
        // A layout frame doesn't include a shift made while drawing. For the wide backdrop it
        // would give the position before the move, so the case leaves it out here and checks width
        // and foot alone.
        if (c.left) {
            EXPECT_NEAR(controls->left(), *c.left, 0.5);
        }
        EXPECT_NEAR(controls->width(), c.width, 0.5);
        EXPECT_NEAR(controls->bottom(), c.bottom, 0.5);
    }
    // Beside the cover the column is centred on it.
    const ViewLayout wide = ViewLayout::make(View(face()), {715, 344}, 1, withOptions(PlayerLayout::centred));
    const auto controls = wide.frame(kControls);
    ASSERT_TRUE(controls);
    EXPECT_NEAR(controls->left(), 20 + 304 + 28, 0.5);
    EXPECT_NEAR(controls->width(), 715 - 304 - 68, 0.5);
    // 172 is half the face's height and 324 is the cover's lower edge, 20 + 304. The bar must lie
    // in the lower half and still end above the cover's foot.
    EXPECT_GT(controls->top(), 172);
    EXPECT_LT(controls->bottom(), 324);
}

TEST(PlayerLargeControls, ControlsTurnedOffLeaveNeitherTheRowNorItsGap)
{
    struct Case {
        const char* name;
        PlayerLayout layout;
        QSizeF frame;
        double released;  // the height the cover gains: the block and its gap
    };
    // Centred, the bar has 3.25 above and below it and a gap of 6, so 32.5 goes to the cover. Full
    // width gives back a block of 33.6 and a gap of 10, together 43.6. The cases are tall ones of
    // the two layouts where the column decides the cover's height; the wide covers and the
    // backdrop take theirs from the frame, so they would gain nothing.
    const Case cases[] = {
        {"centred tall", PlayerLayout::centred, {344, 344}, 20 + 2 * 0.25 * 13 + 6},
        {"full width tall", PlayerLayout::fullWidth, {344, 344}, 28 * 1.2 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewLayout on = ViewLayout::make(View(face()), c.frame, 1, withOptions(c.layout));
        const ViewLayout off =
            ViewLayout::make(View(face()), c.frame, 1, withOptions(c.layout, TrackTextStyle::titleAndArtist, ControlsStyle::off));
        EXPECT_TRUE(on.frame(kControls));
        EXPECT_FALSE(off.frame(kControls));
        ASSERT_TRUE(on.frame(kTap) && off.frame(kTap));
        EXPECT_NEAR(off.frame(kTap)->height() - on.frame(kTap)->height(), c.released, 0.5);
    }
    for (PlayerLayout layout : kLayouts) {
        for (QSizeF frame : {QSizeF(344, 344), QSizeF(715, 344)}) {
            const QImage drawn = recordtest::draw(View(face()), frame, 1,
                                                  withOptions(layout, TrackTextStyle::titleAndArtist, ControlsStyle::off));
            // The missing tag shows that the row isn't laid out; this shows that no blue of the
            // host's bar reaches the image either, in any layout, tall or wide.
            EXPECT_EQ(countPixels(drawn, [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; }), 0)
                << json::rawValue(layout).toStdString() << " " << frame.width();
        }
    }
}

TEST(PlayerLargeSong, EachArrangementShowsTheTextsItHasRoomFor)
{
    struct Case {
        const char* name;
        PlayerLayout layout;
        QSizeF frame;
        TrackTextStyle text;
        bool artist;
        bool trackLine;
    };
    // The album line needs the wide arrangement. Asking for the title alone takes away the artist
    // everywhere, and with it the album line in the centred and full-width layouts.
    const Case cases[] = {
        {"centred tall", PlayerLayout::centred, {344, 344}, TrackTextStyle::titleAndArtist, true, false},
        {"centred wide", PlayerLayout::centred, {715, 344}, TrackTextStyle::titleAndArtist, true, true},
        {"centred wide, title", PlayerLayout::centred, {715, 344}, TrackTextStyle::title, false, false},
        {"full width tall", PlayerLayout::fullWidth, {344, 344}, TrackTextStyle::titleAndArtist, true, false},
        {"full width wide", PlayerLayout::fullWidth, {715, 344}, TrackTextStyle::titleAndArtist, true, true},
        {"full width wide, title", PlayerLayout::fullWidth, {715, 344}, TrackTextStyle::title, false, false},
        {"backdrop tall", PlayerLayout::backdrop, {344, 344}, TrackTextStyle::titleAndArtist, true, false},
        {"backdrop wide", PlayerLayout::backdrop, {715, 344}, TrackTextStyle::titleAndArtist, true, true},
        // The backdrop keeps the album line with the title alone.
        {"backdrop wide, title", PlayerLayout::backdrop, {715, 344}, TrackTextStyle::title, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString said = spoken(ViewLayout::make(View(face()), c.frame, 1, withOptions(c.layout, c.text)));
        EXPECT_TRUE(said.contains(QStringLiteral("Harbour Lights"))) << said.toStdString();
        // Comparing with the expected flag checks both ways: a text that should be absent fails as
        // surely as one that is missing.
        EXPECT_EQ(said.contains(QStringLiteral("The Night Ferries")), c.artist) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("Blue Hour · Track 7")), c.trackLine) << said.toStdString();
    }
}

TEST(PlayerLargeSong, TheTrackTextStandsInUnlessTheSongTextIsOff)
{
    PlayerState stopped = playerLargePlaying();
    for (PlayerLayout layout : kLayouts) {
        for (QSizeF frame : {QSizeF(344, 344), QSizeF(715, 344)}) {
            SCOPED_TRACE(json::rawValue(layout).toStdString() + " " + std::to_string(int(frame.width())));
            // The state still holds a playing track here. The message about the host must replace
            // the title, not appear beside it, because a state can't be current when the host
            // isn't running.
            const QString notRunning =
                spoken(ViewLayout::make(View(face()), frame, 1, withOptions(layout).setting(isHostRunning, false)));
            EXPECT_TRUE(notRunning.contains(QStringLiteral("isn't running"))) << notRunning.toStdString();
            EXPECT_FALSE(notRunning.contains(QStringLiteral("Harbour Lights")));

            // A default state has no track id, which is what counts as nothing playing.
            const QString idle = spoken(ViewLayout::make(View(face(PlayerState{})), frame, 1, withOptions(layout)));
            EXPECT_TRUE(idle.contains(QStringLiteral("Not playing"))) << idle.toStdString();

            // Turning the song text off also silences the message about the host. The second
            // environment makes sure that the message doesn't come back through a text the user
            // has hidden.
            for (const Environment& env : {withOptions(layout, TrackTextStyle::none),
                                           withOptions(layout, TrackTextStyle::none).setting(isHostRunning, false)}) {
                const QString none = spoken(ViewLayout::make(View(face()), frame, 1, env));
                EXPECT_FALSE(none.contains(QStringLiteral("Harbour Lights"))) << none.toStdString();
                EXPECT_FALSE(none.contains(QStringLiteral("isn't running"))) << none.toStdString();
            }
        }
    }
}

TEST(PlayerLargeCover, TheTileAndBackdropShowOnlyACoverThatBelongsToWhatIsShown)
{
    PlayerState stale = playerLargePlaying();
    stale.artworkTrackID = QStringLiteral("earlier");
    const QImage cover = solid(Qt::red);
    struct Case {
        const char* name;
        PlayerState state;
        std::optional<QImage> artwork;
        bool showsLastCover;
        bool shown;
    };
    // While a track is loaded, the cover must carry that track's id, and the last-cover option has
    // no say: the own cover shows with it off, the earlier one stays hidden with it on. At rest
    // there is no track to match, so the option alone decides whether a kept image appears.
    const Case cases[] = {
        {"the track's own cover", playerLargePlaying(), cover, false, true},
        {"no image", playerLargePlaying(), std::nullopt, true, false},
        {"a cover of the previous track", stale, cover, true, false},
        {"at rest with the last cover kept", PlayerState{}, cover, true, true},
        {"at rest with the last cover off", PlayerState{}, cover, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice is checked on its own before the drawing, so a failure tells whether the rule
        // or the layout that uses it went wrong.
        EXPECT_EQ(playerLarge::shownCover(c.state, c.artwork, c.showsLastCover).has_value(), c.shown);
        LastPlayedOptions last;
        last.showsCover = c.showsLastCover;
        for (PlayerLayout layout : {PlayerLayout::fullWidth, PlayerLayout::backdrop}) {
            const QImage drawn = recordtest::draw(View(face(c.state, c.artwork)), {344, 344}, 1,
                                                  withOptions(layout).setting(lastPlayedOptions, last));
            // Half-way across and near the top, the point lies on the cover in both layouts. In
            // the backdrop it is above 0.38 × 344 = 130.7, where the darkening starts, so the red
            // is unaltered.
            const QColor top = drawn.pixelColor(172, 40);
            EXPECT_EQ(isRedPixel(top), c.shown) << json::rawValue(layout).toStdString();
            if (c.shown) {
                // Dimmed to 60 % at rest, whole while a track is loaded.
                const int alpha = top.alpha();
                // A loaded track needs exactly full opacity. At rest 0.6 × 255 = 153, with a
                // margin of 3 for rounding.
                if (c.state.trackID) EXPECT_EQ(alpha, 255);
                else EXPECT_NEAR(alpha, 153, 3);
            }
        }
    }
}

TEST(PlayerLargeCover, TheBackdropDarkensTheCoverWhereTheSongIsWritten)
{
    // Light grey leaves plenty of room to measure darkening, and any value below 240 must come
    // from the layers over it.
    const QImage cover = solid(QColor(240, 240, 240));
    const QImage tall = recordtest::draw(View(face(playerLargePlaying(), cover)), {344, 344}, 1, withOptions(PlayerLayout::backdrop));
    // Untouched above 38 %, then eased down to 36 % brightness at 80 % and below.
    EXPECT_GT(tall.pixelColor(10, 100).red(), 235);
    // Row 300 is below 0.8 × 344 = 275.2, so the full darkening applies: 0.36 × 240 is about 86,
    // between the two limits. Column 10 is outside the 20-point margin, so no letter can fall on
    // the sample.
    EXPECT_LT(tall.pixelColor(10, 300).red(), 100);
    EXPECT_GT(tall.pixelColor(10, 300).red(), 70);

    const QImage wide = recordtest::draw(View(face(playerLargePlaying(), cover)), {715, 344}, 1, withOptions(PlayerLayout::backdrop));
    // Well inside the square the wide cover is neither darkened nor faded. Both brightness and
    // alpha are read, since a fade would lower the alpha and leave the colour as it was.
    EXPECT_GT(wide.pixelColor(40, 172).red(), 235);
    EXPECT_EQ(wide.pixelColor(40, 172).alpha(), 255);
    // The square fades out towards the column and nothing of it reaches past its side.
    EXPECT_LT(wide.pixelColor(340, 172).alpha(), 20);
    // The square ends at 344 and the column starts at 372, so 358 is the middle of the gap.
    EXPECT_EQ(wide.pixelColor(358, 172).alpha(), 0);  // between the square and the column
}

TEST(PlayerLargeCover, APlaceholderNoteStandsInForAMissingCover)
{
    // A red image is still passed in, but its id belongs to another track. Any red pixel would
    // mean that the wrong cover got through.
    PlayerState stale = playerLargePlaying();
    stale.artworkTrackID = QStringLiteral("earlier");
    // The full-width tile fills with a quiet colour; the backdrop leaves the background to show.
    const QImage tile =
        recordtest::draw(View(face(stale, solid(Qt::red))), {344, 344}, 1, withOptions(PlayerLayout::fullWidth).setting(colorScheme, ColorScheme::dark));
    EXPECT_GT(tile.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(countPixels(tile, isRedPixel), 0);
    // Counts light pixels with some opacity in an area. In the dark scheme the note is light, so
    // the lightness limit separates it from the tile's quiet colour. The area's right and lower
    // edges are not included.
    auto noteInk = [](const QImage& image, QRectF area) {
        int n = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 40 && c.lightness() > 150;
            }
        return n;
    };
    // The area is 100 wide around the centre line at 172 and runs from 40 to 160 down. It holds
    // 12,000 pixels, so 200 is enough for a symbol and too many for a few stray edge pixels.
    EXPECT_GT(noteInk(tile, {122, 40, 100, 120}), 200) << "a note in the middle of the tile";

    const QImage backdrop = recordtest::draw(View(face(stale, solid(Qt::red))), {344, 344}, 1,
                                             withOptions(PlayerLayout::backdrop).setting(colorScheme, ColorScheme::dark));
    EXPECT_EQ(backdrop.pixelColor(10, 10).alpha(), 0);
    EXPECT_GT(noteInk(backdrop, {122, 40, 100, 120}), 200) << "the note stands above the song";
}

TEST(PlayerLargeFaceChoice, TheDeckOptionsChooseTheLayout)
{
    // Where the cover stands in a tall and in a wide frame tells the layouts apart.
    auto covers = [](const View& v, const Environment& env) {
        // Returns the cover's frame for the tall size first, then for the wide one. Both are
        // needed to compare layouts as a whole.
        std::vector<QRectF> frames;
        for (QSizeF frame : {QSizeF(344, 344), QSizeF(715, 344)}) {
            const auto tap = ViewLayout::make(v, frame, 1, env).frame(kTap);
            EXPECT_TRUE(tap);
            // An EXPECT doesn't stop the lambda, and an ASSERT can't be used in one that returns a
            // value. A missing target therefore becomes an empty rectangle, which keeps the list
            // at two entries.
            frames.push_back(tap.value_or(QRectF()));
        }
        return frames;
    };
    // Same order as kLayouts, since the loop below uses one index for both.
    const View direct[] = {View(PlayerLargeCentred(playerLargePlaying(), std::nullopt, hostControls, hostTap)),
                           View(PlayerLargeFullWidth(playerLargePlaying(), std::nullopt, hostControls, hostTap)),
                           View(PlayerLargeBackdrop(playerLargePlaying(), std::nullopt, hostControls, hostTap))};
    EXPECT_EQ(covers(View(face()), Environment{}), covers(direct[0], Environment{})) << "centred by default";
    for (int i = 0; i < 3; ++i) {
        const Environment env = withOptions(kLayouts[i]);
        EXPECT_EQ(covers(View(face()), env), covers(direct[i], env)) << json::rawValue(kLayouts[i]).toStdString();
        // Compares 0 with 1, 1 with 2 and 2 with 0, which is each pair of layouts. Without it the
        // equality above would prove nothing if two layouts gave the same frames.
        EXPECT_NE(covers(direct[i], env), covers(direct[(i + 1) % 3], env));
    }
}

TEST(PlayerLargeFaceChoice, TheHostsBuildersRunOncePerFace)
{
    int controlsBuilt = 0;
    int tapsBuilt = 0;
    // The builders run inside the constructor, so both counters already stand at 1 before anything
    // is laid out.
    const PlayerLargeFace built(
        playerLargePlaying(), std::nullopt,
        [&] {
            ++controlsBuilt;
            return hostControls();
        },
        [&] {
            ++tapsBuilt;
            return hostTap();
        });
    EXPECT_EQ(controlsBuilt, 1);
    EXPECT_EQ(tapsBuilt, 1);
    // Six drawings, two for each layout, reuse the views made at construction. A builder called
    // while drawing would raise the counters here.
    for (PlayerLayout layout : kLayouts) {
        for (int i = 0; i < 2; ++i) recordtest::draw(View(built), {344, 344}, 1, withOptions(layout));
    }
    EXPECT_EQ(controlsBuilt, 1);
    EXPECT_EQ(tapsBuilt, 1);

    // Without a tap target the cover takes no clicks.
    const PlayerLargeFace bare(playerLargePlaying(), std::nullopt, hostControls);
    EXPECT_FALSE(ViewLayout::make(View(bare), {344, 344}, 1).hitTest({172, 100}));
}

TEST(PlayerLargeFaceChoice, AFrameWithoutAreaDrawsNothing)
{
    for (PlayerLayout layout : kLayouts) {
        for (QSizeF frame : {QSizeF(0, 200), QSizeF(300, 0)}) {
            // The empty frame sits in a larger 320 × 320 image, so a cover or text spilling out of
            // it would leave ink to count. The red cover makes sure that there is something to
            // spill.
            const View placed = View(face(playerLargePlaying(), solid(Qt::red))).frame(frame.width(), frame.height());
            const QImage drawn = recordtest::draw(placed, {320, 320}, 1, withOptions(layout));
            EXPECT_EQ(recordtest::inkedPixels(drawn), 0) << json::rawValue(layout).toStdString() << " " << frame.width();
        }
        // A frame smaller than the margins still draws inside itself without failing.
        const QImage tiny = recordtest::draw(View(face(playerLargePlaying(), solid(Qt::red))), {30, 24}, 1, withOptions(layout));
        // 30 is less than 1.4 × 24 = 33.6, so the frame is tall, and its column of 30 − 40 is held
        // at 0. The case asks just for an image, not for any particular content.
        EXPECT_FALSE(tiny.isNull());
    }
}

TEST(PlayerLargeArrangement, ARightToLeftLanguageMirrorsNothing)
{
    struct Case {
        PlayerLayout layout;
        double coverLeft;
        double controlsLeft;
    };
    // The positions are those of the left-to-right case: 352 for the centred column and about 431
    // for the full-width row. Mirrored, the cover would stand at the right edge instead.
    const Case cases[] = {
        {PlayerLayout::centred, 20, 20 + 304 + 28},
        {PlayerLayout::fullWidth, 0, 344 + 28 + (315 - 315 / 1.6) / 2},
        {PlayerLayout::backdrop, 0, 28},  // the backdrop's column is moved beside the cover in the drawing only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::rawValue(c.layout).toStdString());
        const Environment env = withOptions(c.layout).setting(layoutDirection, LayoutDirection::rightToLeft);
        const ViewLayout layout = ViewLayout::make(View(face()), {715, 344}, 1, env);
        ASSERT_TRUE(layout.frame(kTap) && layout.frame(kControls));
        EXPECT_NEAR(layout.frame(kTap)->left(), c.coverLeft, 0.5);
        EXPECT_NEAR(layout.frame(kControls)->left(), c.controlsLeft, 0.5);
    }
    // The song text keeps to the left of its column.
    const QImage drawn = recordtest::draw(View(face()), {715, 344}, 1,
                                          withOptions(PlayerLayout::backdrop).setting(layoutDirection, LayoutDirection::rightToLeft));
    // Counts ink in the first 48 points of the column, which starts at 344 + 28 = 372. Text
    // aligned to the right would collect at the far end of the 315-point column and leave this
    // strip nearly empty.
    int leftInk = 0;
    for (int y = 100; y < 250; ++y)
        for (int x = 372; x < 420; ++x) leftInk += drawn.pixelColor(x, y).alpha() > 100;
    EXPECT_GT(leftInk, 100);
}
