#include "Log/PlayTracker.h"
#include "Player/PlayerState.h"

#include <gtest/gtest.h>

namespace {

const QString song = QStringLiteral("spotify:track:1");
const Date t0(800'000'000);

// Feeds readings of one track every `step` seconds while playing from `from` to `to`; returns the
// positions at which update() reported a count.
std::vector<double> play(PlayTracker& tracker, const QString& track, double duration, double from, double to, double step,
                         Date start)
{
    std::vector<double> countedAt;
    for (double p = from; p <= to; p += step)
        if (tracker.update(track, duration, p, true, start + (p - from))) countedAt.push_back(p);
    return countedAt;
}

PlayerState playing(const QString& track, double duration, double position, Date readAt, bool isPlaying = true)
{
    PlayerState s = PlayerState::notPlaying();
    s.trackID = track;
    s.isPlaying = isPlaying;
    s.progress = TrackProgress{duration, position, readAt};
    return s;
}

}  // namespace

TEST(PlayTracker, CountsOnceWhenEnoughIsHeard)
{
    struct Case {
        double duration;
        std::vector<double> countedAt;
    };
    const Case cases[] = {
        {180, {90}},     // half of a 3-minute track
        {600, {240}},    // capped at 4 minutes
        {240, {120}},
        {31, {15.5}},    // the shortest track that can count
        {30, {}},        // never
        {25, {}},
    };
    for (const auto& c : cases) {
        PlayTracker tracker;
        EXPECT_EQ(play(tracker, song, c.duration, 0, c.duration, 0.5, t0), c.countedAt) << c.duration;
        if (!c.countedAt.empty()) {
            EXPECT_EQ(tracker.lastCounted, (CountedPlay{song, c.countedAt.front()}));
            EXPECT_TRUE(tracker.counted);
        }
    }
}

TEST(PlayTracker, PausesSeeksAndBackwardMovesAddNothing)
{
    struct Step {
        double gap;       // seconds since the previous reading
        double position;
        bool isPlaying;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        double listened;
    };
    const Case cases[] = {
        {"straight listening", {{0, 10, true}, {5, 15, true}, {5, 20, true}}, 10},
        {"seek forward", {{0, 10, true}, {5, 70, true}}, 0},
        {"a little ahead is still listening", {{0, 10, true}, {5, 17, true}}, 5},
        {"beyond the tolerance is a seek", {{0, 10, true}, {5, 18.5, true}}, 0},
        {"exactly at the tolerance", {{0, 10, true}, {5, 18, true}}, 5},
        {"backward", {{0, 50, true}, {5, 40, true}, {5, 45, true}}, 5},
        {"paused readings", {{0, 10, false}, {5, 15, false}, {5, 20, true}}, 0},
        {"the interval after a pause", {{0, 10, true}, {5, 10, false}, {60, 15, true}}, 0},
        {"a reading from the past", {{0, 10, true}, {-5, 12, true}}, 0},
        {"a slow clock", {{0, 10, true}, {5, 12, true}}, 2},
    };
    for (const auto& c : cases) {
        PlayTracker tracker;
        Date at = t0;
        for (const auto& s : c.steps) {
            at = at + s.gap;
            EXPECT_FALSE(tracker.update(song, 300, s.position, s.isPlaying, at)) << c.what;
        }
        EXPECT_DOUBLE_EQ(tracker.listened, c.listened) << c.what;
        EXPECT_FALSE(tracker.counted) << c.what;
    }
}

TEST(PlayTracker, NothingCountsWhilePaused)
{
    PlayTracker tracker;
    play(tracker, song, 100, 0, 49, 1, t0);
    EXPECT_DOUBLE_EQ(tracker.listened, 49);
    // Enough has been heard once this reading arrives, but it says paused.
    EXPECT_FALSE(tracker.update(song, 100, 50, false, t0 + 50));
    EXPECT_DOUBLE_EQ(tracker.listened, 50);
    EXPECT_TRUE(tracker.update(song, 100, 50, true, t0 + 80));
}

