// Writes pictures of whole decks to the build folder's sheets for people to look at: every theme
// playing, resting and vibrant, the classic deck in every look, singles and worn records. Nothing is
// compared against the pictures; each sheet also checks what a person sees on it.

#include "Arm/TonearmMotion.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Deck/ThemedDeck.h"
#include "Deck/VibrantCassette.h"
#include "Deck/VibrantDeck.h"
#include "Faces/CassetteArt.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Record/RecordView.h"
#include "Record/RingWear.h"
#include "RecordTestSupport.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace views;

namespace {

// One fixed moment serves as the progress date, the timeline date and the frame date, so the
// pictures don't depend on when the tests run.
const Date kNow(800000000);

QImage coverArt()
{
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 240, 240);
    g.setColorAt(0, QColor(232, 92, 60));
    g.setColorAt(0.6, QColor(246, 190, 72));
    g.setColorAt(1, QColor(44, 74, 160));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 90));
    p.drawEllipse(QPointF(150, 90), 52, 52);
    p.setBrush(QColor(250, 240, 220));
    p.drawRect(30, 170, 120, 14);
    return image;
}

const std::vector<ArtworkColor> kColors{{0.91, 0.36, 0.24}, {0.96, 0.74, 0.28}, {0.17, 0.29, 0.63}};

// A track of 240 seconds stands at 80, one third through, measured at kNow. The artwork's track ID
// equals the track's own, so the cover belongs to the song that is playing. The single flag is
// touched only on request and otherwise keeps its default.
PlayerState playingAtThird(bool isSingle = false)
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Song");
    s.isPlaying = true;
    s.progress = TrackProgress{240, 80, kNow};
    s.updatedAt = kNow;
    s.etching = QStringLiteral("No. 0042 · 12 Mar 2026");
    s.etchStyle = EtchStyle::scratched;
    if (isSingle) s.isSingle = true;
    return s;
}

// Both dates equal the date of the progress in playingAtThird, so no time has passed and the
// position stays at 80 seconds. Holding the record still keeps two drawings of the same cell
// comparable, which the pixel comparisons below rely on.
Environment deckEnvironment()
{
    return Environment()
        .setting(artworkColors, kColors)
        .setting(movesTonearm, true)
        .setting(timelineDate, std::optional<Date>(kNow))
        .setting(frameDate, std::optional<Date>(kNow))
        .setting(holdsRecordStill, true);
}

View deckCaption(const QString& text)
{
    return Text(text).font(Font::system(9, FontWeight::medium)).foregroundColor(Color::white(0.85)).lineLimit(1);
}

