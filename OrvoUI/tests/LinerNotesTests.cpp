// The liner notes' text column: what it says for each state of the main program, the song and the
// album, and the relative "last played" line.

#include "Arm/TonearmMotion.h"
#include "Faces/FaceEnvironment.h"
#include "LargeFaces/LinerNotes.h"
#include "RecordTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

using namespace views;

namespace {

// Every time in these tests is this moment or an offset from it in seconds, so no expected text
// depends on the clock.
const Date notesNow(800000000);

// A song with each text the column can show. Its trackNumber agrees with the place of "Low Tide"
// in albumNotes, third of four, so "Track 3 of 4" holds by either count; change one and the other
// has to follow. isPlaying stays at its default, and the palette test sets it itself.
PlayerState loaded()
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.title = QStringLiteral("Low Tide");
    s.artist = QStringLiteral("Pale Fins");
    s.album = QStringLiteral("Harbour");
    s.trackNumber = 3;
    s.updatedAt = notesNow;
    return s;
}

// A state with no track. Only updatedAt is set, because the relative line counts from it; passing
// distantPast stands for a state that has never changed.
PlayerState notesResting(Date updatedAt = notesNow)
{
    PlayerState s;
    s.updatedAt = updatedAt;
    return s;
}

// The album differs from both the playing song's and the one in albumNotes, so an expected "Shore"
// can only have come from here.
LastPlayed notesLastSong()
{
    LastPlayed l;
    l.trackID = QStringLiteral("old");
    l.title = QStringLiteral("Evening");
    l.artist = QStringLiteral("Grey Gulls");
    l.album = QStringLiteral("Shore");
    return l;
}

// The album title carries "(Deluxe)" while the loaded song says plain "Harbour", which lets each
// case tell whether the notes or the song supplied the album line. The four titles give the "of
// 4"; without notes the line stops at "Track 3".
AlbumNotes albumNotes(std::optional<QString> year, std::optional<QString> label)
{
    return AlbumNotes(QStringLiteral("Pale Fins"), QStringLiteral("Harbour (Deluxe)"), std::move(year), std::move(label),
                      {QStringLiteral("Dawn"), QStringLiteral("Gulls"), QStringLiteral("Low Tide"), QStringLiteral("Dusk")});
}

using SubLine = LinerNotes::SubLine;

}  // namespace