TEST(PlayTracker, ARepeatedTrackCanCountAgainButAnotherTrackStartsFresh)
{
    PlayTracker tracker;
    EXPECT_EQ(play(tracker, song, 100, 0, 95, 1, t0).size(), 1u);
    // From 95 % back to 2 %: a new listen of the same track.
    EXPECT_FALSE(tracker.update(song, 100, 2, true, t0 + 96));
    EXPECT_FALSE(tracker.counted);
    EXPECT_DOUBLE_EQ(tracker.listened, 0);
    EXPECT_EQ(play(tracker, song, 100, 3, 60, 1, t0 + 97), std::vector<double>{52});

    // A jump back that is no start-over keeps the listen counted.
    EXPECT_FALSE(tracker.update(song, 100, 30, true, t0 + 200));
    EXPECT_TRUE(tracker.counted);

    EXPECT_FALSE(tracker.update(QStringLiteral("other"), 100, 0, true, t0 + 300));
    EXPECT_FALSE(tracker.counted);
    EXPECT_EQ(tracker.trackID, QStringLiteral("other"));
}

TEST(PlayTracker, AListenCountedBeforeARelaunchIsNotCountedAgain)
{
    const CountedPlay before{song, 120};
    PlayTracker resumed(before);
    EXPECT_FALSE(resumed.update(song, 300, 150, true, t0));
    EXPECT_TRUE(resumed.counted);
    EXPECT_TRUE(play(resumed, song, 300, 151, 299, 1, t0 + 1).empty());

    PlayTracker earlier(before);
    EXPECT_FALSE(earlier.update(song, 300, 60, true, t0));
    EXPECT_FALSE(earlier.counted);
    EXPECT_EQ(play(earlier, song, 300, 61, 300, 1, t0 + 1), std::vector<double>{210});

    // Only the very first reading of a new tracker resumes; a later return to the track is a new listen.
    PlayTracker returning(before);
    returning.update(QStringLiteral("other"), 300, 0, true, t0);
    EXPECT_FALSE(returning.update(song, 300, 150, true, t0 + 1));
    EXPECT_FALSE(returning.counted);
}

TEST(PlayTracker, FinishCarriesTheLastReadingForward)
{
    PlayTracker tracker;
    tracker.update(song, 200, 80, true, t0 + 20);
    tracker.update(song, 200, 100, true, t0 + 40);
    PlayTracker untouched = tracker;

    // Read 20 s ago, playing, 100 s left: 20 s further on, 20 s more heard.
    EXPECT_FALSE(tracker.finish(playing(song, 200, 100, t0 + 40), t0 + 60));
    EXPECT_DOUBLE_EQ(*tracker.lastPosition, 120);
    EXPECT_DOUBLE_EQ(tracker.listened, 40);
    EXPECT_EQ(tracker.lastReport, t0 + 60);

    // Long after the song would have ended: nothing.
    PlayTracker late = untouched;
    EXPECT_FALSE(late.finish(playing(song, 200, 100, t0 + 40), t0 + 40 + 200));
    EXPECT_EQ(late, untouched);

    // Another track, no progress or no track: nothing.
    for (PlayerState s : {playing(QStringLiteral("other"), 200, 100, t0), PlayerState::notPlaying()}) {
        PlayTracker t = untouched;
        EXPECT_FALSE(t.finish(s, t0 + 10));
        EXPECT_EQ(t, untouched);
    }
    PlayerState noProgress = playing(song, 200, 100, t0);
    noProgress.progress.reset();
    PlayTracker t = untouched;
    EXPECT_FALSE(t.finish(noProgress, t0 + 10));
    EXPECT_EQ(t, untouched);
}

TEST(PlayTracker, FinishCountsAListenThatReachedItsShare)
{
    PlayTracker tracker;
    play(tracker, song, 100, 0, 40, 1, t0);
    // Paused states are not moved on; playing ones are, up to the end of the track.
    PlayTracker paused = tracker;
    EXPECT_FALSE(paused.finish(playing(song, 100, 40, t0 + 40, false), t0 + 70));
    EXPECT_DOUBLE_EQ(*paused.lastPosition, 40);

    EXPECT_TRUE(tracker.finish(playing(song, 100, 40, t0 + 40), t0 + 50));
    EXPECT_EQ(tracker.lastCounted, (CountedPlay{song, 50}));

    PlayTracker nearEnd;
    nearEnd.update(song, 100, 90, true, t0);
    nearEnd.finish(playing(song, 100, 90, t0), t0 + 25);  // 15 s past the end, within the grace
    EXPECT_DOUBLE_EQ(*nearEnd.lastPosition, 100);
}
