// Writes pictures of the compact faces to the build folder's sheets for people to look at: twelve
// themes across the shelves and the classic looks, as the medium and the small widget show them,
// playing, paused and resting, in full colour, accented and vibrant. Nothing is compared against
// the pictures; each sheet also checks what a person sees on it.

#include "Arm/TonearmMotion.h"
#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Faces/ClassicFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/SmallBackground.h"
#include "Faces/SmallFace.h"
#include "Faces/ThemedFace.h"
#include "Record/DodazSpin.h"
#include "FaceSheetSupport.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>
#include <WidgetChrome.h>

#include <gtest/gtest.h>


#include <algorithm>
#include <set>

using namespace views;

namespace {

const Date kNow(800000000);

enum class Moment { playing, paused, resting };

PlayerState stateAt(Moment moment)
{
    PlayerState s;
    if (moment == Moment::resting) return s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Harbour Lights");
    s.artist = QStringLiteral("The Night Ferries");
    s.isPlaying = moment == Moment::playing;
    s.progress = TrackProgress{240, 80, kNow};
    s.updatedAt = kNow;
    return s;
}

using facesheet::caption;
using facesheet::coverArt;
using facesheet::widget;
const std::vector<ArtworkColor>& kColors = facesheet::coverColors();

const ControlWrap kPlain = [](PlaybackControl, const View& face) { return face; };

View mediumCell(const std::optional<Theme>& theme, Moment moment, WidgetRenderingMode mode)
{
    const PlayerState state = stateAt(moment);
    if (theme) {
        const ThemedFace face(*theme, state, coverArt(), [&] { return View(ControlsRow{theme->palette, state, kPlain}); });
        return widget(View(face), View(WidgetBackground{theme}), WidgetFamily::systemMedium, mode, false);
    }
    const ClassicFace face(state, coverArt(), [&] { return View(ControlsRow{std::nullopt, state, kPlain}); });
    return widget(View(face), View(ClassicBackground{coverArt()}), WidgetFamily::systemMedium, mode, true);
}

View smallCell(const std::optional<Theme>& theme, Moment moment, WidgetRenderingMode mode)
{
    const PlayerState state = stateAt(moment);
    return widget(View(SmallFace{theme, state, coverArt()}), View(SmallBackground{theme, kColors}), WidgetFamily::systemSmall, mode, false);
}

View row(const QString& title, const std::optional<Theme>& theme)
{
    std::vector<View> cells;
    for (Moment m : {Moment::playing, Moment::paused, Moment::resting}) cells.push_back(mediumCell(theme, m, WidgetRenderingMode::fullColor));
    cells.push_back(mediumCell(theme, Moment::playing, WidgetRenderingMode::accented));
    cells.push_back(mediumCell(theme, Moment::playing, WidgetRenderingMode::vibrant));
    for (Moment m : {Moment::playing, Moment::paused, Moment::resting}) cells.push_back(smallCell(theme, m, WidgetRenderingMode::fullColor));
    cells.push_back(smallCell(theme, Moment::playing, WidgetRenderingMode::accented));
    cells.push_back(smallCell(theme, Moment::playing, WidgetRenderingMode::vibrant));
    return VStack(HorizontalAlignment::leading(), 3,
                  {caption(title + QStringLiteral(" — medium and small: playing, paused, resting, then accented and vibrant")),
                   HStack(8, cells)});
}

constexpr double kRowWidth = 5 * (364 + 8) + 5 * (170 + 8) + 16;
constexpr double kRowHeight = 170 + 18;

Environment sheetEnvironment()
{
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::lightsLow;
    scene.beside = RestingScene::Beside::coffee;
    return Environment()
        .setting(artworkColors, kColors)
        .setting(movesTonearm, true)
        .setting(timelineDate, std::optional<Date>(kNow))
        .setting(frameDate, std::optional<Date>(kNow))
        .setting(holdsRecordStill, true)
        .setting(restingScene, scene);
}

void save(const std::vector<View>& rows, const QString& file, const Environment& env, double width = kRowWidth)
{
    facesheet::saveRows(rows, file, width, kRowHeight, env);
}

// The first available theme of each shelf, then a second cassette and a retro deck, twelve in all.
std::vector<Theme> sampleThemes()
{
    std::vector<Theme> chosen;
    std::set<Theme::Category> seen;
    for (const Theme& t : Theme::available()) {
        if (seen.insert(t.category).second) chosen.push_back(t);
    }
    for (const Theme& t : Theme::available()) {
        if (chosen.size() >= 12) break;
        if (std::find(chosen.begin(), chosen.end(), t) != chosen.end()) continue;
        if (t.category == Theme::Category::cassette || t.category == Theme::Category::retro) chosen.push_back(t);
    }
    return chosen;
}

// Where the small widget (170 points square) shows a point of the design canvas: the crop's centre
// at the widget's centre, the crop's side across the widget.
QPointF inSmallWidget(const QRectF& crop, QPointF canvas)
{
    const double s = 170 / crop.width();
    return {85 + (canvas.x() - crop.center().x()) * s, 85 + (canvas.y() - crop.center().y()) * s};
}

// The mean colour of the 5 × 5 pixels around a point of an image drawn at 1×.
QColor around(const QImage& image, QPointF at)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return QColor(r / n, g / n, b / n);
}

