// The cassette face: the label's texts and their visibility, the direction, placement and shrinking
// of a label line, the resting meters, and the play key latching into the pressed image.

#include "Faces/CassetteFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceEnvironment.h"
#include "Arm/TonearmMotion.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// Title and artist are filled in even when loaded is false; only the trackID tells the two states
// apart. The label cases rely on this: "restingWithoutLastSong" expects "The Lanterns" as its
// second line with no track loaded.
PlayerState tape(bool loaded, bool playing)
{
    PlayerState s;
    if (loaded) s.trackID = QStringLiteral("spotify:track:9");
    s.title = QStringLiteral("Night Drive");
    s.artist = QStringLiteral("The Lanterns");
    s.isPlaying = playing;
    return s;
}

// Shares no text with tape(), so an expected string shows whether the label drew on the player
// state or on the last played song.
LastPlayed cassetteLastSong()
{
    LastPlayed l;
    l.trackID = QStringLiteral("spotify:track:0");
    l.title = QStringLiteral("Harbour");
    l.artist = QStringLiteral("Pale Fins");
    return l;
}

Theme silver()
{
    // EXPECT rather than ASSERT, because an ASSERT can only return from a function without a
    // result. On failure the caller still gets a usable cassette theme from value_or, and the
    // message above explains any failures that follow.
    const std::optional<Theme> theme = Theme::named(QStringLiteral("silverClassic"));
    EXPECT_TRUE(theme) << "the generated theme images are missing";
    return theme.value_or(themetest::cassette(QStringLiteral("silverClassic"), QStringLiteral("silver")));
}

CassetteFace face(const Theme& theme, const PlayerState& state, ControlWrap wrap = {})
{
    // The theme must hold a cassette layout, since the result of asCassette() is dereferenced
    // directly.
    const CassetteLayout layout = *theme.layout.asCassette();
    return CassetteFace(theme, layout, state, std::nullopt, [&] { return View(ControlsRow{theme.palette, state, wrap}); });
}

// The measured pixel goes first: only a's alpha is tested. Without that test a transparent pixel
// with matching colour channels would pass for drawn ink. The tolerance applies to each channel
// separately, not to their sum.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && a.alpha() > 250;
}

// The bounding box of ink in an image, in points.
QRectF inkBox(const QImage& image, int threshold = 60)
{
    // The extremes start inverted, so the first inked pixel sets all four. If none is found, right
    // stays at -1, which the check after the loops uses to return an empty rectangle.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) <= threshold) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Pixel indexes are inclusive, hence the + 1. At scale 4, ink from column 800 to column 839
    // gives a left edge of 200 points and a width of 40 / 4 = 10.
    const double s = image.devicePixelRatio();
    return {left / s, top / s, (right - left + 1) / s, (bottom - top + 1) / s};
}

// One row of the label table. The members from running to showsSongValue are inputs, and those
// from first onwards are the expected label. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits or underscores.
struct LabelCase {
    const char* name;
    bool running;
    bool loaded;
    TrackTextStyle trackText;
    // Goes into LastPlayedOptions::showsSong, while showsSongValue below sets the separate
    // showsSong environment value.
    bool lastSongShown;
    RestingScene scene;
    bool showsSongValue;
    QString first, second, spoken;
    bool oneLine;
    double opacity;
};

class CassetteFaceLabel : public testing::TestWithParam<LabelCase> {};

// Computes the label from the environment alone, without drawing. The case's loaded flag is passed
// for both arguments of tape(), so a loaded tape in this table is also a playing one.
TEST_P(CassetteFaceLabel, TextsSpokenLabelAndVisibility)
{
    const LabelCase& c = GetParam();
    Environment env;
    env.set(isHostRunning, c.running);
    DeckCustomization::Options options;
    options.trackText = c.trackText;
    env.set(deckOptions, options);
    LastPlayedOptions last;
    last.showsSong = c.lastSongShown;
    env.set(lastPlayedOptions, last);
    // The last song is present in every case, even where it must not appear. Its absence from the
    // expected text therefore comes from the options or the player state, not from missing data.
    env.set(lastPlayedSong, std::optional<LastPlayed>(cassetteLastSong()));
    env.set(restingScene, c.scene);
    env.set(showsSong, c.showsSongValue);
    const Theme theme = themetest::cassette(QStringLiteral("test"), QStringLiteral("test"));
    const CassetteFace::Label l = face(theme, tape(c.loaded, c.loaded)).label(env);
    EXPECT_EQ(l.first, c.first);
    EXPECT_EQ(l.second, c.second);
    EXPECT_EQ(l.accessibilityLabel, c.spoken);
    EXPECT_EQ(l.isOneLine, c.oneLine);
    EXPECT_EQ(l.opacity, c.opacity);
}