// Renders at scale 2 for viewing, while the checks draw at scale 1 through drawCell. The ASSERT
// leaves only this helper: after a null image the calling test carries on with its remaining
// checks. A file that can't be written also counts as a failure.
void save(const View& sheet, QSizeF size, const QString& name, const Environment& env)
{
    const QImage image = render(sheet.background(Color::rgb(0.14, 0.14, 0.16)), size, 2, env);
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// A theme without a backdrop picture gets a grey panel of the same 356 by 170 points, so the deck
// coordinates hold either way.
View backdrop(const Theme& theme)
{
    const std::optional<QImage> image = theme.backdrop();
    return image ? View(Image(*image).resizable().frame(356, 170)) : View(Color::rgb(0.3, 0.3, 0.3).frame(356, 170));
}

// A cassette theme as its face would show its deck: the deck images, the cover on the label.
View cassetteDeck(const Theme& theme, const CassetteLayout& layout, const PlayerState& state)
{
    // The backdrop goes in first, then the layout's layers in their own order, because the stack
    // paints later entries over earlier ones. A layer whose picture the theme can't supply is
    // skipped, the cover is drawn where the Art layer stands in the order, and other kinds of
    // layer add nothing.
    std::vector<View> layers{backdrop(theme)};
    for (const auto& layer : layout.layers) {
        if (const auto* image = layer.asImage()) {
            if (const auto picture = theme.image(image->name)) {
                layers.push_back(Image(*picture).resizable().frame(image->rect.width(), image->rect.height()).position(image->rect.center()));
            }
        } else if (std::holds_alternative<CassetteLayout::Layer::Art>(layer.value)) {
            layers.push_back(View(CassetteArt{layout, state, coverArt(), theme.palette.accent}));
        }
    }
    return ZStack(Alignment::topLeading(), layers).frame(356, 170, Alignment::topLeading());
}

// Scale 1 makes one pixel equal one point, so the rectangles given in points below can index the
// image directly.
QImage drawCell(const View& cell, QSizeF size) { return recordtest::draw(cell, size, 1, deckEnvironment()); }

// The share of the pixels inside a rectangle (or the circle inscribed in it) whose colour differs by
// more than 24 in some channel between two pictures of one size.
double changedShare(const QImage& a, const QImage& b, const QRectF& area, bool round)
{
    // The area must lie inside both pictures, since pixels are read without a bounds check. Right
    // and bottom edges are excluded, so an area of 0 to 108 visits pixels 0 to 107.
    int changed = 0, n = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            // The distance is taken from the pixel's centre, hence the added 0.5. The radius is
            // half the width, so a round area has to be square for the circle to be the inscribed
            // one.
            if (round && std::hypot(x + 0.5 - area.center().x(), y + 0.5 - area.center().y()) > area.width() / 2) continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The comparison is strict: a channel going from 100 to 124 counts as unchanged, while
            // 100 to 125 counts as changed.
            changed += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > 24;
            ++n;
        }
    }
    // An area that covers no pixels gives 0 instead of dividing by zero.
    return n ? double(changed) / n : 0;
}

// What a person looks for in a theme's three cells: the record (or the tape's cover) lying on the
// backdrop where the deck has it, and the vibrant deck as light lines on the dark glass.
void expectThemeCells(const Theme& theme)
{
    SCOPED_TRACE(theme.id.toStdString());
    const QSizeF canvas(356, 170);
    const QImage bare = drawCell(backdrop(theme), canvas);
    if (const auto* layout = theme.layout.asCassette()) {
        // A cassette has no platter, so the cover's window is measured instead of a disc, and the
        // function returns before the record and vibrant checks.
        const QImage playing = drawCell(cassetteDeck(theme, *layout, playingAtThird()), canvas);
        EXPECT_GT(changedShare(bare, playing, layout->art, false), 0.3) << "the cover in its window";
        return;
    }
    const QImage playing = drawCell(ZStack(Alignment::topLeading(), {backdrop(theme), View(ThemedDeck{theme, playingAtThird(), coverArt(), false})}), canvas);
    // The platter's centre is at (84, 85). A radius of 58 stays 4 points inside the LP's rim at
    // 62, so the edge and its shadow play little part in the share.
    const QRectF disc(84 - 58, 85 - 58, 116, 116);
    EXPECT_GT(changedShare(bare, playing, disc, true), 0.3) << "the record on the platter";
    // The vibrant mode is set on the cell itself because drawCell always passes deckEnvironment,
    // which doesn't choose a mode. The panel behind the deck has a grey value of about 15, far
    // below the dark limit of 60.
    const QImage vibrant = drawCell(ZStack({Color::rgb(0.05, 0.06, 0.08), View(VibrantDeck{theme, playingAtThird(), coverArt()})})
                                        .frame(356, 170)
                                        .environment(widgetRenderingMode, WidgetRenderingMode::vibrant),
                                    canvas);
    // Greys from 60 to 150 count as neither light nor dark, so soft edges don't tip the result.
    // The canvas has 60520 pixels, so 200 light ones are about 0.3 percent: enough to prove that
    // lines were drawn. Requiring more dark than light then rejects a deck that fills the glass
    // with brightness.
    int light = 0, dark = 0;
    for (int y = 0; y < vibrant.height(); ++y) {
        for (int x = 0; x < vibrant.width(); ++x) {
            const int g = qGray(vibrant.pixel(x, y));
            light += g > 150;
            dark += g < 60;
        }
    }
    EXPECT_GT(light, 200) << "the deck's outlines";
    EXPECT_GT(dark, light) << "on the dark glass";
}