// The middle of the sample cover is its dark blue disc.
bool showsCoverMiddle(const QColor& c) { return c.blue() > c.red() + 15 && c.blue() > c.green(); }

// The small widget shows the canvas through one crop: the face and its background carry a canvas
// point to the same place, where the record's label (the cover's middle) or the tape's cover window is.
void expectSmallWidgetCrop(const Theme& theme, int* coverShown)
{
    SCOPED_TRACE(theme.id.toStdString());
    const QRectF crop = smallCrop(theme);
    const Environment env = sheetEnvironment().setting(restingScene, RestingScene());
    const QImage face = recordtest::draw(View(SmallFace{theme, stateAt(Moment::playing), coverArt()}), {170, 170}, 1, env);
    const CassetteLayout* tape = theme.layout.asCassette();
    const QPointF middle = tape ? tape->art.center() : DesignCanvas::recordCenter();
    const QColor shown = around(face, inSmallWidget(crop, middle));
    // The same point of the whole deck, drawn on the canvas: a marbled record tints the label it lies
    // over, and a tape shell can lie over part of its cover window, so the small face shows there what
    // the deck shows there, the cover's blue where nothing lies over it.
    const PlayerState playing = stateAt(Moment::playing);
    const QImage deck = recordtest::draw(View(ThemedFace(theme, playing, coverArt(), [] { return View(EmptyView()); })), {356, 170}, 1, env);
    const QColor expected = around(deck, middle);
    const auto rgb = [](const QColor& c) { return testing::Message() << "rgb " << c.red() << "," << c.green() << "," << c.blue(); };
    EXPECT_LE(std::max({std::abs(shown.red() - expected.red()), std::abs(shown.green() - expected.green()),
                        std::abs(shown.blue() - expected.blue())}),
              30)
        << rgb(shown) << " where the deck shows " << rgb(expected);
    if (showsCoverMiddle(shown)) ++*coverShown;
    if (!tape) return;
    // The background is the backdrop through the same crop (the backdrop file is drawn at 2×).
    const std::optional<QImage> backdrop = theme.backdrop();
    ASSERT_TRUE(backdrop);
    const QImage background = recordtest::draw(View(SmallBackground{theme, kColors}), {170, 170}, 1, env);
    for (const QPointF canvas : {crop.center() + QPointF(0.3 * crop.width(), 0.3 * crop.height()),
                                 crop.center() - QPointF(0.3 * crop.width(), 0.35 * crop.height())}) {
        const double k = backdrop->width() / 356.0;
        const QColor expected = around(*backdrop, canvas * k);
        const QColor seen = around(background, inSmallWidget(crop, canvas));
        EXPECT_NEAR(seen.red(), expected.red(), 16) << canvas.x() << "," << canvas.y();
        EXPECT_NEAR(seen.green(), expected.green(), 16) << canvas.x() << "," << canvas.y();
        EXPECT_NEAR(seen.blue(), expected.blue(), 16) << canvas.x() << "," << canvas.y();
    }
}

}  // namespace

