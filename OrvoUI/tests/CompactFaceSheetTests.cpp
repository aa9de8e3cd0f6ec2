// Writes pictures of the compact faces to the build folder's sheets for people to look at: twelve
// themes across the shelves and the classic looks, as the medium and the small widget show them,
// playing, paused and resting, in full colour, accented and vibrant. Nothing is compared against
// them; each sheet only has to come out.

#include "Arm/TonearmMotion.h"
#include "Deck/DeckEnvironment.h"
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

}  // namespace

TEST(CompactFaceSheetTests, TwelveThemesMediumAndSmall)
{
    const std::vector<Theme> themes = sampleThemes();
    ASSERT_FALSE(themes.empty());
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
