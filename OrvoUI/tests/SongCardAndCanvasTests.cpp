/*
 * Draws song cards, muted backgrounds and the scaled design canvas off screen and judges them by
 * single pixels. The card tests build a value with card(), place it with drawCard(), read it with
 * pixel() in points and compare with near(). The canvas tests put green markers on a red canvas
 * and look for them where the scaling should land them. The last test also writes a picture sheet
 * beneath the build tree, then looks its tiles up by position, so their order matters.
 */
#include "Deck/DesignCanvas.h"
#include "Faces/MutedTone.h"
#include "Theme/SongCard.h"

#include "Views.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace views;

namespace {

// Pixels per point. At 4, a pixel is a quarter of a point wide, fine enough to hit a rim of 1 or
// 1.2 points.
constexpr double scale = 4;

// Takes points, not pixels, and truncates: x = 11.2 gives 44.8 and reads pixel 44, which covers
// 11.0 to 11.25 points. The image must have been rendered at `scale`.
QColor pixel(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x * scale), int(y * scale));
}

// Compares channel by channel, alpha included, so a half-transparent red does not pass for red.
bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// The last member is the rim colour, so unless a test passes other face colours it looks for a red
// face inside a blue rim.
ThemeSongCard card(ThemeSongCard::Style style, std::vector<Color> colors = {Color::rgb(1, 0, 0)})
{
    return {style, std::move(colors), Color::rgb(0, 0, 1)};
}

// The card in a 100 × 40 frame with 10 points around it.
QImage drawCard(const ThemeSongCard& c)
{
    // The card covers x 10 to 110 and y 10 to 50 of the image. The padding leaves room for the rim
    // and the shadow, which lie outside the card's frame.
    return render(View(SongCardView{c}).frame(100, 40).padding(10), {120, 60}, scale);
}

TEST(SongCard, ASingleColourFillsTheFaceEvenly)
{
    const QImage image = drawCard(card(ThemeSongCard::Style::inset));
    for (double x : {25.0, 60.0, 95.0}) EXPECT_TRUE(near(pixel(image, x, 32), red)) << x;
}

TEST(SongCard, ColoursRunFromTopToBottom)
{
    // White above, black below: red has to fall from y 20 to 30 to 45. The comparisons fix the
    // direction of the gradient, not its exact values.
    const QImage image = drawCard(card(ThemeSongCard::Style::inset, {Color::rgb(1, 1, 1), Color::rgb(0, 0, 0)}));
    EXPECT_GT(pixel(image, 60, 20).red(), pixel(image, 60, 30).red());
    EXPECT_GT(pixel(image, 60, 30).red(), pixel(image, 60, 45).red());
}

// The width is in points and is measured outward from the card's frame.
struct RimCase {
    ThemeSongCard::Style style;
    double width;
};

class SongCardRim : public testing::TestWithParam<RimCase> {};

TEST_P(SongCardRim, ShowsAsARingOfItsWidthAroundTheFace)
{
    const QImage image = drawCard(card(GetParam().style));
    const double w = GetParam().width;
    // Along the middle of the left and right edges: face, rim, then nothing.
    EXPECT_TRUE(near(pixel(image, 11.2, 32), red));
    // For a width of 1 this is x = 9.25, inside a rim that runs from 9 to 10. On the right, 110.7
    // lies inside 110 to 111.
    EXPECT_TRUE(near(pixel(image, 10 - w + 0.25, 32), blue));
    EXPECT_TRUE(near(pixel(image, 110 + w - 0.3, 32), blue));
    // Just beyond the rim. The limit of 12 rather than 0 lets a faint trace of shadow through.
    EXPECT_LT(pixel(image, 10 - w - 0.3, 32).alpha(), 12);
}

INSTANTIATE_TEST_SUITE_P(Styles, SongCardRim,
                         testing::Values(RimCase{ThemeSongCard::Style::inset, 1.0}, RimCase{ThemeSongCard::Style::raised, 1.2}));

