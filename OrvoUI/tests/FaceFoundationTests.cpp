/*
 * Checks the values that drawing a face rests on: muted tones and a gradient made from a cover
 * colour, the colours and track line of the album notes, and the choice of font for each
 * handwritten character. The tone and track-line rules are tables run through parameterized tests,
 * where one body computes the result for a row and compares it with what the row expects. The
 * other tests build a theme, an image or a text themselves. Registering the handwriting font adds
 * it to Qt's application-wide font database, so that test asks for it twice and expects the same
 * id.
 */
#include "Faces/Handwriting.h"
#include "Faces/MutedTone.h"
#include "Faces/NotesPalette.h"
#include "ThemeTestSupport.h"

#include "Render.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace themetest;
using views::Color;

namespace {

// ---- Muted tones ----

struct ToneCase {
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique in its table and hold only letters, digits or underscores.
    const char* name;
    double r, g, b;
    // Hue is a fraction of a full turn. For paleBlue, blue is the largest channel and the spread
    // is 0.8 - 0.4 = 0.4, so the hue is (4 + (0.4 - 0.6) / 0.4) / 6 = 3.5 / 6 = 7/12.
    double hue, saturation, brightness;
    bool light;
};

class MutedTones : public testing::TestWithParam<ToneCase> {};

TEST_P(MutedTones, CalmTheColourWithinBounds)
{
    const ToneCase& c = GetParam();
    const views::HSB t = mutedTone(c.r, c.g, c.b);
    // A grey has no hue of its own, so the table expects exactly 0 there rather than an arbitrary
    // angle.
    EXPECT_NEAR(t.hue, c.hue, 1e-6);
    EXPECT_NEAR(t.saturation, c.saturation, 1e-6);
    // Brightness is held between 0.34 and 0.78: black is lifted to the lower bound, and white and
    // pure red are brought down to the upper one.
    EXPECT_NEAR(t.brightness, c.brightness, 1e-6);
    EXPECT_EQ(isLightTone(c.r, c.g, c.b), c.light);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, MutedTones,
    testing::Values(ToneCase{"black", 0, 0, 0, 0, 0, 0.34, false},
                    ToneCase{"pureRed", 1, 0, 0, 0, 0.38, 0.78, true},
                    ToneCase{"white", 1, 1, 1, 0, 0, 0.78, true},
                    // Greys keep their brightness; the light line lies between 0.4 and 0.5.
                    ToneCase{"darkGrey", 0.4, 0.4, 0.4, 0, 0, 0.4, false},
                    ToneCase{"midGrey", 0.5, 0.5, 0.5, 0, 0, 0.5, true},
                    // A pale blue: saturation 0.6 × 0.5 = 0.3, under the 0.38 cap.
                    ToneCase{"paleBlue", 0.4, 0.6, 0.8, 7.0 / 12.0, 0.3, 0.78, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MutedGradient, RunsFromLighterToDarkerAcrossTheFrame)
{
    const QImage image = views::render(mutedGradient(1, 0, 0), {100, 100}, 1);
    // The samples sit just inside two opposite corners, near the ends of the gradient. White at a
    // tenth closes a tenth of the gap to full brightness, which takes 0.85 to 0.865, and it also
    // thins the colour, so saturation must be lower here.
    const views::HSB topLeft = Color::fromQColor(image.pixelColor(1, 1)).hsb();
    const views::HSB bottomRight = Color::fromQColor(image.pixelColor(98, 98)).hsb();
    // Brightness 0.85 at saturation 0.323 to 0.73 at 0.38, under a faint white light at the top left.
    EXPECT_NEAR(topLeft.brightness, 0.85 + 0.1 * 0.15, 0.03);
    EXPECT_NEAR(bottomRight.brightness, 0.73, 0.02);
    EXPECT_NEAR(bottomRight.saturation, 0.38, 0.03);
    EXPECT_LT(topLeft.saturation, bottomRight.saturation);
    EXPECT_EQ(image.pixelColor(50, 50).alpha(), 255);
}

// ---- Notes palette and track line ----

TEST(NotesPalette, ColoursByTheKindOfTheme)
{
    // The cast selects the constructor that takes a pointer; the optional form is exercised at the
    // end of this test.
    const NotesPalette none(static_cast<const Theme*>(nullptr));
    EXPECT_EQ(none.text, Color::primary());
    EXPECT_EQ(none.secondary, Color::secondary());
    EXPECT_EQ(none.accent, Color::rgb(30.0 / 255, 215.0 / 255, 96.0 / 255));

    const Theme tape = cassette("c", "c");
    const NotesPalette onTape(&tape);
    // On a cassette the text is white whatever its palette says; only the accent is taken from the
    // theme.
    EXPECT_EQ(onTape.text, Color::white());
    EXPECT_EQ(onTape.secondary, Color::white().opacity(0.62));
    EXPECT_EQ(onTape.accent, tape.palette.accent);

    Theme deck = turntable("t", "t");
    EXPECT_EQ(NotesPalette(&deck).text, deck.palette.text);
    EXPECT_EQ(NotesPalette(&deck).secondary, deck.palette.secondaryText);
    // Until these two are set, the palette's text colours are used, as just checked. Once set, the
    // controls' colours win, and the optional constructor must follow the same rule.
    deck.palette.controls = Color::rgb255(0x2E, 0x1C, 0x0E);
    deck.palette.secondaryControls = Color::rgb255(0x5A, 0x38, 0x18);
    EXPECT_EQ(NotesPalette(std::optional(deck)).text, *deck.palette.controls);
    EXPECT_EQ(NotesPalette(std::optional(deck)).secondary, *deck.palette.secondaryControls);
}

struct LineCase {
    const char* name;
    // False leaves the player without a track ID, which is what makes trackLine treat it as
    // resting.
    bool loaded;
    std::optional<QString> album;
    // The player's own number, used only when the notes don't list the title: foundInNotes passes
    // 7 but expects the 3 found in the notes.
    std::optional<qint64> trackNumber;
    QString title;
    std::optional<AlbumNotes> notes;
    bool lastPlayed;
    // No value means that there is no line at all, which differs from an empty string.
    std::optional<QString> expected;
};

// Titles run from "Song 1" to "Song N", so "Song 3" is found in third place, while a bare "Song"
// matches none of them.
AlbumNotes notes(const QString& album, int tracks)
{
    std::vector<QString> titles;
    for (int i = 1; i <= tracks; ++i) titles.push_back(QStringLiteral("Song %1").arg(i));
    return AlbumNotes("Artist", album, std::nullopt, std::nullopt, titles);
}

class TrackLines : public testing::TestWithParam<LineCase> {};

TEST_P(TrackLines, NameTheAlbumAndThePlace)
{
    const LineCase& c = GetParam();
    PlayerState s;
    if (c.loaded) s.trackID = QStringLiteral("t1");
    s.title = c.title;
    s.album = c.album;
    s.trackNumber = c.trackNumber;
    std::optional<LastPlayed> last;
    // The ID, title and album differ from the loaded track's, so a line built from the wrong
    // source shows up in the comparison.
    if (c.lastPlayed) last = LastPlayed{"t0", "Old", "Someone", std::nullopt, QStringLiteral("Earlier Album"), std::nullopt};
    EXPECT_EQ(trackLine(s, c.notes, last), c.expected);
}

const QString blue = QStringLiteral("Blue Hour");
// A middle dot with a space on each side. It appears only between two parts, so a line with just
// an album or just a number has none.
const QString dot = QStringLiteral(" \u00B7 ");

// While a track is loaded, the notes' album replaces the player's even when it is empty, so
// emptyNotesAlbum yields "Track 2" and not "Mine". At rest the player's leftover album and number
// are ignored: the line is the notes' album, or else the last played one, and without a last
// played song there is none, even with notes.
INSTANTIATE_TEST_SUITE_P(
    Examples, TrackLines,
    testing::Values(LineCase{"trackWithoutNotes", true, blue, 7, "Song", std::nullopt, false, blue + dot + "Track 7"},
                    LineCase{"foundInNotes", true, blue, 7, "Song 3", notes(blue, 12), false, blue + dot + "Track 3 of 12"},
                    LineCase{"noAlbum", true, std::nullopt, 7, "Song", std::nullopt, false, QString("Track 7")},
                    LineCase{"notesWithoutTheTitle", true, blue, 9, "Other", notes(blue, 4), false, blue + dot + "Track 9"},
                    LineCase{"notesAlbumWins", true, QString("Mine"), std::nullopt, "Song", notes("Theirs", 2), false,
                             QString("Theirs")},
                    LineCase{"emptyNotesAlbum", true, QString("Mine"), 2, "Other", notes("", 1), false, QString("Track 2")},
                    LineCase{"trackZero", true, blue, 0, "Other", notes(blue, 3), false, blue + dot + "Track 0"},
                    LineCase{"nothing", true, std::nullopt, std::nullopt, "Song", std::nullopt, false, std::nullopt},
                    LineCase{"restingWithNotes", false, blue, 3, "", notes("Noted", 3), true, QString("Noted")},
                    LineCase{"restingLastPlayed", false, blue, 3, "", std::nullopt, true, QString("Earlier Album")},
                    LineCase{"restingWithoutLastPlayed", false, blue, 3, "", notes("Noted", 3), false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Handwriting ----

TEST(Handwriting, RegistersTheShippedFaceOnce)
{
    Handwriting::registerFont();
    const auto id = Handwriting::registeredFontID();
    // Stops the test here when there is no id, because the next line dereferences it.
    ASSERT_TRUE(id.has_value()) << "Fonts/ReenieBeanie.ttf is missing from the resource folder";
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(*id).contains(QStringLiteral("Breip")));
    // A second call must keep the first id; registering the file again would give a new one.
    Handwriting::registerFont();
    EXPECT_EQ(Handwriting::registeredFontID(), id);
}

TEST(Handwriting, CoveredCharactersComeFromTheFace)
{
    const CharacterSet& covered = Handwriting::coveredCharacters();
    EXPECT_TRUE(covered.contains(U'a'));
    EXPECT_TRUE(covered.contains(U'Z'));
    EXPECT_FALSE(covered.contains(U'\U0001F3B5'));  // a musical note emoji
    EXPECT_FALSE(covered.contains(U'\u65E5'));      // a CJK ideograph
}

TEST(Handwriting, FallbackIsChosenPerCharacter)
{
    // A small covered set keeps the case independent of the face's exact repertoire.
    const CharacterSet covered({{U'A', U'Z'}, {U'a', U'z'}, {U' ', U' '}});
    const views::Font other = views::Font::system(11, views::FontWeight::light);

    EXPECT_TRUE(Handwriting::attributedText("", other, covered).plainText().isEmpty());

    const views::Text plain = Handwriting::attributedText("Blue Hour", other, covered);
    // A run without a font of its own is one the handwriting face can draw. This loop would also
    // pass with no runs, so the text comparison after it is what proves that the words are there.
    for (const auto& run : plain.runs()) EXPECT_FALSE(run.font.has_value());
    EXPECT_EQ(plain.plainText(), "Blue Hour");

    // "e" + a combining mark the face lacks falls back whole; so does a skin-toned emoji.
    const QString mixed = QString::fromUtf8("Ke\u0301y \U0001F44D\U0001F3FD ok");
    const views::Text text = Handwriting::attributedText(mixed, other, covered);
    EXPECT_EQ(text.plainText(), mixed);
    // Reduces each run to its text and whether it carries the fallback font, so splits and order
    // are compared together. The spaces are in the covered set and therefore join the handwritten
    // runs, as in "y " and " ok".
    std::vector<std::pair<QString, bool>> runs;
    for (const auto& run : text.runs()) runs.emplace_back(run.text, run.font.has_value());
    const std::vector<std::pair<QString, bool>> expected{{"K", false},
                                                         {QString::fromUtf8("e\u0301"), true},
                                                         {"y ", false},
                                                         {QString::fromUtf8("\U0001F44D\U0001F3FD"), true},
                                                         {" ok", false}};
    EXPECT_EQ(runs, expected);
    for (const auto& run : text.runs())
        if (run.font) {
            EXPECT_EQ(*run.font, other);
        }
}

}  // namespace
