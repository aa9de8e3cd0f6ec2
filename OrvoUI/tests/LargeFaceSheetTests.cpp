// Writes pictures of the large liner-notes faces to the build folder's sheets for people to look at:
// twelve themes across the shelves and the classic look, as the large and the extra-large widget show
// them, playing with the album's notes and resting without them. Nothing is compared against the
// pictures; each sheet also checks what a person sees on it.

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

// One fixed instant for the player's states and the environment's dates, so the pictures don't
// depend on when the test runs.
const Date kNow(800000000);

// The title is the twelfth in albumNotes and the number is 12 as well, so the player and the notes
// agree on the place. Changing one means changing the other.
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
    // Stamped with the same instant that sheetEnvironment gives as the drawing's date, so no time
    // passes between this reading and the picture.
    s.progress = TrackProgress{240, 80, kNow};
    s.updatedAt = kNow;
    return s;
}

// No track ID is set, which makes this the resting state. The last update lies 7500 seconds back,
// or two hours and five minutes.
PlayerState resting()
{
    PlayerState s;
    s.updatedAt = kNow - 2 * 3600 - 300;
    return s;
}

// Nineteen titles, a long list that the large and the extra-large face both have to lay out.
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

// Hands each control's face back unchanged, so the controls are drawn without anything wrapped
// around them.
const ControlWrap kPlain = [](PlaybackControl, const View& face) { return face; };

// The deck the medium widget draws, as the host hands it to the large face.
View mediumDeck(const std::optional<Theme>& theme, const PlayerState& state)
{
    // A theme colours the controls from its own palette. The classic look has no palette to pass
    // on and gets its 16-point margin here.
    if (theme) return View(ThemedFace(*theme, state, coverArt(), [&] { return View(ControlsRow{theme->palette, state, kPlain}); }));
    return View(ClassicFace(state, coverArt(), [&] { return View(ControlsRow{std::nullopt, state, kPlain}); })).padding(16);
}

// The playing flag switches the state and the notes together, so a resting cell never has notes.
// The last song is passed in both cases.
View cell(const std::optional<Theme>& theme, bool isPlaying, bool extraLarge, WidgetRenderingMode mode)
{
    const PlayerState state = isPlaying ? playing() : resting();
    const std::optional<AlbumNotes> notes = isPlaying ? std::optional(albumNotes()) : std::nullopt;
    const WidgetFamily family = extraLarge ? WidgetFamily::systemExtraLarge : WidgetFamily::systemLarge;
    const LargeFace face(theme, state, coverArt(), notes, lastSong(), extraLarge, [&] { return mediumDeck(theme, state); });
    // The last argument means not padded; facesheet::widget negates it before passing it to the
    // frame.
    return facesheet::widget(View(face), View(WidgetBackground{theme}), family, mode, false);
}

View row(const QString& title, const std::optional<Theme>& theme, WidgetRenderingMode mode = WidgetRenderingMode::fullColor)
{
    return VStack(HorizontalAlignment::leading(), 3,
                  {caption(title + QStringLiteral(" — large and extra-large: playing with notes, resting without")),
                   HStack(8, {cell(theme, true, false, mode), cell(theme, false, false, mode), cell(theme, true, true, mode),
                              cell(theme, false, true, mode)})});
}

// Two large and two extra-large cells, each with an 8-point gap, plus 8 points of sheet padding on
// both sides: 2 × 372 + 2 × 760 + 16 = 2280.
constexpr double kRowWidth = 2 * (364 + 8) + 2 * (752 + 8) + 16;
// The 382-point widget and 18 points for the caption and the space under it. saveRows adds 6 per
// row and 16 overall, so three rows make a sheet 3 × 406 + 16 = 1234 points high.
constexpr double kRowHeight = 382 + 18;

// Both the saved sheets and the pixel checks draw with this environment, so the checks measure
// what the sheets show. The fixed dates and the still record matter for comparing two drawings:
// without them, differences could come from motion and not from the notes.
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
        // The insertion succeeds only for the first theme of a category, so later ones on the same
        // shelf are passed over here.
        if (seen.insert(t.category).second) chosen.push_back(t);
    }
    auto add = [&](const Theme& t) {
        // Later picks are dropped once there are twelve or when the theme is already chosen. The
        // shelf pass above doesn't go through this limit.
        if (chosen.size() < 12 && std::find(chosen.begin(), chosen.end(), t) == chosen.end()) chosen.push_back(t);
    };
    // These come before the general fill so that they get a place while there is room; an id that
    // names no theme is skipped.
    for (const char* id : {"cherryblossom", "milano86"})
        if (std::optional<Theme> t = Theme::named(QString::fromLatin1(id))) add(*t);
    for (const Theme& t : Theme::available())
        if (t.category == Theme::Category::cassette || t.category == Theme::Category::retro) add(t);
    return chosen;
}