TEST(SongCard, InsetSinksUnderItsTopEdgeAndRaisedCastsAShadowBelow)
{
    const QImage inset = drawCard(card(ThemeSongCard::Style::inset));
    // Y 10.3 falls in the pixel from 10.25 to 10.5, right under the face's top edge at 10.
    EXPECT_LT(pixel(inset, 60, 10.3).red(), pixel(inset, 60, 30).red() - 30);

    const QImage raised = drawCard(card(ThemeSongCard::Style::raised));
    // The gloss veils the upper 42 % evenly; below it the face is its own colour.
    const QColor upper = pixel(raised, 60, 20);
    const QColor lower = pixel(raised, 60, 38);
    // The face is pure red, so green at this spot can come only from the gloss. The gloss ends at
    // 10 + 0.42 × 40 = 26.8, between the two samples at y 20 and 38.
    EXPECT_GT(upper.green(), 60);
    EXPECT_TRUE(near(lower, red));
    // Both samples lie just outside the 1.2-point rim, which ends at 51.2 below and 8.8 above, so
    // the difference in alpha is the shadow's.
    EXPECT_GT(pixel(raised, 60, 51.6).alpha(), pixel(raised, 60, 8.6).alpha());
}

TEST(SongCard, BackgroundReachesLeftByTheLeadingOutsetAndStopsShortOnTheRight)
{
    for (double leading : {0.0, 7.0}) {
        for (double trailing : {0.0, 7.0, 30.0}) {
            // Centred on (70, 30), the frame covers x 20 to 120 and y 15 to 45. A leading inset of
            // 7 moves the face's left edge to 13.
            const View text = Color::clear().frame(100, 30).background(
                card(ThemeSongCard::Style::inset).background(EdgeInsets{6, leading, 6, trailing}));
            const QImage image = render(text.position(70, 30), {140, 60}, scale);
            const double left = 20 - leading;
            EXPECT_TRUE(near(pixel(image, left + 0.4, 32), red)) << leading << " " << trailing;
            EXPECT_TRUE(near(pixel(image, left - 0.6, 32), blue)) << leading << " " << trailing;
            EXPECT_LT(pixel(image, left - 1.4, 32).alpha(), 12);
            // The face ends at 118, two points short of the frame, for each trailing inset tried.
            // The rim takes 118 to 119, and beyond it the image is nearly clear.
            EXPECT_TRUE(near(pixel(image, 117.6, 32), red)) << leading << " " << trailing;
            EXPECT_TRUE(near(pixel(image, 118.4, 32), blue)) << leading << " " << trailing;
            EXPECT_LT(pixel(image, 119.4, 32).alpha(), 12);
            // Top and bottom insets change nothing.
            EXPECT_TRUE(near(pixel(image, 60, 17), red));
        }
    }
}

TEST(SongCard, ValuesDifferInColourOrder)
{
    const auto a = card(ThemeSongCard::Style::raised, {Color::rgb(1, 0, 0), Color::rgb(0, 1, 0)});
    const auto b = card(ThemeSongCard::Style::raised, {Color::rgb(0, 1, 0), Color::rgb(1, 0, 0)});
    EXPECT_NE(a, b);
    // One hasher per value, since a hasher accumulates what it is fed. A hash that ignored the
    // order of the colours would come out equal here.
    ValueHasher ha, hb;
    a.hash(ha);
    b.hash(hb);
    EXPECT_NE(ha.value(), hb.value());
}

// ---- The design canvas ----

// The canvas in red with green 10-point markers at canvas points.
View markedCanvas(std::vector<QPointF> markers)
{
    // The red comes first in the stack so that the markers are painted over it.
    std::vector<View> children{Color::rgb(1, 0, 0)};
    for (QPointF m : markers)
        children.push_back(Rectangle().fill(Color::rgb(0, 1, 0)).frame(10, 10).offset(m.x(), m.y()));
    // Top-leading alignment makes a marker's offset the position of its top-left corner on the
    // canvas. Centred, the offsets would count from the middle.
    return ZStack(Alignment::topLeading(), std::move(children));
}