// Must match the title and artist in cassetteLastSong(); change them together. The escapes are a
// middle dot and an em dash.
const QString quiet = QStringLiteral("Last played \u00B7 Harbour \u2014 Pale Fins");
RestingScene lightsLow()
{
    RestingScene s;
    s.lighting = RestingScene::Lighting::lightsLow;
    return s;
}

// Cases are best read in pairs. "stagedScene" repeats "restingWithLastSong" with the lights low,
// and only the opacity goes from 1 to 0. The texts are expected in full even at opacity 0 or when
// isOneLine is true, so hiding never empties the strings. At rest the spoken label is "Not
// playing" alone, without the last song shown on the second line.
INSTANTIATE_TEST_SUITE_P(
    Situations, CassetteFaceLabel,
    testing::Values(
        LabelCase{"playing", true, true, TrackTextStyle::titleAndArtist, false, RestingScene::plain(), true, "Night Drive",
                  "The Lanterns", "Night Drive, The Lanterns", false, 1},
        // The prompt keeps both lines even when the options ask for the title alone.
        LabelCase{"notRunningTitleOnly", false, true, TrackTextStyle::title, false, RestingScene::plain(), true,
                  "Rudodor isn't running", "Click to open", "Rudodor isn't running, click to open", false, 1},
        LabelCase{"titleOnly", true, true, TrackTextStyle::title, false, RestingScene::plain(), true, "Night Drive", "The Lanterns",
                  "Night Drive, The Lanterns", true, 1},
        LabelCase{"restingWithLastSong", true, false, TrackTextStyle::titleAndArtist, true, RestingScene::plain(), true,
                  "Not playing", quiet, "Not playing", false, 1},
        LabelCase{"restingWithoutLastSong", true, false, TrackTextStyle::titleAndArtist, false, RestingScene::plain(), true,
                  "Not playing", "The Lanterns", "Not playing", false, 1},
        LabelCase{"stagedScene", true, false, TrackTextStyle::titleAndArtist, true, lightsLow(), true, "Not playing", quiet,
                  "Not playing", false, 0},
        LabelCase{"trackTextNone", true, true, TrackTextStyle::none, false, RestingScene::plain(), true, "Night Drive",
                  "The Lanterns", "Night Drive, The Lanterns", false, 0},
        LabelCase{"songHidden", true, true, TrackTextStyle::titleAndArtist, false, RestingScene::plain(), false, "Night Drive",
                  "The Lanterns", "Night Drive, The Lanterns", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DirectionCase {
    const char* name;
    const char* text;
    bool rightToLeft;
};

class CassetteLineDirection : public testing::TestWithParam<DirectionCase> {};

TEST_P(CassetteLineDirection, TheFirstLetterDecides)
{
    // The table holds UTF-8 bytes, one entry even as raw \x escapes, so the text has to be decoded
    // as UTF-8 before its letters can be examined.
    EXPECT_EQ(CassetteLine::isRightToLeft(QString::fromUtf8(GetParam().text)), GetParam().rightToLeft);
}

// Digits and punctuation do not settle the direction: "1984 שיר" is decided by its first Hebrew
// letter, while "Live שיר" is already settled by the L. Text without a letter, such as "1984" or
// the empty string, counts as left-to-right.
INSTANTIATE_TEST_SUITE_P(Texts, CassetteLineDirection,
                         testing::Values(DirectionCase{"hebrew", "שיר הלילה", true}, DirectionCase{"arabic", "أغنية الليل", true},
                                         DirectionCase{"digitsOnly", "1984", false}, DirectionCase{"digitsThenHebrew", "1984 שיר", true},
                                         DirectionCase{"latinThenHebrew", "Live שיר", false},
                                         DirectionCase{"punctuationFirst", "«Nuit»", false},
                                         DirectionCase{"presentationForms", "\xEF\xBB\xB7", true},  // U+FEF7, an Arabic ligature
                                         DirectionCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clear canvas is as large as the face and the line is aligned to its top left corner, so a
// Line's layout coordinates can be compared directly with the points inkBox() returns.
View lineOnCanvas(const QString& text, const CassetteLayout::Line& line, double scale = 1)
{
    return Color::clear().frame(356, 170).overlay(View(CassetteLine{text, line, scale, std::nullopt}), Alignment::topLeading());
}

// The text box starts at x = 200 and is 100 wide, with the baseline at y = 60. The placement tests
// take their numbers from here: right edge 300, middle 250.
CassetteLayout::Line blackLine(bool centred = false)
{
    return {{200, 60}, 100, centred, Font::system(12), Color::black(), 1, false, false, std::nullopt};
}

// HELLO has no descenders, so the bottom of its ink is the baseline. At scale 4 a pixel is a
// quarter point; the wider 1.5-point horizontal tolerance leaves room for the blank margin that
// glyphs carry at their sides.
TEST(CassetteLinePlacement, SitsOnItsBaselineFromTheBoxEdgeOfItsDirection)
{
    const QRectF latin = inkBox(recordtest::draw(lineOnCanvas("HELLO", blackLine()), {356, 170}, 4));
    EXPECT_NEAR(latin.bottom(), 60, 0.6) << "capitals stand on the baseline";
    EXPECT_NEAR(latin.left(), 200, 1.5);
    EXPECT_LT(latin.right(), 260);

    const QRectF hebrew = inkBox(recordtest::draw(lineOnCanvas(QString::fromUtf8("שלום"), blackLine()), {356, 170}, 4));
    EXPECT_NEAR(hebrew.right(), 300, 1.5) << "right-to-left text hugs the box's right edge";
    EXPECT_GT(hebrew.left(), 240);

    const QRectF centred = inkBox(recordtest::draw(lineOnCanvas("HELLO", blackLine(true)), {356, 170}, 4));
    EXPECT_NEAR(centred.center().x(), 250, 1.5);
}

// At 12 points this title is far wider than the 100-point box. Ink kept between 200 and 300, with
// half a point to spare on each side, rules out overflow, and a height below 14 rules out a second
// line.
TEST(CassetteLinePlacement, LongTextShrinksThenStaysInItsBox)
{
    const QString longTitle = QStringLiteral("An Extraordinarily Long Song Title That Never Ends");
    const QRectF ink = inkBox(recordtest::draw(lineOnCanvas(longTitle, blackLine()), {356, 170}, 4));
    EXPECT_GE(ink.left(), 199.5);
    EXPECT_LE(ink.right(), 300.5);
    EXPECT_LT(ink.height(), 14) << "one line, never wrapped";
}

// Compares two drawings of the same word instead of fixed sizes, so the test does not depend on
// the metrics of the system font. Left edge and bottom must stay put while the width grows by the
// scale.
TEST(CassetteLinePlacement, ATitleAloneGrowsFromItsAnchor)
{
    const QRectF plain = inkBox(recordtest::draw(lineOnCanvas("NIGHT", blackLine()), {356, 170}, 4));
    const QRectF grown = inkBox(recordtest::draw(lineOnCanvas("NIGHT", blackLine(), 1.2), {356, 170}, 4));
    EXPECT_NEAR(grown.width(), plain.width() * 1.2, 1.2);
    EXPECT_NEAR(grown.left(), plain.left(), 1) << "left-aligned text grows from its left edge";
    EXPECT_NEAR(grown.bottom(), plain.bottom(), 0.8) << "and from its baseline";
}

TEST(CassetteLineVibrant, WhiteAndNeverGlowing)
{
    CassetteLayout::Line glowing = blackLine();
    // Red, so that white pixels in the vibrant drawing below can only come from the colour being
    // replaced.
    glowing.color = Color::rgb(1, 0, 0);
    glowing.glows = true;
    const View line = lineOnCanvas("HELLO", glowing);
    const QRectF ink = inkBox(recordtest::draw(line, {356, 170}, 4));
    // A threshold of 2 also counts the faint pixels of the glow, which the default of 60 leaves
    // out. The difference between the two boxes measures how far the glow reaches.
    const QRectF halo = inkBox(recordtest::draw(line, {356, 170}, 4), 2);
    EXPECT_GT(halo.width(), ink.width() + 1) << "the glow reaches past the letters";

    Environment vibrant;
    vibrant.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
    const QImage white = recordtest::draw(line, {356, 170}, 4, vibrant);
    EXPECT_LE(inkBox(white, 2).width(), inkBox(white).width() + 1.0);
    int whitePixels = 0;
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x) {
            const QColor c = white.pixelColor(x, y);
            // Only opaque pixels are judged, since the antialiased edges are translucent. Pure
            // white sums to 765, so 750 leaves little room for any tint.
            if (c.alpha() > 250) {
                EXPECT_GT(c.red() + c.green() + c.blue(), 750);
                ++whitePixels;
            }
        }
    // Without this count the colour check would also pass on an image that has no opaque pixel at
    // all.
    EXPECT_GT(whitePixels, 20);
}

TEST(RestingMetersDrawing, TwoRowsOfDarkSegmentsOnAPanel)
{
    const QImage image = recordtest::draw(View(RestingMeters{}), {356, 170}, 2);
    // This point lies just outside the first segment, which starts at (203, 74), and so shows the
    // bare panel. Segments repeat every 4.5625 points and the second row starts at y = 85. Segment
    // 24 of that row is thus probed at x = 203 + 109.5 + 1.75 = 314.25, where the colour is a
    // warmer one.
    EXPECT_TRUE(near(recordtest::pixelAt(image, 200, 72), QColor(10, 19, 17), 2));
    EXPECT_TRUE(near(recordtest::pixelAt(image, 203 + 1.75, 74 + 2.75), QColor(43, 92, 81), 2));
    EXPECT_TRUE(near(recordtest::pixelAt(image, 203 + 4.5625 * 24 + 1.75, 85 + 2.75), QColor(89, 69, 40), 2));
    // Between two segments the panel is lit by their glow.
    const QColor between = recordtest::pixelAt(image, 203 + 4.5625 * 3 - 0.5, 74 + 2.75);
    // The bounds are the green of the bare panel, 19, and of a segment, 92. The gap, half a point
    // before the segment with index 3, must lie strictly between them.
    EXPECT_GT(between.green(), 19);
    EXPECT_LT(between.green(), 92);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(image, 100, 40)));
}

TEST(CassetteFaceLayers, MetersOnlyOnTheHifiDeckAtRestAndTheLineBarOnlyOnItsThemes)
{
    const std::optional<Theme> hifi = Theme::named(QStringLiteral("hifiDeck"));
    ASSERT_TRUE(hifi);
    // Probes the first meter segment, the same point as in the RestingMeters test. The tape is
    // loaded in both states, so only playing and the rendering mode decide whether the meters
    // show.
    auto meterPixel = [&](bool playing, WidgetRenderingMode mode) {
        Environment env;
        env.set(widgetRenderingMode, mode);
        return recordtest::pixelAt(recordtest::draw(View(face(*hifi, tape(true, playing))), {356, 170}, 2, env), 203 + 1.75, 74 + 2.75);
    };
    // The deck's glass lies over the meters, so their colour shows only nearly.
    const QColor segment(43, 92, 81);
    EXPECT_TRUE(near(meterPixel(false, WidgetRenderingMode::fullColor), segment, 30));
    EXPECT_FALSE(near(meterPixel(true, WidgetRenderingMode::fullColor), segment, 30));
    EXPECT_FALSE(near(meterPixel(false, WidgetRenderingMode::vibrant), segment, 30));
}

TEST(CassetteFaceLayers, TheLineBarUnderTheArtistOnItsThemeOnly)
{
    PlayerState state = tape(true, false);
    // 150 of 200 is three quarters. The timeline date below equals the date of this progress, so
    // no elapsed time can shift the bar.
    state.progress = TrackProgress{200, 150, Date(5000)};
    Environment env;
    env.set(timelineDate, std::optional<Date>(Date(5000)));
    for (const QString& id : {QStringLiteral("silverClassic"), QStringLiteral("glacierSport")}) {
        const std::optional<Theme> theme = Theme::named(id);
        ASSERT_TRUE(theme);
        const CassetteLayout::Line artist = theme->layout.asCassette()->artist;
        const QImage image = recordtest::draw(View(face(*theme, state)), {356, 170}, 4, env);
        // Half way along the played three quarters, on the 1.5-point line under the artist.
        const QColor bar = recordtest::pixelAt(image, artist.origin.x() + artist.width * 0.4, artist.origin.y() + 5.5);
        const bool orange = near(bar, QColor(0xE8, 0x74, 0x2C), 40);
        // The other theme is probed at the same place relative to its own artist line and must not
        // be orange there, so one comparison covers both presence and absence.
        EXPECT_EQ(orange, id == QStringLiteral("silverClassic")) << id.toStdString();
    }
}

// Pressing play: the "pressed" key image fades in over 0.16 s and stays; the glyph sinks with it.
TEST(CassetteFacePress, PlayLatchesIntoThePressedImage)
{
    const Theme theme = silver();
    const CassetteLayout layout = *theme.layout.asCassette();
    // On the pressed key's plate, clear of its glyph.
    const QPointF probe(layout.pressedKey.left() + 8, layout.pressedKey.center().y());
    const Date t0(2000);
    Environment env;
    env.set(isHostRunning, true);
    // One renderer is kept for all the views, because the animation arises from the change between
    // two of them. The view that is not playing must be set first, or there would be no earlier
    // state to fade from.
    FrameRenderer frames({356, 170}, 2, env);
    frames.setView(View(face(theme, tape(true, false))), t0);
    const int before = recordtest::pixelAt(frames.render(t0), probe.x(), probe.y()).alpha();
    frames.setView(View(face(theme, tape(true, true))), t0);
    const int middle = recordtest::pixelAt(frames.render(t0 + 0.05), probe.x(), probe.y()).alpha();
    const QImage after = frames.render(t0 + 0.3);
    const int pressed = recordtest::pixelAt(after, probe.x(), probe.y()).alpha();
    // Before the press the probed point is almost clear, so its alpha measures how far the pressed
    // image has faded in. The frame at 0.05 s falls inside the 0.16 s fade and must differ from
    // both ends by more than 20 levels, which an instant switch would fail.
    EXPECT_LT(before, 60);
    EXPECT_GT(pressed, 240);
    EXPECT_GT(middle, before + 20);
    EXPECT_LT(middle, pressed - 20);
    EXPECT_FALSE(frames.isAnimating(t0 + 0.3));

    // The keys are the host's buttons, placed by the layout.
    std::vector<PlaybackControl> pressedKeys;
    // The control is captured by value because the parameter is gone by the time the button's
    // action runs, whereas pressedKeys is captured by reference to collect the results.
    const ControlWrap wrap = [&](PlaybackControl c, const View& f) { return Button([&pressedKeys, c] { pressedKeys.push_back(c); }, f); };
    const ViewLayout l = ViewLayout::make(View(face(theme, tape(true, true), wrap)), {356, 170}, 1);
    const auto hit = l.hitTest(layout.keys[4].frame.center());
    ASSERT_TRUE(hit);
    hit->perform();
    EXPECT_EQ(pressedKeys, std::vector<PlaybackControl>{PlaybackControl::repeatMode});
}

TEST(CassetteFaceLayers, MissingPartImagesLeaveTheRestDrawn)
{
    // A theme whose asset name has no images: no deck pictures, no reels, no pressed key; the
    // placeholder label, the text and the keys still draw.
    Theme bare = themetest::cassette(QStringLiteral("bare"), QStringLiteral("no-such-asset"));
    // A strong red, about 230 of 255, so the placeholder is easy to recognise by its red channel.
    bare.palette.accent = Color::rgb(0.9, 0.2, 0.1);
    const CassetteLayout layout = *bare.layout.asCassette();
    const QImage image = recordtest::draw(View(face(bare, tape(true, true))), {356, 170}, 2);
    const QColor art = recordtest::pixelAt(image, layout.art.left() + 2, layout.art.top() + 2);
    EXPECT_GT(art.red(), 200) << "the accent placeholder on the label";
    // The copied area is in pixels at scale 2: it starts at the title's x and at y = 60 points,
    // and covers 100 by 60 points.
    EXPECT_GT(inkBox(image.copy(QRect(QPoint(int(layout.title.origin.x() * 2), 120), QSize(200, 120)))).width(), 10) << "the label text";
    const CassetteLayout::Key play = layout.keys[2];
    EXPECT_GT(inkBox(image.copy(QRect((play.frame.topLeft() * 2).toPoint(), (play.frame.size() * 2).toSize()))).width(), 2)
        << "the play key's glyph";
}

}  // namespace
