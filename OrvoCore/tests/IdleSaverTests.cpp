/*
 * Drives IdleSaver with written-down times instead of a real clock, so each decision can be
 * checked to the second. Each call of step gets the current time, the seconds since the last input
 * and the playback and screen state, and answers with an action and an optional delay in seconds.
 * The saver remembers when it was shown, capped or stopped, so the order of the steps matters.
 * Subtracting idle from now gives the moment of the last input, which explains most of the
 * numbers.
 */
#include "Display/IdleSaver.h"

#include <gtest/gtest.h>

using Action = IdleSaver::Action;
using Step = IdleSaver::Step;

namespace {

constexpr int five = 5;  // T = 300 s

struct Tick {
    double now;
    double idle;
    bool playing = true;
    bool enabled = true;
    bool busy = false;
    double cap = 3600;
};

// Runs a scripted timeline and returns each step's answer.
std::vector<Step> run(IdleSaver& saver, const std::vector<Tick>& ticks)
{
    std::vector<Step> out;
    // The saver keeps its state between calls, so several calls of run continue one timeline.
    for (const Tick& t : ticks) out.push_back(saver.step(t.now, t.idle, t.playing, t.enabled, five, t.busy, t.cap));
    return out;
}

IdleSaver showingSince(double since)
{
    IdleSaver saver;
    // An idle time of exactly 300 s is enough to show, so every timeline that starts here is
    // already showing at since, with the last input 300 s earlier.
    EXPECT_EQ(saver.step(since, 300, true, true, five, false, 3600), (Step{Action::show, 1}));
    return saver;
}

}  // namespace

TEST(IdleSaver, SettingsAndCap)
{
    for (qint64 kept : {2, 10, 15}) EXPECT_EQ(IdleSaver::minutes(kept), kept);
    for (qint64 other : {0, 1, 3, 5, 20, -2}) EXPECT_EQ(IdleSaver::minutes(other), 5) << other;
    EXPECT_EQ(IdleSaver::cap(std::nullopt), 3600);
    EXPECT_EQ(IdleSaver::cap(0), 3600);
    EXPECT_EQ(IdleSaver::cap(-1), 3600);
    // The cap is given in minutes and returned in seconds: 10 becomes 600. Missing, zero and
    // negative values give 3600.
    EXPECT_EQ(IdleSaver::cap(10), 600);
}

TEST(IdleSaver, WaitsForTheIdleTime)
{
    IdleSaver saver;
    EXPECT_EQ(saver.step(1000, 120, true, true, five, false, 3600), (Step{Action::none, 180}));
    // Only 2 s are left here, but the delay is not allowed to drop that low and is 5.
    EXPECT_EQ(saver.step(1000, 298, true, true, five, false, 3600), (Step{Action::none, 5}));
    // Idle for long enough, but the screen is busy: nothing is shown and the delay is 30.
    EXPECT_EQ(saver.step(1000, 300, true, true, five, true, 3600), (Step{Action::none, 30}));
    EXPECT_FALSE(saver.isShowing);
    EXPECT_EQ(saver.step(1000, 300, true, true, five, false, 3600), (Step{Action::show, 1}));
    EXPECT_TRUE(saver.isShowing);
    EXPECT_EQ(saver.since, 1000);

    IdleSaver silent;
    for (double idle : {0.0, 300.0, 5000.0}) EXPECT_EQ(silent.step(1000, idle, false, true, five, false, 3600), (Step{Action::none, {}}));
    EXPECT_EQ(silent.step(1000, 5000, true, false, five, false, 3600), (Step{Action::none, {}}));
}

TEST(IdleSaver, FreshInputIsConfirmedOrExcused)
{
    IdleSaver saver = showingSince(1000);
    // The first fresh input, at 1009.9, is only noted, with another look after 0.25 s. The second
    // look finds input at 1010.05, so it is real and the saver hides; 300 - 0.2 s of idle time
    // remain.
    EXPECT_EQ(run(saver, {{1010, 0.1}, {1010.25, 0.2}}), (std::vector<Step>{{Action::none, 0.25}, {Action::hide, 300 - 0.2}}));
    EXPECT_FALSE(saver.isShowing);
    EXPECT_FALSE(saver.cappedAt);

    saver = showingSince(1000);
    EXPECT_EQ(run(saver, {{1010, 0.1}}).front(), (Step{Action::none, 0.25}));
    EXPECT_TRUE(saver.seen);
    saver.excuse(1010.1);
    EXPECT_FALSE(saver.seen);
    // The last input is at 1010.25 - 0.3 = 1009.95, before the excuse at 1010.1, so it does not
    // count and the saver stays.
    EXPECT_EQ(run(saver, {{1010.25, 0.3}}).front(), (Step{Action::none, 1}));
    EXPECT_TRUE(saver.isShowing);

    saver = showingSince(1000);
    // Input at 1008 came after the start at 1000 and is already 2 s old, so it hides at once,
    // without a second look.
    EXPECT_EQ(run(saver, {{1010, 2}}).front(), (Step{Action::hide, 298}));
}