// The scale is the larger of width / 356 and height / 170, and the overhang is split evenly. For
// the frame 200 × 170 that is 1, the canvas starts at (200 − 356) / 2 = −78, and a marker at x 90
// shows at 12.
struct ScaleCase {
    const char* name;
    QSizeF frame;
    double scale;
    QPointF marker;  // on the canvas
    QPointF shown;   // where its top-left corner lands in the frame
};

class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FillsTheFrameCentredWithoutClipping)
{
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(CanvasScaler::scale(c.frame), c.scale, 1e-9);
    const QImage image = render(View(CanvasScaler(markedCanvas({c.marker}))), c.frame, 1);
    // Three canvas points into the 10-point marker, clear of its blended edges. At scale 2 that is
    // 6 pixels, so the marker shown at (200, 100) is read at (206, 106).
    const QPointF inside = c.shown + QPointF(3 * c.scale, 3 * c.scale);
    EXPECT_EQ(image.pixelColor(int(inside.x()), int(inside.y())), QColor(0, 255, 0));
    const QPointF before = c.shown - QPointF(2, 2);
    // A marker closer than 2 pixels to the top or left edge has no pixel before it to read.
    if (before.x() >= 0 && before.y() >= 0) {
        EXPECT_EQ(image.pixelColor(int(before.x()), int(before.y())), QColor(255, 0, 0));
    }
    // Covered to every edge.
    for (QPoint p : {QPoint(0, 0), QPoint(int(c.frame.width()) - 1, int(c.frame.height()) - 1)})
        EXPECT_EQ(image.pixelColor(p).alpha(), 255);
}

