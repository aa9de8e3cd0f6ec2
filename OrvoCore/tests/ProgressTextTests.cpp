/*
 * Checks how a track's position and duration become clock text, remaining seconds, a spoken phrase
 * and a date range, and how a seek is predicted before the player confirms it. A TrackProgress
 * holds duration, position and the date of that position, and a moving position is projected from
 * that date. Out-of-range and not-a-number inputs are included because they must still give
 * something displayable.
 */
#include "Timing/ProgressText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const Date at(700'000'000);
}  // namespace

TEST(ProgressText, ClockText)
{
    // Fractions are cut, not rounded, so 59.9 stays at 0:59. Hours appear from 3600 on and then
    // minutes are padded. The text stops at 99:59:59, and negative or not-a-number input reads as
    // 0:00.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {65, "1:05"}, {59.9, "0:59"}, {3599.9, "59:59"}, {3600, "1:00:00"},
                 {3725, "1:02:05"}, {359999.9, "99:59:59"}, {1e9, "99:59:59"}, {-3, "0:00"}, {notANumber, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(Progress::clockText(c.seconds), c.text) << c.seconds;
}

TEST(ProgressText, SecondsLeftIgnoresTinyRemainders)
{
    // The duration counts as 200 whole seconds, so at 200 nothing is left despite the extra 0.7.
    // Parts of a second round up, 4.5 to 5, but at 195.9999999 the surplus of 0.0000001 is ignored
    // and gives 4, not 5.
    const TrackProgress song{200.7, 0, at};
    const struct {
        double after;
        qint64 left;
    } cases[] = {{195.9999999, 4}, {195.5, 5}, {201, 0}, {0, 200}, {199.0004, 1}, {199.0005, 1}, {200, 0}, {notANumber, 0}};
    for (const auto& c : cases) EXPECT_EQ(Progress::secondsLeft(song, c.after), c.left) << c.after;
}

TEST(ProgressText, SpokenPosition)
{
    EXPECT_EQ(Progress::spokenPosition(TrackProgress{210, 65, at}, at, false), "1:05 of 3:30");
    // The last argument projects the position: 60 seconds measured 5 seconds ago is spoken as
    // 1:05. The rows passing false use the stored position, held between zero and the duration.
    EXPECT_EQ(Progress::spokenPosition(TrackProgress{210, 60, at - 5}, at, true), "1:05 of 3:30");
    EXPECT_EQ(Progress::spokenPosition(TrackProgress{200, 300, at}, at, false), "3:20 of 3:20");
    EXPECT_EQ(Progress::spokenPosition(TrackProgress{200, -4, at}, at, false), "0:00 of 3:20");
}

TEST(ProgressText, SecondsAtAPointOfTheBarAndTheSongsSpan)
{
    const TrackProgress song{200.9, 50, at};
    EXPECT_DOUBLE_EQ(Progress::seconds(song, 0.5), 100.45);
    EXPECT_DOUBLE_EQ(Progress::seconds(song, 1.3), 200.9);
    EXPECT_DOUBLE_EQ(Progress::seconds(song, -1), 0);

    // The start lies 50 seconds back and the end is the start plus 200 whole seconds, hence 150
    // ahead. A zero duration gives an empty range, a negative or not-a-number one gives none.
    EXPECT_EQ(Progress::interval(song), (DateRange{at - 50, at + 150}));
    EXPECT_EQ(Progress::interval(TrackProgress{0, 0, at}), (DateRange{at, at}));
    EXPECT_EQ(Progress::interval(TrackProgress{-5, 0, at}), std::nullopt);
    EXPECT_EQ(Progress::interval(TrackProgress{notANumber, 0, at}), std::nullopt);
}

TEST(SeekPrediction, MovesThePositionOnlyWhenThereIsASong)
{
    PlayerState s;
    s.trackID = "t";
    s.isPlaying = true;
    s.updatedAt = at - 100;
    s.progress = TrackProgress{200, 10, at - 20};

    const PlayerState sought = Seek::seeking(s, 1.2, at);
    ASSERT_TRUE(sought.progress.has_value());
    // The fraction 1.2 is limited to the end of the song. The position is dated with the moment of
    // the seek, because keeping the old date would add 20 seconds to later projections.
    EXPECT_EQ(*sought.progress, (TrackProgress{200, 200, at}));
    EXPECT_EQ(sought.updatedAt, s.updatedAt);
    EXPECT_TRUE(sought.isPlaying);
    EXPECT_EQ(Seek::seeking(s, 0.25, at).progress->position, 50);
    EXPECT_EQ(Seek::seeking(s, notANumber, at).progress->position, 0);

    PlayerState noProgress = s;
    noProgress.progress.reset();
    // Without progress or with a zero duration there is nothing to seek in, so the state comes
    // back unchanged, dates included.
    EXPECT_EQ(Seek::seeking(noProgress, 0.5, at), noProgress);
    PlayerState zero = s;
    zero.progress = TrackProgress{0, 0, at - 20};
    EXPECT_EQ(Seek::seeking(zero, 0.5, at), zero);
}