View themeCells(const Theme& theme)
{
    // A default-constructed state stands for a deck at rest. Both branches add exactly three
    // cells, playing, resting and vibrant, which is what the sheet's fixed width of three decks
    // counts on.
    PlayerState resting;
    std::vector<View> cells;
    if (const auto* layout = theme.layout.asCassette()) {
        cells.push_back(cassetteDeck(theme, *layout, playingAtThird()));
        cells.push_back(cassetteDeck(theme, *layout, resting));
        cells.push_back(ZStack({Color::rgb(0.05, 0.06, 0.08), View(VibrantCassette{*layout, playingAtThird(), coverArt()})})
                            .frame(356, 170)
                            .environment(widgetRenderingMode, WidgetRenderingMode::vibrant));
    } else {
        cells.push_back(ZStack(Alignment::topLeading(), {backdrop(theme), View(ThemedDeck{theme, playingAtThird(), coverArt(), false})}));
        cells.push_back(ZStack(Alignment::topLeading(), {backdrop(theme), View(ThemedDeck{theme, resting, coverArt(), false})}));
        cells.push_back(ZStack({Color::rgb(0.05, 0.06, 0.08), View(VibrantDeck{theme, playingAtThird(), coverArt()})})
                            .frame(356, 170)
                            .environment(widgetRenderingMode, WidgetRenderingMode::vibrant));
    }
    return VStack(HorizontalAlignment::leading(), 3, {deckCaption(theme.id + QStringLiteral(" · ") + theme.name), HStack(8, cells)});
}

TEST(DeckSheetTests, EveryThemePlayingRestingAndVibrant)
{
    const std::vector<Theme>& themes = Theme::available();
    ASSERT_FALSE(themes.empty());
    constexpr std::size_t perSheet = 10;
    // Themes are split into pages of ten: 23 themes would give rows 0 to 9, 10 to 19 and 20 to 22,
    // saved as decks-01, decks-02 and decks-03.
    for (std::size_t first = 0; first < themes.size(); first += perSheet) {
        std::vector<View> rows;
        const std::size_t last = std::min(themes.size(), first + perSheet);
        for (std::size_t i = first; i < last; ++i) rows.push_back(themeCells(themes[i]));
        // Each row takes 186 points: 170 for the deck, 3 and 4 for the gaps and 9 left for the
        // caption. The last 16 are the padding above and below, so a full sheet is 1876 high.
        // Changing a spacing means changing this sum as well.
        const double height = double(last - first) * 186 + 16;
        save(VStack(HorizontalAlignment::leading(), 4, rows).padding(8), {3 * 356 + 16 + 16, height},
             QStringLiteral("decks-%1.png").arg(first / perSheet + 1, 2, 10, QLatin1Char('0')), deckEnvironment());
    }
    for (const Theme& theme : themes) expectThemeCells(theme);
}

// The look, options and mode are set on the record alone; the surface takes its look as an
// argument. Only full colour gets the album surface, and the other modes get a plain dark panel
// with "glass" added to the caption. The caption also names the finish, so two cells with
// different finishes differ in their text as well as their record.
View classicCell(ClassicLook look, WidgetRenderingMode mode, const PlayerState& state, const DeckCustomization::Options& options)
{
    const View record = View(RecordView{state, coverArt()})
                            .frame(224, 200)
                            .environment(classicLookKey, look)
                            .environment(deckOptions, options)
                            .environment(widgetRenderingMode, mode);
    const View surface = mode == WidgetRenderingMode::fullColor ? View(AlbumSurface{look, kColors, coverArt()})
                                                                : View(Color::rgb(0.1, 0.12, 0.16));
    return VStack(HorizontalAlignment::leading(), 2,
                  {deckCaption(json::rawValue(look) + QStringLiteral(" · ") + json::rawValue(options.finish) +
                           (mode == WidgetRenderingMode::fullColor ? QString() : QStringLiteral(" · glass"))),
                   ZStack({surface.frame(240, 214), record})});
}