TEST(LinerNotesTests, WhatTheColumnSaysForEachState)
{
    const auto withYear = albumNotes(QStringLiteral("1977"), QStringLiteral("Tidal"));
    // The cases pin an order of precedence: a main program that isn't running hides even a loaded
    // song, a loaded song hides the last one, and notes replace the album name of either. With no
    // song and no last song, the notes are ignored too.
    struct Case {
        const char* name;
        PlayerState state;
        std::optional<AlbumNotes> notes;
        std::optional<LastPlayed> last;
        bool running;
        // A SubLine holds either a finished text or a date to count from, and the cases fill one
        // of the two. A distantPast state gets the bare text "Last played", since there is no
        // useful moment to count from.
        LinerNotes::Lines expected;
    } cases[] = {
        {"not running", loaded(), withYear, notesLastSong(), false,
         {QStringLiteral("Rudodor isn't running"), QStringLiteral("Click to open"), false, std::nullopt, std::nullopt}},
        {"nothing played yet", notesResting(), withYear, std::nullopt, true,
         {QStringLiteral("Put a record on"), std::nullopt, true, std::nullopt, std::nullopt}},
        {"last song at rest", notesResting(), std::nullopt, notesLastSong(), true,
         {QStringLiteral("Evening"), QStringLiteral("Grey Gulls"), true, QStringLiteral("Shore"), SubLine{std::nullopt, notesNow}}},
        {"last song with notes", notesResting(), withYear, notesLastSong(), true,
         {QStringLiteral("Evening"), QStringLiteral("Grey Gulls"), true, QStringLiteral("Harbour (Deluxe)"),
          SubLine{std::nullopt, notesNow}}},
        {"a state that never changed", notesResting(Date::distantPast()), std::nullopt, notesLastSong(), true,
         {QStringLiteral("Evening"), QStringLiteral("Grey Gulls"), true, QStringLiteral("Shore"),
          SubLine{QStringLiteral("Last played"), std::nullopt}}},
        {"playing with year and label", loaded(), withYear, notesLastSong(), true,
         {QStringLiteral("Low Tide"), QStringLiteral("Pale Fins"), true, QStringLiteral("Harbour (Deluxe) \u00B7 Track 3 of 4"),
          SubLine{QStringLiteral("1977 \u00B7 Tidal"), std::nullopt}}},
        {"playing, label only", loaded(), albumNotes(std::nullopt, QStringLiteral("Tidal")), std::nullopt, true,
         {QStringLiteral("Low Tide"), QStringLiteral("Pale Fins"), true, QStringLiteral("Harbour (Deluxe) \u00B7 Track 3 of 4"),
          SubLine{QStringLiteral("Tidal"), std::nullopt}}},
        {"playing, neither year nor label", loaded(), albumNotes(std::nullopt, std::nullopt), std::nullopt, true,
         {QStringLiteral("Low Tide"), QStringLiteral("Pale Fins"), true, QStringLiteral("Harbour (Deluxe) \u00B7 Track 3 of 4"),
          std::nullopt}},
        {"playing without notes", loaded(), std::nullopt, std::nullopt, true,
         {QStringLiteral("Low Tide"), QStringLiteral("Pale Fins"), true, QStringLiteral("Harbour \u00B7 Track 3"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole set of lines at once, so a line that should be absent fails the case
        // just as a wrong text does.
        EXPECT_EQ(LinerNotes::lines(c.state, c.notes, c.last, c.running), c.expected);
    }
}

TEST(LinerNotesTests, TheLastPlayedLineCountsFromTheStateChange)
{
    // 180 seconds give 3 minutes, and no hour part appears below one hour.
    EXPECT_EQ(LinerNotes::subLineText(SubLine{std::nullopt, notesNow}, notesNow + 180), QStringLiteral("Last played \u00B7 3 min ago"));
    // 7500 seconds are 2 × 3600 + 300, hence two units: 2 hr and 5 min.
    EXPECT_EQ(LinerNotes::subLineText(SubLine{std::nullopt, notesNow}, notesNow + 7500),
              QStringLiteral("Last played \u00B7 2 hr, 5 min ago"));
    EXPECT_EQ(LinerNotes::subLineText(SubLine{QStringLiteral("Last played"), std::nullopt}, notesNow), QStringLiteral("Last played"));
}

TEST(LinerNotesTests, TextTakesThePaletteAndTheBarSitsAtTheBottom)
{
    PlayerState s = loaded();
    s.isPlaying = true;
    s.progress = TrackProgress{200, 100, notesNow};
    // Each part gets its own primary colour: red for the title, blue for the secondary text, green
    // for everything in the bar. A pixel's colour then tells which part drew it.
    NotesPalette palette(nullptr);
    palette.text = Color::rgb(1, 0, 0);
    palette.secondary = Color::rgb(0, 0, 1);
    Theme::Palette bar;
    bar.text = Color::rgb(0, 1, 0);
    bar.secondaryText = Color::rgb(0, 1, 0);
    bar.accent = Color::rgb(0, 1, 0);
    const View notes = View(LinerNotes{s, albumNotes(QStringLiteral("1977"), std::nullopt), std::nullopt, palette, bar, 144});
    // Both dates are pinned to the moment the progress was taken, so the bar doesn't move between
    // runs.
    const Environment env = Environment().setting(frameDate, std::optional<Date>(notesNow)).setting(timelineDate, std::optional<Date>(notesNow));
    const QImage drawn = recordtest::draw(notes.frame(144, 118), {144, 118}, 2, env);

    // Rows are given in points, y0 included and y1 not, and doubled because the picture is drawn
    // at scale 2: countIn(0, 22) reads pixel rows 0 to 43.
    auto countIn = [&](int y0, int y1, auto test) {
        int n = 0;
        for (int y = y0 * 2; y < y1 * 2; ++y)
            for (int x = 0; x < drawn.width(); ++x) n += test(drawn.pixelColor(x, y));
        return n;
    };
    // The limits are loose so that the soft edges of letters still count, yet no colour can pass
    // two of the three tests.
    auto red = [](const QColor& c) { return c.alpha() > 128 && c.red() > 150 && c.blue() < 80 && c.green() < 80; };
    auto blue = [](const QColor& c) { return c.alpha() > 128 && c.blue() > 150 && c.red() < 80 && c.green() < 80; };
    auto green = [](const QColor& c) { return c.alpha() > 128 && c.green() > 150 && c.red() < 80 && c.blue() < 80; };
    EXPECT_GT(countIn(0, 22, red), 20);     // the title at the top
    EXPECT_EQ(countIn(40, 118, red), 0);
    EXPECT_GT(countIn(18, 70, blue), 20);   // artist and album block under it
    EXPECT_GT(countIn(90, 118, green), 10);  // the bar at the bottom
    EXPECT_EQ(countIn(0, 60, green), 0);
}
