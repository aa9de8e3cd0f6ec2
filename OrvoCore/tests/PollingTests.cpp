/*
 * Pins down when a music player is asked again for its state and when a playing track's position
 * is checked. Helpers build a PlayerState of a chosen age and pass it with a set of conditions to
 * Polling, which answers with seconds or with no interval at all. Further tests feed drifts into a
 * PositionCheckBackoff, whose stored track, direction and seconds carry over from one record call
 * to the next. The last ones cover the reasons for a position check and the 3 second tolerance of
 * Polling::isOff. Times derive from one fixed date, so no result depends on the real clock.
 */
#include "Timing/Polling.h"

#include <gtest/gtest.h>

namespace {

const Date now(700'000'000);

// The age is turned into an updatedAt before now, so 599 means the state last changed 599 seconds
// ago. Progress stays unset, and tests that need a position add it themselves.
PlayerState state(std::optional<MusicPlayer> player, bool playing, TimeInterval age,
                  std::optional<QString> trackID = QString("track"))
{
    PlayerState s;
    s.player = player;
    s.trackID = trackID;
    s.title = "Song";
    s.isPlaying = playing;
    s.updatedAt = now - age;
    return s;
}

// The defaults describe a placed widget, mains power and a known YouTube Music, so a case names
// just what differs. Designated initializers must follow the declaration order of these fields, so
// reordering them breaks the tables below.
struct Situation {
    bool isAway = false, lowPower = false, widgetPlaced = true, triggered = false, onBattery = false,
         youTubeMusicKnown = true;
};

// The time can be moved instead of the state, which lets one state be examined at several ages.
std::optional<TimeInterval> poll(const PlayerState& s, Situation x, Date at = now)
{
    // Six neighbouring arguments are plain bools, so swapping two still compiles and silently
    // tests something else.
    return Polling::pollInterval(s, x.isAway, x.lowPower, x.widgetPlaced, x.triggered, x.onBattery, x.youTubeMusicKnown, at);
}

}  // namespace

TEST(PollInterval, AcrossPlayersPowerAndWidgets)
{
    const auto apple = MusicPlayer::appleMusic;
    const auto yt = MusicPlayer::youTubeMusic;
    // Boundaries and pairs matter here. Battery doubles the triggered intervals, 60 to 120 and 15
    // to 30. Untriggered searching uses 5 seconds at age 30 and 30 seconds at age 61. A YouTube
    // Music pause is still polled at 599 seconds and dropped at exactly 600.
    const struct {
        const char* what;
        PlayerState state;
        Situation situation;
        std::optional<TimeInterval> interval;
    } cases[] = {
        {"Apple Music playing announces itself", state(apple, true, 10), {.triggered = true}, std::nullopt},
        {"Apple Music paused, triggered", state(apple, false, 100), {.triggered = true}, 60},
        {"Apple Music paused, triggered, battery", state(apple, false, 100), {.triggered = true, .onBattery = true}, 120},
        {"Apple Music paused, YouTube Music unknown", state(apple, false, 100), {.triggered = true, .youTubeMusicKnown = false}, std::nullopt},
        {"Spotify paused, not triggered, fresh", state(MusicPlayer::spotify, false, 30), {}, 5},
        {"no player, not triggered, older", state(std::nullopt, false, 61, std::nullopt), {}, 30},
        {"YouTube Music playing, triggered", state(yt, true, 1000), {.triggered = true}, 15},
        {"YouTube Music playing, triggered, battery", state(yt, true, 1000), {.triggered = true, .onBattery = true}, 30},
        {"YouTube Music paused, triggered", state(yt, false, 10), {.triggered = true}, 60},
        {"YouTube Music paused, triggered, battery", state(yt, false, 10), {.triggered = true, .onBattery = true}, 120},
        {"YouTube Music with a track, untriggered", state(yt, true, 1000), {}, 1},
        {"YouTube Music without a track, fresh", state(yt, false, 10, std::nullopt), {}, 5},
        {"YouTube Music without a track, older", state(yt, true, 1000, std::nullopt), {}, 30},
        {"YouTube Music paused 599 s ago", state(yt, false, 599), {.triggered = true}, 60},
        {"YouTube Music paused 600 s ago", state(yt, false, 600), {.triggered = true}, std::nullopt},
        {"no widgets", state(yt, true, 10), {.widgetPlaced = false}, std::nullopt},
        {"away", state(yt, true, 10), {.isAway = true}, std::nullopt},
        {"low power", state(yt, true, 10), {.lowPower = true}, std::nullopt},
        {"nothing playing", PlayerState::notPlaying(), {}, std::nullopt},
    };
    // Streaming the description names the failing row, since all rows share this one assertion.
    for (const auto& c : cases) EXPECT_EQ(poll(c.state, c.situation), c.interval) << c.what;
}