TEST(IdleSaver, ClosesAfterPlaybackStaysStopped)
{
    IdleSaver saver = showingSince(1900);
    // The stop is first seen at 2000. After 119.9 s the saver still shows, after exactly 120 s it
    // hides. The last input stays at about 1500, before the start, so input plays no part.
    const auto steps = run(saver, {{2000, 500, false}, {2119.9, 620, false}, {2120, 620, false}});
    EXPECT_EQ(steps[0], (Step{Action::none, 1}));
    EXPECT_EQ(steps[1], (Step{Action::none, 1}));
    EXPECT_EQ(steps[2], (Step{Action::hide, {}}));
    EXPECT_FALSE(saver.cappedAt);

    saver = showingSince(1900);
    run(saver, {{2000, 500, false}});
    EXPECT_EQ(run(saver, {{2050, 550, true}}).front(), (Step{Action::none, 1}));
    EXPECT_FALSE(saver.stoppedAt);
}

TEST(IdleSaver, CapClosesAndHoldsUntilTheNextInput)
{
    IdleSaver saver = showingSince(1000);
    EXPECT_EQ(run(saver, {{1599, 899, true, true, false, 600}}).front(), (Step{Action::none, 1}));
    EXPECT_EQ(run(saver, {{1600, 900, true, true, false, 600}}).front(), (Step{Action::hide, 5}));
    EXPECT_EQ(saver.cappedAt, 1600);
    // The last input was at 1700 - 1000 = 700, before the cap at 1600. The saver stays closed
    // although the idle time is long past 300 s, and stopped playback does not lift the hold
    // either.
    EXPECT_EQ(run(saver, {{1700, 1000}}).front(), (Step{Action::none, 300}));
    EXPECT_EQ(run(saver, {{1700, 1000, false}}).front(), (Step{Action::none, {}}));
    EXPECT_EQ(saver.cappedAt, 1600);
    // Active at 1650, idle again long enough: the cap is cleared and the idle rules apply at once.
    EXPECT_EQ(run(saver, {{1950, 300}}).front(), (Step{Action::show, 1}));
    EXPECT_FALSE(saver.cappedAt);
}

TEST(IdleSaver, TurningOffOrABusyScreenCloses)
{
    IdleSaver saver = showingSince(1000);
    EXPECT_EQ(run(saver, {{1005, 305, true, false}}).front(), (Step{Action::hide, {}}));

    saver = showingSince(1000);
    EXPECT_EQ(run(saver, {{1005, 305, true, true, true}}).front(), (Step{Action::hide, 30}));

    saver = showingSince(1000);
    // Turned off and past the cap at once, 700 s against 600. The delay is empty as for turning
    // off, yet the cap is still recorded.
    EXPECT_EQ(run(saver, {{1700, 1000, true, false, false, 600}}).front(), (Step{Action::hide, {}}));
    EXPECT_EQ(saver.cappedAt, 1700);

    saver = showingSince(1000);
    saver.dismissed();
    EXPECT_FALSE(saver.isShowing);
    EXPECT_EQ(saver.since, 1000);
    // Nothing is showing any more, so an excuse must not move since.
    saver.excuse(2000);
    EXPECT_EQ(saver.since, 1000);
}

TEST(IdleSaver, ScreenInUseByAnotherApplication)
{
    using Holders = std::vector<std::optional<QString>>;
    EXPECT_FALSE(IdleSaver::screenInUse({QString("com.apple.Music")}, MusicPlayer::appleMusic));
    EXPECT_TRUE(IdleSaver::screenInUse({QString("com.apple.Music"), QString("org.videolan.vlc")}, MusicPlayer::appleMusic));
    // A holder without a name cannot be matched to the player, so it counts as another
    // application.
    EXPECT_TRUE(IdleSaver::screenInUse(Holders{std::nullopt}, MusicPlayer::spotify));
    EXPECT_FALSE(IdleSaver::screenInUse({}, MusicPlayer::spotify));
    EXPECT_FALSE(IdleSaver::screenInUse({}, std::nullopt));
    // Without a current player no holder is excused, not even a music application.
    EXPECT_TRUE(IdleSaver::screenInUse({QString("com.spotify.client")}, std::nullopt));
    EXPECT_FALSE(IdleSaver::screenInUse({QString("com.google.Chrome.helper")}, MusicPlayer::youTubeMusic));
    EXPECT_TRUE(IdleSaver::screenInUse({QString("com.google.Chrome")}, MusicPlayer::spotify));
}