// Drawn at scale 1, so a pixel is a point and the rectangles used by the checks can be given in
// widget coordinates.
QImage drawCell(const std::optional<Theme>& theme, bool isPlaying, bool extraLarge, WidgetRenderingMode mode)
{
    const QSizeF size(extraLarge ? 752 : 364, 382);
    return recordtest::draw(cell(theme, isPlaying, extraLarge, mode), size, 1, sheetEnvironment());
}

// The share of the pixels of a rectangle whose colour differs by more than 30 in some channel.
double changedShare(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            // The largest channel difference decides: 100 against 131 in green alone counts as
            // changed, 100 against 130 does not.
            changed += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())}) > 30;
            ++n;
        }
    }
    return double(changed) / n;
}

// Playing, the lower part of the widget holds the album's notes; resting it holds none, so the two
// differ across much of it.
void expectNotesOnlyWhilePlaying(const std::optional<Theme>& theme)
{
    for (bool extraLarge : {false, true}) {
        SCOPED_TRACE(extraLarge ? "extra large" : "large");
        const QImage playingCell = drawCell(theme, true, extraLarge, WidgetRenderingMode::fullColor);
        const QImage restingCell = drawCell(theme, false, extraLarge, WidgetRenderingMode::fullColor);
        // Rows 200 to 369 of 382, below the upper part and short of the bottom edge. For the large
        // widget that is 364 × 170 = 61,880 pixels, so more than 1,856 of them have to change.
        const QRect lower(0, 200, playingCell.width(), 170);
        EXPECT_GT(changedShare(playingCell, restingCell, lower), 0.03);
    }
}

}  // namespace

TEST(LargeFaceSheetTests, TwelveThemesLargeAndExtraLarge)
{
    const std::vector<Theme> themes = sampleThemes();
    ASSERT_FALSE(themes.empty());
    // Three themes to a sheet, numbered from 1: twelve themes give four files, the last starting
    // at index 9 with 9 / 3 + 1 = 4. A count that three doesn't divide leaves the last sheet
    // shorter.
    for (std::size_t first = 0; first < themes.size(); first += 3) {
        std::vector<View> rows;
        for (std::size_t i = first; i < std::min(themes.size(), first + 3); ++i) rows.push_back(row(themes[i].id, themes[i]));
        save(rows, QStringLiteral("large-faces-%1.png").arg(first / 3 + 1));
    }
    for (const Theme& theme : themes) {
        SCOPED_TRACE(theme.id.toStdString());
        expectNotesOnlyWhilePlaying(theme);
    }
}

TEST(LargeFaceSheetTests, ClassicLookAndTheTintedRenderings)
{
    const std::vector<Theme> themes = sampleThemes();
    // A missing theme stands for the classic look, so this row and its check work even when no
    // themes are available.
    std::vector<View> rows{row(QStringLiteral("classic"), std::nullopt)};
    if (!themes.empty()) {
        rows.push_back(row(themes.front().id + QStringLiteral(" accented"), themes.front(), WidgetRenderingMode::accented));
        rows.push_back(row(themes.front().id + QStringLiteral(" vibrant"), themes.front(), WidgetRenderingMode::vibrant));
    }
    save(rows, QStringLiteral("large-faces-classic.png"));

    expectNotesOnlyWhilePlaying(std::nullopt);
    // The vibrant widget is drawn without colour: white and greys only.
    if (themes.empty()) return;
    const QImage vibrant = drawCell(themes.front(), true, false, WidgetRenderingMode::vibrant);
    int coloured = 0;
    for (int y = 0; y < vibrant.height(); ++y) {
        for (int x = 0; x < vibrant.width(); ++x) {
            const QColor c = vibrant.pixelColor(x, y);
            // The gap between the strongest and the weakest channel measures colour: a grey gives
            // 0, while (200, 190, 170) gives 30 and counts. Gaps up to 24 are tolerated.
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
        }
    }
    // Fewer than one pixel in a hundred may be coloured: for the 364 × 382 widget the limit is
    // 139,048 / 100, or 1,390 in whole numbers.
    EXPECT_LT(coloured, vibrant.width() * vibrant.height() / 100);
}