TEST(DeckSheetTests, ClassicDeckInEveryLook)
{
    DeckCustomization::Options albumArt;
    albumArt.finish = RecordFinish::albumArt;
    DeckCustomization::Options clear;
    clear.finish = RecordFinish::clear;
    DeckCustomization::Options picture;
    picture.finish = RecordFinish::pictureDisc;
    std::vector<View> rows;
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        PlayerState resting;
        // Each row holds the plain record, album art, clear, a resting picture disc and album art
        // in accented mode. Only the second and third are compared with the first further down;
        // the other two are there to be looked at.
        rows.push_back(HStack(8, {classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), {}),
                                  classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), albumArt),
                                  classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), clear),
                                  classicCell(look, WidgetRenderingMode::fullColor, resting, picture),
                                  classicCell(look, WidgetRenderingMode::accented, playingAtThird(), albumArt)}));
    }
    // The width allows five cells of 240 points with 8 between them. The height is written out for
    // nine rows, whereas the rows follow allCases, so the two have to be kept in step when a look
    // is added or removed.
    save(VStack(HorizontalAlignment::leading(), 6, rows).padding(8), {5 * 248 + 16, 9 * 236 + 16}, QStringLiteral("classic-looks.png"),
         deckEnvironment());

    // In every look each finish shows: the album-art and clear records differ from the plain one
    // across their grooves, not in a few pixels.
    const QSizeF cell(240, 230);
    // Starts 16 points down to leave out the caption, whose text changes with the finish and would
    // count as a difference. The remaining 214 points are the height of the surface and end at the
    // cell's 230.
    const QRectF whole(0, 16, 240, 214);
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        SCOPED_TRACE(json::rawValue(look).toStdString());
        const QImage plain = drawCell(classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), {}), cell);
        // Five percent of the 240 by 214 area is about 2570 pixels, more than a changed label edge
        // or a few stray pixels would reach.
        EXPECT_GT(changedShare(plain, drawCell(classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), albumArt), cell), whole, false), 0.05);
        EXPECT_GT(changedShare(plain, drawCell(classicCell(look, WidgetRenderingMode::fullColor, playingAtThird(), clear), cell), whole, false), 0.05);
    }
}