// The lambda turns the name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Frames, CanvasScale,
                         testing::Values(ScaleCase{"exact", {356, 170}, 1, {100, 50}, {100, 50}},
                                         ScaleCase{"double", {712, 340}, 2, {100, 50}, {200, 100}},
                                         // 35 points spill above and below.
                                         ScaleCase{"short", {356, 100}, 1, {100, 40}, {100, 5}},
                                         // 78 points spill left and right.
                                         ScaleCase{"narrow", {200, 170}, 1, {90, 50}, {12, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScale, AZeroFrameShowsNothingAndDoesNotFail)
{
    EXPECT_EQ(CanvasScaler::scale({0, 0}), 0);
    // The padding gives the zero-sized frame a 10 × 10 image around it, so there is a pixel to
    // read where the canvas would spill out.
    const QImage image = render(View(CanvasScaler(markedCanvas({}))).frame(0, 0).padding(5), {10, 10}, 1);
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
}

TEST(DeckLayerValue, EveryDeckDrawsAllLayersUnlessAsked)
{
    const Environment env;
    EXPECT_EQ(env[deckLayer], DeckLayer::all);
    // Setting the default explicitly must compare equal to not setting it at all.
    EXPECT_EQ(env.setting(deckLayer, DeckLayer::all), env);
    EXPECT_NE(env.setting(deckLayer, DeckLayer::arm), env);
}

// A sheet of the cards on deck-like plinths, the muted backgrounds and the scaled canvas, for
// people to look at, and what a person sees on it.
TEST(Sheets, ThemeFoundations)
{
    // In a 200 × 80 tile the card covers x 25 to 175 and y 20 to 60, so the point (100, 40) read
    // below is its middle.
    const auto onPlinth = [](const View& card, const Color& plinth) {
        return ZStack({plinth, card.frame(150, 40)});
    };
    const ThemeSongCard cream{ThemeSongCard::Style::inset, {Color::rgb255(0xF4, 0xEE, 0xE2), Color::rgb255(0xE2, 0xD8, 0xC4)},
                              Color::rgb255(0x8F, 0x7A, 0x5E)};
    const ThemeSongCard slate{ThemeSongCard::Style::raised, {Color::rgb255(0x4A, 0x52, 0x5E), Color::rgb255(0x22, 0x26, 0x2D)},
                              Color::rgb255(0x12, 0x14, 0x17)};
    // The checks after the sheet is saved use positions: 0 to 2 are the cards, 3 to 5 the muted
    // colours. New tiles belong at the end.
    const std::vector<std::pair<QString, View>> tiles{
        {"inset card on walnut", onPlinth(View(SongCardView{cream}), Color::rgb255(0x6B, 0x40, 0x24))},
        {"raised card on ivory", onPlinth(View(SongCardView{slate}), Color::rgb255(0xEC, 0xE6, 0xD8))},
        {"raised card, one colour",
         onPlinth(View(SongCardView{{ThemeSongCard::Style::raised, {Color::rgb255(0xC8, 0x3A, 0x2E)}, Color::rgb255(0x5A, 0x12, 0x0C)}}),
                  Color::rgb255(0x2A, 0x2B, 0x2E))},
        {"muted red", mutedGradient(1, 0, 0)},
        {"muted teal", mutedGradient(0.1, 0.6, 0.55)},
        {"muted black", mutedGradient(0, 0, 0)},
        {"canvas filling 200 x 80", View(CanvasScaler(markedCanvas({{0, 0}, {173, 80}, {346, 160}}))).clipped()},
    };
    const QSize tile(200, 80);
    // Rounds up, so a part-filled last row gets its space: (7 + 3 − 1) / 3 = 3.
    const int columns = 3, rows = int((tiles.size() + columns - 1) / columns);
    const double scale = 3;
    const QSize cell(int(tile.width() * scale) + 40, int(tile.height() * scale) + 60);
    QImage sheet(QSize(cell.width() * columns, cell.height() * rows), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 232, 226));
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        QImage image = render(tiles[i].second, tile, scale);
        // With a ratio of 1, one image pixel covers one sheet pixel. A ratio of 3 would make the
        // painter draw the tile at a third of its size.
        image.setDevicePixelRatio(1);
        const QPoint origin(int(i % columns) * cell.width() + 20, int(i / columns) * cell.height() + 16);
        painter.drawImage(origin, image);
        painter.drawText(QRect(origin + QPoint(0, int(tile.height() * scale) + 8), QSize(cell.width(), 24)), tiles[i].first);
    }
    painter.end();
    const QString dir = QStringLiteral(ORVO_TEST_BINARY_DIR "/../sheets");
    // Saving does not create missing folders.
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/theme-foundations.png")));

    // Each card stands out of its plinth in its own colours.
    const QColor plinths[] = {QColor(0x6B, 0x40, 0x24), QColor(0xEC, 0xE6, 0xD8), QColor(0x2A, 0x2B, 0x2E)};
    for (int i = 0; i < 3; ++i) {
        const QColor middle = render(tiles[i].second, tile, 1).pixelColor(100, 40);
        // Sums the differences of the three channels. The plain red card (200, 58, 46) on its
        // plinth (42, 43, 46) gives 158 + 15 + 0 = 173.
        EXPECT_GT(std::abs(middle.red() - plinths[i].red()) + std::abs(middle.green() - plinths[i].green()) +
                      std::abs(middle.blue() - plinths[i].blue()),
                  60)
            << tiles[i].first.toStdString();
    }
    // The muted backgrounds keep their colour's hue, muted: red stays reddish, teal greenish-blue,
    // neither as vivid as the colour itself, and black stays dark.
    const auto middleOf = [&](std::size_t i) { return render(tiles[i].second, tile, 1).pixelColor(100, 40); };
    const QColor red = middleOf(3), teal = middleOf(4), black = middleOf(5);
    EXPECT_GT(red.red(), red.green() + 10);
    EXPECT_GT(red.red(), red.blue() + 10);
    // Pure red would have a spread of 255, so staying under 200 is what counts as muted.
    EXPECT_LT(red.red() - std::min(red.green(), red.blue()), 200);
    EXPECT_GT(teal.green(), teal.red() + 10);
    EXPECT_GT(teal.blue(), teal.red() + 10);
    // Black's muted tone is a grey of brightness 0.34, its two tones 0.41 and 0.29 (105 and 74 of 255).
    EXPECT_LE(std::max({black.red(), black.green(), black.blue()}) - std::min({black.red(), black.green(), black.blue()}), 2);
    EXPECT_GE(black.red(), 74);
    EXPECT_LE(black.red(), 105);
}

}  // namespace