TEST(PollInterval, AfterAStoppedReadingSearchesThenStops)
{
    PlaybackInfo stopped = PlaybackInfo::stopped();
    // A plain notPlaying state is not polled at all, as the last table row shows. Applying a
    // stopped reading at now starts a search that is timed from that moment.
    const PlayerState s = PlayerState::notPlaying().applying(stopped, MusicPlayer::appleMusic, now);
    EXPECT_EQ(poll(s, {}, now + 1), 5);
    EXPECT_EQ(poll(s, {}, now + 59), 5);
    // The limits belong to the later phase: 59 seconds still gives 5, 60 gives 30, and 600 ends
    // the search.
    EXPECT_EQ(poll(s, {}, now + 60), 30);
    EXPECT_EQ(poll(s, {}, now + 599), 30);
    EXPECT_EQ(poll(s, {}, now + 600), std::nullopt);
}

TEST(PositionChecks, RunOnlyForAPlayingTrackThatIsFollowed)
{
    const PlayerState playing = state(MusicPlayer::spotify, true, 5);
    const PlayerState paused = state(MusicPlayer::spotify, false, 5);
    const PlayerState noTrack = state(MusicPlayer::spotify, true, 5, std::nullopt);
    // The last flag is true in this row and the next, yet both fail, so a paused player or a
    // missing track outweighs even full screen.
    EXPECT_FALSE(Polling::checksPosition(paused, true, false, false, true, true));
    EXPECT_FALSE(Polling::checksPosition(noTrack, true, false, false, true, true));
    EXPECT_TRUE(Polling::checksPosition(playing, false, true, true, false, true));  // full screen wins
    // This is the one passing combination without full screen. The four rows after it each flip a
    // single flag of it, so each flag is shown to matter by itself.
    EXPECT_TRUE(Polling::checksPosition(playing, true, false, false, true, false));
    EXPECT_FALSE(Polling::checksPosition(playing, false, false, false, true, false));
    EXPECT_FALSE(Polling::checksPosition(playing, true, true, false, true, false));
    EXPECT_FALSE(Polling::checksPosition(playing, true, false, true, true, false));
    EXPECT_FALSE(Polling::checksPosition(playing, true, false, false, false, false));
}

TEST(PositionCheckBackoff, DoublesWhileTheDriftKeepsItsDirection)
{
    // A fresh backoff has no track or drift recorded, so this shows the two starting intervals, 15
    // and 60 seconds, chosen by the second argument.
    PositionCheckBackoff backoff;
    const std::optional<QString> track = QString("a");
    EXPECT_EQ(backoff.interval(track, false), 15);
    EXPECT_EQ(backoff.interval(track, true), 60);

    std::vector<TimeInterval> seen;
    for (double drift : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) {
        // The interval is read before the drift is recorded, so each entry shows the effect of the
        // earlier drifts. The first drift merely sets the direction and leaves 15. The following
        // ones double it to 30, 60, 120 and 240, and the next doubling, 480, is capped at 300.
        seen.push_back(backoff.interval(track, false));
        backoff.record(track, drift);
    }
    EXPECT_EQ(seen, (std::vector<TimeInterval>{15, 15, 30, 60, 120, 240, 300}));
    EXPECT_EQ(backoff.interval(track, false), 300);
    EXPECT_EQ(backoff.interval(QString("b"), false), 15);  // a new track starts short
    // An absent track differs from the recorded one, so the grown 300 seconds do not apply here
    // either.
    EXPECT_EQ(backoff.interval(std::nullopt, true), 60);
}