TEST(DeckSheetTests, Singles)
{
    DeckCustomization::Options seven;
    // The option alone doesn't shrink a record: the track must be a single too, which is why the
    // states below are made with playingAtThird(true).
    seven.sevenInch = true;
    std::vector<View> cells;
    for (RecordFinish finish : json::allCases<RecordFinish>()) {
        DeckCustomization::Options options = seven;
        options.finish = finish;
        cells.push_back(classicCell(ClassicLook::classic, WidgetRenderingMode::fullColor, playingAtThird(true), options));
    }
    std::vector<View> decks;
    const std::vector<Theme>& themes = Theme::available();
    // Steps of 17 sample the list instead of drawing every theme: indices 0, 17, 34 and so on,
    // until three decks are found. A cassette at one of these positions is passed over without a
    // replacement from its neighbours.
    for (std::size_t i = 0; i < themes.size() && decks.size() < 3; i += 17) {
        if (themes[i].layout.isCassette()) continue;
        decks.push_back(ZStack(Alignment::topLeading(), {backdrop(themes[i]), View(ThemedDeck{themes[i], playingAtThird(true), coverArt(), false})})
                            .environment(deckOptions, seven));
    }
    save(VStack(HorizontalAlignment::leading(), 8, {HStack(8, cells), HStack(8, decks)}).padding(8), {5 * 248 + 16, 236 + 190 + 24},
         QStringLiteral("singles.png"), deckEnvironment());

    // On a themed deck the single is seven twelfths of the LP: the platter shows again between the
    // single's rim (36 points out) and the LP's (62).
    for (std::size_t i = 0; i < themes.size(); i += 17) {
        if (themes[i].layout.isCassette()) continue;
        SCOPED_TRACE(themes[i].id.toStdString());
        // Both decks are drawn with the seven-inch option on, so the state's single flag is the
        // only thing that differs between them.
        const auto deck = [&](bool isSingle) {
            return drawCell(ZStack(Alignment::topLeading(), {backdrop(themes[i]), View(ThemedDeck{themes[i], playingAtThird(isSingle), coverArt(), false})})
                                .environment(deckOptions, seven),
                            {356, 170});
        };
        const QImage bare = drawCell(backdrop(themes[i]), {356, 170}), single = deck(true), lp = deck(false);
        // The single's rim is at 62 × 7 / 12, about 36.2. The first circle reaches out to 55 and
        // includes the single itself, but the ring beyond radius 36 makes up about 57 percent of
        // it, so the ring alone can pass the 0.3 limit. The second circle, of radius 30, lies
        // wholly on the single.
        const QRectF between(84 - 55, 85 - 55, 110, 110), inside(84 - 30, 85 - 30, 60, 60);
        EXPECT_GT(changedShare(single, lp, between, true), 0.3) << "the LP covers what the single leaves bare";
        EXPECT_GT(changedShare(bare, single, inside, true), 0.3) << "the single lies on the platter";
        // One theme with a platter is enough here, so the search ends after the first one
        // measured.
        break;
    }
}

TEST(DeckSheetTests, WornRecords)
{
    std::vector<View> sleeves;
    for (WearTexture texture : {WearTexture::realistic, WearTexture::subtle}) {
        for (int level = 0; level <= 3; ++level) {
            // Every sleeve has the same cover and the same text, so within a texture only the
            // level changes from one picture to the next.
            sleeves.push_back(VStack(HorizontalAlignment::leading(), 2,
                                     {deckCaption(QStringLiteral("%1 · level %2").arg(json::rawValue(texture)).arg(level)),
                                      ZStack({Image(coverArt()).resizable().frame(108, 108),
                                              View(RingWearOverlay{level, texture, QStringLiteral("Artist|Album")})})
                                          .frame(108, 108)}));
        }
    }
    std::vector<View> labels;
    for (int level = 0; level <= 3; ++level) {
        PlayerState worn = playingAtThird();
        worn.wearLevel = level;
        labels.push_back(classicCell(ClassicLook::classic, WidgetRenderingMode::fullColor, worn, {}));
    }
    // The wider of the two rows sets the width: eight sleeves need 928 points and four decks need
    // 992, so the sheet is 1008 wide with its padding. The extra 24 in the height are the padding
    // and the gap between the rows.
    save(VStack(HorizontalAlignment::leading(), 8, {HStack(8, sleeves), HStack(8, labels)}).padding(8),
         {std::max(8 * 116.0, 4 * 248.0) + 16, 124 + 236 + 24}, QStringLiteral("worn-records.png"), deckEnvironment());

    // Wear grows with the level: more of the sleeve is marked at each level, none at level 0.
    for (WearTexture texture : {WearTexture::realistic, WearTexture::subtle}) {
        SCOPED_TRACE(json::rawValue(texture).toStdString());
        const auto sleeve = [&](int level) {
            return drawCell(ZStack({Image(coverArt()).resizable().frame(108, 108), View(RingWearOverlay{level, texture, QStringLiteral("Artist|Album")})})
                                .frame(108, 108),
                            {108, 108});
        };
        // The bare cover without any overlay is the baseline, so level 0 is tested as an overlay
        // that is present but leaves no mark.
        const QImage clean = drawCell(Image(coverArt()).resizable().frame(108, 108), {108, 108});
        const QRectF all(0, 0, 108, 108);
        const double levels[] = {changedShare(clean, sleeve(0), all, false), changedShare(clean, sleeve(1), all, false),
                                 changedShare(clean, sleeve(2), all, false), changedShare(clean, sleeve(3), all, false)};
        // Exact equality works because the share is a count divided by a total: it is 0 when no
        // pixel differs by more than 24. The later comparisons are strict, so two levels with
        // equal wear would fail.
        EXPECT_EQ(levels[0], 0);
        EXPECT_GT(levels[1], 0);
        EXPECT_GT(levels[2], levels[1]);
        EXPECT_GT(levels[3], levels[2]);
    }
}

}  // namespace