TEST(CompactFaceSheetTests, TwelveThemesMediumAndSmall)
{
    const std::vector<Theme> themes = sampleThemes();
    ASSERT_FALSE(themes.empty());
    int coverShown = 0;  // themes whose small face shows the cover's own blue at the point
    for (const Theme& theme : themes) expectSmallWidgetCrop(theme, &coverShown);
    EXPECT_GE(coverShown, int(themes.size()) - 3);
    for (std::size_t first = 0; first < themes.size(); first += 4) {
        std::vector<View> rows;
        for (std::size_t i = first; i < std::min(themes.size(), first + 4); ++i) rows.push_back(row(themes[i].id, themes[i]));
        save(rows, QStringLiteral("compact-faces-%1.png").arg(first / 4 + 1), sheetEnvironment());
    }
}

TEST(CompactFaceSheetTests, ClassicLooksMediumAndSmall)
{
    std::vector<View> rows;
    for (ClassicLook look : json::allCases<ClassicLook>()) {
        rows.push_back(row(json::rawValue(look), std::nullopt).environment(classicLookKey, look));
    }
    save(rows, QStringLiteral("compact-faces-classic.png"), sheetEnvironment());

    // The looks whose text is light stand on dark backgrounds, the pale looks on light ones.
    const auto brightness = [](ClassicLook look) {
        const Environment env = sheetEnvironment().setting(classicLookKey, look);
        const QImage image = recordtest::draw(View(ClassicBackground{coverArt()}), {364, 170}, 1, env);
        return qGray(around(image, {300, 40}).rgb());
    };
    EXPECT_LT(brightness(ClassicLook::nightglow), 70);
    EXPECT_LT(brightness(ClassicLook::prism), 150);
    EXPECT_LT(brightness(ClassicLook::player), 150);
    EXPECT_GT(brightness(ClassicLook::sorbet), 190);
    EXPECT_GT(brightness(ClassicLook::classic), 190);
}

// What the desktop shows of six themes playing, in full colour, accented and vibrant: in the
// accented mode the medium widget holds the classic face (the widget's own rule), the small one
// the face's accented rows.
TEST(CompactFaceSheetTests, AccentedFaces)
{
    std::vector<Theme> themes = sampleThemes();
    themes.resize(std::min<std::size_t>(themes.size(), 6));
    const bool hasCassette = std::any_of(themes.begin(), themes.end(), [](const Theme& t) { return t.layout.isCassette(); });
    if (!hasCassette) {
        for (const Theme& t : Theme::available()) {
            if (!t.layout.isCassette()) continue;
            themes.back() = t;
            break;
        }
    }
    ASSERT_FALSE(themes.empty());
    const std::vector<WidgetRenderingMode> modes{WidgetRenderingMode::fullColor, WidgetRenderingMode::accented, WidgetRenderingMode::vibrant};
    std::vector<View> rows;
    for (const Theme& theme : themes) {
        std::vector<View> cells;
        for (WidgetRenderingMode mode : modes) {
            cells.push_back(mode == WidgetRenderingMode::accented ? mediumCell(std::nullopt, Moment::playing, mode) : mediumCell(theme, Moment::playing, mode));
        }
        for (WidgetRenderingMode mode : modes) cells.push_back(smallCell(theme, Moment::playing, mode));
        rows.push_back(VStack(HorizontalAlignment::leading(), 3,
                              {caption(theme.id + QStringLiteral(" — medium and small: full colour, accented, vibrant")), HStack(8, cells)}));
    }
    save(rows, QStringLiteral("accented-faces.png"), sheetEnvironment(), 3 * (364 + 8) + 3 * (170 + 8) + 16);
}
