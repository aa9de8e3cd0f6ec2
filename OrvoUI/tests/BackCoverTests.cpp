// The back cover: the side A/B split with its "and N more" lines, the playing row, and the title and
// credit it falls back to without notes.

#include "LargeFaces/BackCover.h"
#include "RecordTestSupport.h"

#include <Views.h>

#include <gtest/gtest.h>

#include <numeric>

using namespace views;

namespace {

// Consecutive numbers from first, so range(9, 9) gives rows 9 to 17, the whole of side B of an
// 18-track album.
std::vector<int> range(int first, int count)
{
    std::vector<int> v(std::size_t(count), 0);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Titles count from 1 while rows count from 0, so row 12 is "Song 13". playingRow() names its song
// by the same rule, and the two must stay in step or the title lookup finds nothing. The label is
// left out on purpose for the credit checks below.
AlbumNotes notesOf(int tracks)
{
    std::vector<QString> titles;
    for (int i = 1; i <= tracks; ++i) titles.push_back(QStringLiteral("Song %1").arg(i));
    return AlbumNotes(QStringLiteral("Pale Fins"), QStringLiteral("Harbour"), QStringLiteral("1977"), std::nullopt, titles);
}

// Carries no track number, so a row can be found through the title alone.
PlayerState playingRow(int row)
{
    PlayerState s;
    s.trackID = QStringLiteral("t");
    s.title = QStringLiteral("Song %1").arg(row + 1);
    s.artist = QStringLiteral("Pale Fins");
    return s;
}

// Pixels in the plain look's accent green: the playing row's number.
int accentPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0 to the count. The gap of more than 80 between green and
            // red keeps out greys and whites, whose channels lie close together.
            n += c.alpha() > 200 && c.green() > 150 && c.red() < 110 && c.blue() < 150 && c.green() - c.red() > 80;
        }
    return n;
}

}  // namespace

TEST(BackCoverTests, TracksSplitIntoSidesWithTheLongOnesCutShort)
{
    using Side = BackCover::Side;
    const QString a = QStringLiteral("Side A"), b = QStringLiteral("Side B");
    // An expected Side reads: its name, first row, last row, the rows written out, and how many
    // are left out. An odd track goes to side A. Nine rows fit on a side; with ten, the "more"
    // line takes a row of its own, so 19 tracks give side A rows 0 to 9 with 0 to 7 written and 2
    // left out, while side B's nine all fit.
    struct Case {
        int n;
        std::vector<Side> expected;
    } cases[] = {
        {0, {}},
        {1, {Side{a, 0, 0, {0}, 0}}},
        {2, {Side{a, 0, 0, {0}, 0}, Side{b, 1, 1, {1}, 0}}},
        {3, {Side{a, 0, 1, {0, 1}, 0}, Side{b, 2, 2, {2}, 0}}},
        {18, {Side{a, 0, 8, range(0, 9), 0}, Side{b, 9, 17, range(9, 9), 0}}},
        {19, {Side{a, 0, 9, range(0, 8), 2}, Side{b, 10, 18, range(10, 9), 0}}},
        {20, {Side{a, 0, 9, range(0, 8), 2}, Side{b, 10, 19, range(10, 8), 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(BackCover::sides(c.n), c.expected);
    }
}

TEST(BackCoverTests, ThePlayingRowShowsInItsSideUnlessItIsLeftOut)
{
    // With 19 tracks side A holds rows 0 to 9 and side B rows 10 to 18, so row 12 is the third
    // line of side B.
    const AlbumNotes notes = notesOf(19);
    EXPECT_EQ(BackCover::currentRow(playingRow(12), notes), 12);
    EXPECT_EQ(BackCover::currentRow(playingRow(12), std::nullopt), std::nullopt);
    PlayerState idle = playingRow(12);
    // Without a track ID nothing counts as playing, even though the title still matches a row.
    idle.trackID.reset();
    EXPECT_EQ(BackCover::currentRow(idle, notes), std::nullopt);

    auto draw = [&](const PlayerState& state) {
        return recordtest::draw(View(BackCover{std::nullopt, state, notes}).frame(452, 344), {452, 344});
    };
    const int onSideB = accentPixels(draw(playingRow(12)));
    EXPECT_GT(onSideB, 8);
    EXPECT_EQ(accentPixels(draw(playingRow(8))), 0);  // side A's ninth row hides under "and 2 more"
    // "Song 41" matches none of the 19 titles, which leaves the track number as the one way to
    // find the row. The number counts from 1, so 19 means row 18.
    PlayerState byNumber = playingRow(40);
    byNumber.trackNumber = 19;  // the last row of side B, found by its number
    EXPECT_GT(accentPixels(draw(byNumber)), 8);
}

TEST(BackCoverTests, TitleAndCreditFallBackWithoutNotes)
{
    PlayerState s = playingRow(0);
    s.album = QStringLiteral("Harbour Live");
    // An album name that is present but empty is a different case from having no notes at all.
    AlbumNotes emptyAlbum = notesOf(3);
    emptyAlbum.album.clear();
    AlbumNotes noLabel = notesOf(3);
    AlbumNotes blankYear = notesOf(3);
    blankYear.year = QString();
    blankYear.label = QStringLiteral("Tidal");
    PlayerState noAlbum = s;
    noAlbum.album.reset();

    EXPECT_EQ(BackCover::title(s, notesOf(3)), QStringLiteral("Harbour"));
    EXPECT_EQ(BackCover::title(s, emptyAlbum), QString());  // the notes win even when empty
    EXPECT_EQ(BackCover::title(s, std::nullopt), QStringLiteral("Harbour Live"));
    // The fallback goes from the notes' album to the player's album, then the song's title, then
    // the prompt for an empty deck.
    EXPECT_EQ(BackCover::title(noAlbum, std::nullopt), QStringLiteral("Song 1"));
    EXPECT_EQ(BackCover::title(PlayerState{}, std::nullopt), QStringLiteral("Put a record on"));

    EXPECT_EQ(BackCover::credit(s, noLabel), QStringLiteral("Pale Fins \u00B7 1977"));
    // A blank year drops out together with its separator, so the label follows the artist
    // directly.
    EXPECT_EQ(BackCover::credit(s, blankYear), QStringLiteral("Pale Fins \u00B7 Tidal"));
    EXPECT_EQ(BackCover::credit(s, std::nullopt), QStringLiteral("Pale Fins"));
    EXPECT_EQ(BackCover::credit(PlayerState{}, std::nullopt), QString());
}

TEST(BackCoverTests, AThemedCoverLiesOnItsPlinthWithASpineShadow)
{
    const std::optional<Theme> walnut = Theme::named(QStringLiteral("walnutBare"));
    ASSERT_TRUE(walnut) << "theme images missing";
    const QImage themed = recordtest::draw(View(BackCover{walnut, playingRow(0), notesOf(6)}).frame(452, 344), {452, 344});
    const QImage plain = recordtest::draw(View(BackCover{std::nullopt, playingRow(0), notesOf(6)}).frame(452, 344), {452, 344});
    // This point near the lower right corner lies beyond the cover itself: the plinth fills it
    // under a theme, and the plain look leaves it clear.
    EXPECT_EQ(recordtest::pixelAt(themed, 440, 330).alpha(), 255);
    EXPECT_TRUE(recordtest::isClear(recordtest::pixelAt(plain, 440, 330)));
    // The spine is darker than the plinth beside it.
    EXPECT_LT(qGray(recordtest::pixelAt(themed, 1, 330).rgb()), qGray(recordtest::pixelAt(themed, 14, 330).rgb()));
}