TEST(PositionCheckBackoff, FallsBackOnAnythingElse)
{
    const std::optional<QString> track = QString("a");
    // Two drifts in the same direction bring a new backoff from 15 to 30 seconds. Each case below
    // starts from such a copy, so none inherits the state of another.
    const auto grown = [&] {
        PositionCheckBackoff b;
        b.record(track, 2);
        b.record(track, 2);
        return b;
    };
    // If growth failed, the later checks for 15 would pass without any reset having happened, so
    // the test stops here.
    ASSERT_EQ(grown().seconds, 30);

    PositionCheckBackoff b = grown();
    // The new direction is remembered along with the reset, so a further negative drift would
    // count as a repeat.
    b.record(track, -1);  // direction changed
    EXPECT_EQ(b.seconds, 15);
    EXPECT_EQ(b.ahead, false);

    b = grown();
    b.record(track, 0);  // exactly 0 is not ahead
    EXPECT_EQ(b.seconds, 15);
    // The zero before it was stored as not ahead, so this negative drift continues that direction
    // and doubles 15 to 30.
    b.record(track, -0.5);
    EXPECT_EQ(b.seconds, 30);

    b = grown();
    // A missing drift also clears the direction, unlike a change of sign, which stores the new
    // one.
    b.record(track, std::nullopt);  // no progress
    EXPECT_EQ(b.seconds, 15);
    EXPECT_EQ(b.ahead, std::nullopt);

    b = grown();
    // The drift has the same sign as before, so the change of track alone causes the reset.
    b.record(QString("b"), 2);
    EXPECT_EQ(b.seconds, 15);
    EXPECT_EQ(b.trackID, QString("b"));

    PositionCheckBackoff none;
    none.record(std::nullopt, 1);
    none.record(std::nullopt, 1);  // two absent tracks are the same
    EXPECT_EQ(none.seconds, 30);
    EXPECT_EQ(none.interval(std::nullopt, false), 30);
}

TEST(PositionCheck, ReasonsThatAskAnywayAndRedraw)
{
    // The two questions are independent: being told asks anyway but does not redraw an unmoved
    // position, while a press does both and a scheduled check does neither.
    EXPECT_FALSE(PositionCheck::asksAnyway(PositionCheck::scheduled));
    EXPECT_TRUE(PositionCheck::asksAnyway(PositionCheck::told));
    EXPECT_TRUE(PositionCheck::asksAnyway(PositionCheck::pressed));
    EXPECT_FALSE(PositionCheck::redrawsUnmoved(PositionCheck::scheduled));
    EXPECT_FALSE(PositionCheck::redrawsUnmoved(PositionCheck::told));
    EXPECT_TRUE(PositionCheck::redrawsUnmoved(PositionCheck::pressed));
}

TEST(PositionIsOff, OnlyForTheSamePlayingSongMoreThan3SecondsAway)
{
    PlayerState s = state(MusicPlayer::spotify, true, 0);
    s.progress = TrackProgress{200, 50, now - 10};  // projected to 60 s now
    const QString spotify = "com.spotify.client";
    // The tolerance is exclusive and works both ways: 63 is exactly 3 seconds from 60 and passes,
    // while 64 and 56 are 4 seconds away and count as off.
    EXPECT_FALSE(Polling::isOff(s, spotify, QString("Song"), 63, now));
    EXPECT_TRUE(Polling::isOff(s, spotify, QString("Song"), 64, now));
    EXPECT_TRUE(Polling::isOff(s, spotify, QString("Song"), 56, now));
    // From here on 100 is 40 seconds from the projection, so a false result comes from the
    // mismatched player, title or missing value and not from the tolerance.
    EXPECT_FALSE(Polling::isOff(s, "com.apple.Music", QString("Song"), 100, now));
    EXPECT_FALSE(Polling::isOff(s, spotify, std::nullopt, 100, now));
    EXPECT_FALSE(Polling::isOff(s, spotify, QString("Other"), 100, now));
    EXPECT_FALSE(Polling::isOff(s, spotify, QString("Song"), std::nullopt, now));

    PlayerState paused = s;
    paused.isPlaying = false;
    EXPECT_FALSE(Polling::isOff(paused, spotify, QString("Song"), 100, now));

    PlayerState apple = s;
    // The identifier has to belong to the state's own player: the one refused for Spotify above is
    // accepted here.
    apple.player = MusicPlayer::appleMusic;
    EXPECT_TRUE(Polling::isOff(apple, "com.apple.Music", QString("Song"), 100, now));

    PlayerState yt = s;
    yt.player = MusicPlayer::youTubeMusic;
    EXPECT_FALSE(Polling::isOff(yt, spotify, QString("Song"), 100, now));

    PlayerState noProgress = s;
    noProgress.progress.reset();
    EXPECT_FALSE(Polling::isOff(noProgress, spotify, QString("Song"), 100, now));
}