namespace {

TEST(DeckSheetTests, RestingSleeveAndMat)
{
    // This scene also dims the light, which suits the sheet but not the pixel comparison; a
    // separate scene without dimming is made for that further down.
    RestingScene sleeve;
    sleeve.onRecord = RestingScene::OnRecord::sleeve;
    sleeve.lighting = RestingScene::Lighting::dimmed;
    RestingScene away;
    away.onRecord = RestingScene::OnRecord::away;
    const PlayerState resting;
    std::vector<View> cells{
        classicCell(ClassicLook::classic, WidgetRenderingMode::fullColor, resting, {}).environment(restingScene, sleeve),
        classicCell(ClassicLook::frost, WidgetRenderingMode::fullColor, resting, {}).environment(restingScene, away),
    };
    const std::vector<Theme>& themes = Theme::available();
    if (!themes.empty()) {
        // The same theme is drawn three times, with the default scene, the sleeve and the record
        // away. The sheet's width below counts on these three cells beside the two classic ones.
        for (const RestingScene& scene : {RestingScene(), sleeve, away}) {
            cells.push_back(ZStack(Alignment::topLeading(), {backdrop(themes[0]), View(ThemedDeck{themes[0], resting, coverArt(), false})})
                                .environment(restingScene, scene));
        }
    }
    save(HStack(8, cells).padding(8), {2 * 248 + 3 * 356 + 48, 236 + 16}, QStringLiteral("resting-sleeve.png"), deckEnvironment());

    // With the record away the bare mat shows its bright spindle where the resting record's dark label
    // was (the dark mat and the black record differ little across the grooves); with the sleeve on the
    // record the sleeve covers it.
    if (themes.empty()) return;
    // Taking the first theme relies on the early return above, as an empty list has no element 0.
    const Theme& theme = themes[0];
    const auto deck = [&](const RestingScene& scene) {
        return drawCell(ZStack(Alignment::topLeading(), {backdrop(theme), View(ThemedDeck{theme, resting, coverArt(), false})}).environment(restingScene, scene),
                        {356, 170});
    };
    // The lighting keeps its default here. With the dimmed scene, the darker picture alone could
    // push the changed share over the limit, even if no sleeve were drawn.
    RestingScene sleeveOnly;
    sleeveOnly.onRecord = RestingScene::OnRecord::sleeve;
    const QImage plain = deck(RestingScene()), awayDeck = deck(away), sleeved = deck(sleeveOnly);
    const QRectF grooves(84 - 55, 85 - 55, 110, 110);
    const auto spindle = [](const QImage& image) {
        // Averages the pixels within 1.5 points of the platter's centre at (84, 85), an area small
        // enough to hold little besides the spindle.
        return recordtest::meanColour(image, [](QPointF p) { return std::hypot(p.x() - 84, p.y() - 85) <= 1.5; }).grey();
    };
    // The margin of 60 keeps slight shading differences from passing as a spindle that has come
    // into view.
    EXPECT_GT(spindle(awayDeck), spindle(plain) + 60) << "the record taken away";
    EXPECT_GT(changedShare(plain, sleeved, grooves, true), 0.2) << "the sleeve over the record";
}

}  // namespace
