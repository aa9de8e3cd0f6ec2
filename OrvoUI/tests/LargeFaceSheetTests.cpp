// Writes pictures of the large liner-notes faces to the build folder's sheets for people to look at:
// twelve themes across the shelves and the classic look, as the large and the extra-large widget show
// them, playing with the album's notes and resting without them. Nothing is compared against them;
// each sheet only has to come out.

#include "Arm/TonearmMotion.h"
#include "Deck/DeckEnvironment.h"
#include "Faces/ClassicFace.h"
#include "Faces/ControlsRow.h"
#include "Faces/FaceBackgrounds.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ThemedFace.h"
#include "LargeFaces/LargeFace.h"
#include "Record/DodazSpin.h"
#include "FaceSheetSupport.h"
#include "RecordTestSupport.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace views;

namespace {

const Date kNow(800000000);

PlayerState playing()
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Harbour Lights");
    s.artist = QStringLiteral("The Night Ferries");
    s.album = QStringLiteral("Low Water");
    s.trackNumber = 12;
    s.isPlaying = true;
    s.wearLevel = 2;
    s.progress = TrackProgress{240, 80, kNow};
    s.updatedAt = kNow;
    return s;
}

PlayerState resting()
{
    PlayerState s;
    s.updatedAt = kNow - 2 * 3600 - 300;
    return s;
}

AlbumNotes albumNotes()
{
    std::vector<QString> tracks;
    const char* names[] = {"Slack Water", "Gulls Over Pier 4", "Tide Tables", "Ferry Song", "Rope and Rust", "Lantern",
                           "Night Crossing", "The Breakwater", "Fog Signal", "Salt", "Mooring", "Harbour Lights",
                           "Last Boat Home", "Undertow", "Port of Call", "Ebb", "Dawn Watch", "Calm", "Coda"};
    for (const char* n : names) tracks.push_back(QString::fromUtf8(n));
    return AlbumNotes(QStringLiteral("The Night Ferries"), QStringLiteral("Low Water"), QStringLiteral("1977"),
                      QStringLiteral("Tidal Records"), tracks);
}

LastPlayed lastSong()
{
    LastPlayed l;
    l.trackID = QStringLiteral("t0");
    l.title = QStringLiteral("Tide Tables");
    l.artist = QStringLiteral("The Night Ferries");
    l.album = QStringLiteral("Low Water");
    l.wearLevel = 1;
    return l;
}

using facesheet::caption;
using facesheet::coverArt;

const ControlWrap kPlain = [](PlaybackControl, const View& face) { return face; };

// The deck the medium widget draws, as the host hands it to the large face.
View mediumDeck(const std::optional<Theme>& theme, const PlayerState& state)
{
    if (theme) return View(ThemedFace(*theme, state, coverArt(), [&] { return View(ControlsRow{theme->palette, state, kPlain}); }));
    return View(ClassicFace(state, coverArt(), [&] { return View(ControlsRow{std::nullopt, state, kPlain}); })).padding(16);
}

View cell(const std::optional<Theme>& theme, bool isPlaying, bool extraLarge, WidgetRenderingMode mode)
{
    const PlayerState state = isPlaying ? playing() : resting();
    const std::optional<AlbumNotes> notes = isPlaying ? std::optional(albumNotes()) : std::nullopt;
    const WidgetFamily family = extraLarge ? WidgetFamily::systemExtraLarge : WidgetFamily::systemLarge;
    const LargeFace face(theme, state, coverArt(), notes, lastSong(), extraLarge, [&] { return mediumDeck(theme, state); });
    return facesheet::widget(View(face), View(WidgetBackground{theme}), family, mode, false);
}

View row(const QString& title, const std::optional<Theme>& theme, WidgetRenderingMode mode = WidgetRenderingMode::fullColor)
{
    return VStack(HorizontalAlignment::leading(), 3,
                  {caption(title + QStringLiteral(" — large and extra-large: playing with notes, resting without")),
                   HStack(8, {cell(theme, true, false, mode), cell(theme, false, false, mode), cell(theme, true, true, mode),
                              cell(theme, false, true, mode)})});
}

constexpr double kRowWidth = 2 * (364 + 8) + 2 * (752 + 8) + 16;
constexpr double kRowHeight = 382 + 18;

Environment sheetEnvironment()
{
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::moonlight;
    LastPlayedOptions last;
    last.showsSong = true;
    return Environment()
        .setting(artworkColors, facesheet::coverColors())
        .setting(movesTonearm, true)
        .setting(timelineDate, std::optional<Date>(kNow))
        .setting(frameDate, std::optional<Date>(kNow))
        .setting(holdsRecordStill, true)
        .setting(restingScene, scene)
        .setting(lastPlayedSong, std::optional<LastPlayed>(lastSong()))
        .setting(lastPlayedOptions, last);
}

void save(const std::vector<View>& rows, const QString& file)
{
    facesheet::saveRows(rows, file, kRowWidth, kRowHeight, sheetEnvironment());
}

// The first available theme of each shelf, then the round cabinets, more cassettes and retro decks,
// twelve in all.
std::vector<Theme> sampleThemes()
{
    std::vector<Theme> chosen;
    std::set<Theme::Category> seen;
    for (const Theme& t : Theme::available()) {
        if (seen.insert(t.category).second) chosen.push_back(t);
    }
    auto add = [&](const Theme& t) {
        if (chosen.size() < 12 && std::find(chosen.begin(), chosen.end(), t) == chosen.end()) chosen.push_back(t);
    };
    for (const char* id : {"cherryblossom", "milano86"})
        if (std::optional<Theme> t = Theme::named(QString::fromLatin1(id))) add(*t);
    for (const Theme& t : Theme::available())
        if (t.category == Theme::Category::cassette || t.category == Theme::Category::retro) add(t);
    return chosen;
}

}  // namespace

TEST(LargeFaceSheetTests, TwelveThemesLargeAndExtraLarge)
{
    const std::vector<Theme> themes = sampleThemes();
    ASSERT_FALSE(themes.empty());
    for (std::size_t first = 0; first < themes.size(); first += 3) {
        std::vector<View> rows;
        for (std::size_t i = first; i < std::min(themes.size(), first + 3); ++i) rows.push_back(row(themes[i].id, themes[i]));
        save(rows, QStringLiteral("large-faces-%1.png").arg(first / 3 + 1));
    }
}

TEST(LargeFaceSheetTests, ClassicLookAndTheTintedRenderings)
{
    const std::vector<Theme> themes = sampleThemes();
    std::vector<View> rows{row(QStringLiteral("classic"), std::nullopt)};
    if (!themes.empty()) {
        rows.push_back(row(themes.front().id + QStringLiteral(" accented"), themes.front(), WidgetRenderingMode::accented));
        rows.push_back(row(themes.front().id + QStringLiteral(" vibrant"), themes.front(), WidgetRenderingMode::vibrant));
    }
    save(rows, QStringLiteral("large-faces-classic.png"));
}
