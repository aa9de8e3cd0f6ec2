/*
 * Checks the time arithmetic behind the moving parts: the angle of the spinning record, the dates
 * at which the tonearm is redrawn, the reloads that keep those dates coming, and the arm's angles.
 * No test reads the real clock: times are offsets from one fixed date, and each function receives
 * the current time as an argument. A player state yields the fraction played and the song end, the
 * end limits the entry dates, and the reload functions decide when a fresh set is needed.
 */
#include "Player/PlayerState.h"
#include "Player/Spin.h"
#include "Player/TonearmSweep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Whole seconds of this size are exact in a double, so dates built from whole offsets can be
// compared with plain equality.
const Date a(700'000'000);

// A playing state whose song (of `duration` s) is at `position` at `progressDate`.
PlayerState song(double duration, double position, Date progressDate, Date updatedAt)
{
    PlayerState s;
    s.trackID = "t";
    s.isPlaying = true;
    s.updatedAt = updatedAt;
    s.progress = TrackProgress{duration, position, progressDate};
    return s;
}

std::vector<double> offsets(const std::vector<Date>& dates, Date from)
{
    std::vector<double> out;
    for (Date d : dates) out.push_back(d - from);
    return out;
}

}  // namespace

TEST(Spin, TurnsOfTheClockHandPerRecordTurn)
{
    const struct {
        double every, perRecordTurn;
        // The ratio is rounded and kept between 1 and 30: 18 / 12 = 1.5 gives 2, 18 / 60 gives 1,
        // and 40 / 0.5 = 80 is cut to 30. An interval of 0 gives the same 18 as one second, and
        // NaN gives 1, so no input leads to an endless or empty turn.
        int turns;
    } cases[] = {{60, 18, 1}, {1, 18, 18}, {0.5, 40, 30}, {0, 18, 18}, {18, 18, 1}, {12, 18, 2}, {std::nan(""), 18, 1}};
    for (const auto& c : cases) EXPECT_EQ(Spin::turns(c.every, c.perRecordTurn), c.turns) << c.every << " " << c.perRecordTurn;
}

TEST(Spin, ClockAngleFollowsTheWallClockSince1970)
{
    // Whole turns must come out as exactly 0 even at 97,000,000 turns of 18 s, where the seconds
    // are large. A quarter turn later, 4.5 / 18 * 360 gives 90. Times before 1970 wrap upwards to
    // 270 instead of going negative.
    for (double k : {0.0, 1.0, 1000.0, 97'000'000.0}) {
        EXPECT_EQ(Spin::angle(Date::fromTimeIntervalSince1970(k * 18), 18), 0.0) << k;
        EXPECT_NEAR(Spin::angle(Date::fromTimeIntervalSince1970(k * 18 + 4.5), 18), 90.0, 1e-6) << k;
    }
    EXPECT_NEAR(Spin::angle(Date::fromTimeIntervalSince1970(-4.5), 18), 270.0, 1e-9);
    EXPECT_EQ(Spin::normalized(-30), 330);
    EXPECT_EQ(Spin::normalized(720), 0);
    // Adding 360 to such a tiny negative number rounds to 360 itself, which lies outside the
    // range. The result must still be below 360.
    const double tiny = Spin::normalized(-1e-20);
    EXPECT_TRUE(tiny >= 0 && tiny < 360) << tiny;
}

TEST(Spin, SpinsOnlyWhenPlayingWithoutPowerSavingOrReducedMotion)
{
    // The arguments are playing, saving power and reduced motion; either of the last two is enough
    // to stop the record. Heat counts as saving power from serious upwards, even when the low
    // power setting is off.
    EXPECT_TRUE(Spin::shouldSpin(true, false, false));
    EXPECT_FALSE(Spin::shouldSpin(true, true, false));
    EXPECT_FALSE(Spin::shouldSpin(true, false, true));
    EXPECT_FALSE(Spin::shouldSpin(false, false, false));
    EXPECT_FALSE(Spin::savesPower(false, ThermalState::fair));
    EXPECT_TRUE(Spin::savesPower(false, ThermalState::serious));
    EXPECT_TRUE(Spin::savesPower(false, ThermalState::critical));
    EXPECT_TRUE(Spin::savesPower(true, ThermalState::nominal));
}

TEST(Timeline, FractionPlayedAndSongEnd)
{
    // A paused position does not advance, and one before the start counts as 0: had the clock run
    // on, 48 of 100 s would have been played at a + 50. A duration of 0 gives no fraction, which
    // avoids dividing by it.
    PlayerState paused = song(100, -2, a, a);
    paused.isPlaying = false;
    EXPECT_EQ(paused.fractionPlayed(a + 50), 0.0);
    EXPECT_FALSE(paused.songEnd());
    paused.progress->position = 130;
    EXPECT_EQ(paused.fractionPlayed(a), 1.0);
    paused.progress->duration = 0;
    EXPECT_FALSE(paused.fractionPlayed(a));

    const PlayerState playing = song(100, 30, a, a);
    // At a + 20 the position is 30 + 20 = 50 of 100 s. The end is a plus the remaining 70 s.
    EXPECT_DOUBLE_EQ(*playing.fractionPlayed(a + 20), 0.5);
    EXPECT_EQ(playing.songEnd(), a + 70);
    // Beyond the duration the end lies in the past; it is not clamped.
    EXPECT_EQ(song(100, 130, a, a).songEnd(), a - 30);
}

TEST(Timeline, ArmEntryDatesStepTowardsTheSongEnd)
{
    const struct {
        const char* what;
        PlayerState state;
        std::vector<double> expected;
    } cases[] = {
        {"end within the window", song(50, 0, a, a - 10), {20, 40, 50}},
        {"long song", song(500, 0, a, a - 10), {20, 40, 60, 80, 100, 120}},
        {"just changed", song(500, 0, a, a - 3), {}},
        {"changed in the future", song(500, 0, a, a + 3), {20, 40, 60, 80, 100, 120}},
        {"song already over", song(50, 60, a, a - 10), {}},
        {"end exactly on a step", song(40, 0, a, a - 10), {20, 40}},
    };
    for (const auto& c : cases) EXPECT_EQ(offsets(c.state.tonearmEntryDates(a, 20, 120), a), c.expected) << c.what;

    PlayerState paused = song(500, 0, a, a - 10);
    paused.isPlaying = false;
    EXPECT_TRUE(paused.tonearmEntryDates(a, 20, 120).empty());
    // A step of 0 would never move forward, so the song end alone is returned.
    EXPECT_EQ(offsets(song(50, 0, a, a - 10).tonearmEntryDates(a, 0, 120), a), std::vector<double>{50});
}

TEST(Timeline, WidgetArmStepsFollowTheSongLength)
{
    // Longer songs move the arm more slowly, so the steps widen with the length: 20 s for a 240 s
    // song and 50 s for one of 1800 s. Both give six dates.
    EXPECT_EQ(offsets(song(240, 0, a, a - 10).tonearmEntryDates(a, false, std::nullopt), a),
              (std::vector<double>{20, 40, 60, 80, 100, 120}));
    EXPECT_EQ(offsets(song(1800, 0, a, a - 10).tonearmEntryDates(a, false, std::nullopt), a),
              (std::vector<double>{50, 100, 150, 200, 250, 300}));
    EXPECT_TRUE(song(1800, 0, a, a - 10).tonearmEntryDates(a, true, std::nullopt).empty());
    // A press 2 s ago holds the steps back, just as a fresh state does; after 5 s they return.
    EXPECT_TRUE(song(1800, 0, a, a - 10).tonearmEntryDates(a, false, a - 2).empty());
    EXPECT_FALSE(song(1800, 0, a, a - 10).tonearmEntryDates(a, false, a - 5).empty());
}

TEST(Timeline, WidgetReloadsSoonAfterAPress)
{
    const PlayerState s = song(300, 0, a - 10, a - 10);
    // The press came 4 s ago and after the last state, so the widget asks to be reloaded 15 s
    // after the press. At 5 s the press is already too old, and a press in the future is ignored.
    const Date marker = a - 4;
    EXPECT_EQ(s.armReload(marker, a), marker + 15);
    EXPECT_FALSE(s.armReload(a - 5, a));
    EXPECT_FALSE(s.armReload(a + 1, a));
    EXPECT_FALSE(s.armReload(std::nullopt, a));
    EXPECT_FALSE(song(300, 0, a - 2, a - 2).armReload(marker, a));     // the host already wrote a newer state
    EXPECT_FALSE(song(300, 310, a - 10, a - 10).armReload(marker, a));  // the song is over
}

TEST(Timeline, HostReloadKeepsTheArmMoving)
{
    const PlayerState recent = song(1800, 0, a - 2, a - 2);
    // The reload comes 6 s after the later of state and press: a + 4 from the state, a + 5 once a
    // press follows it. The press at a - 7 is older than the state and changes nothing.
    EXPECT_EQ(recent.hostArmReload(a, std::nullopt, true, false, false, true), a - 2 + 6);
    EXPECT_EQ(recent.hostArmReload(a, a - 1, true, false, false, true), a - 1 + 6);
    EXPECT_EQ(recent.hostArmReload(a, a - 7, true, false, false, true), a - 2 + 6);

    const PlayerState longSong = song(1800, 0, a - 100, a - 100);
    // With nothing recent, the reload comes one second before the last of the 300 s of steps, so
    // the arm does not run out of dates. The second song ends at a + 30, within the steps already
    // planned, and needs none.
    EXPECT_EQ(longSong.hostArmReload(a, std::nullopt, true, false, false, true), a + 299);
    const PlayerState endingSoon = song(240, 200, a - 10, a - 10);
    EXPECT_FALSE(endingSoon.hostArmReload(a, std::nullopt, true, false, false, true));

    const struct {
        bool armMoves, isAway, lowPower, widgetPlaced;
    } off[] = {{false, false, false, true}, {true, true, false, true}, {true, false, true, true}, {true, false, false, false}};
    for (const auto& f : off) EXPECT_FALSE(recent.hostArmReload(a, std::nullopt, f.armMoves, f.isAway, f.lowPower, f.widgetPlaced));
}

TEST(Tonearm, SweepValuesAndParking)
{
    const TonearmSweep pivoting = TonearmSweep::pivoting();
    // Without a fraction the given angle is used but not below the start of the sweep, so -20
    // becomes -3.7. With a fraction the angle is ignored: -3.7 + 0.5 * 17.8 = 5.2.
    EXPECT_NEAR(pivoting.fixedValue(std::nullopt, 0), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(pivoting.fixedValue(std::nullopt, -20), -3.7);
    EXPECT_DOUBLE_EQ(pivoting.fixedValue(0.5, 99), 5.2);
    // The two directions differ: value stops at the end of the sweep for fractions above 1, while
    // fraction reports 2.0 for an angle one full sweep beyond the end.
    EXPECT_DOUBLE_EQ(pivoting.value(1.7), 14.1);
    EXPECT_DOUBLE_EQ(pivoting.fraction(14.1 + 17.8), 2.0);
    EXPECT_DOUBLE_EQ(TonearmSweep::carriage().value(0.25), 22.75);

    EXPECT_EQ(pivoting.reaching(LabelSize::standard).start, pivoting.start);
    EXPECT_DOUBLE_EQ(pivoting.reaching(LabelSize::small).end, pivoting.end);
    // A large label covers more of the record, so the arm must stop earlier: 17.8 * 153 / 178 =
    // 15.3, which ends the sweep at 11.6 instead of 14.1. The start does not move.
    const TonearmSweep large = pivoting.reaching(LabelSize::large);
    EXPECT_EQ(large.start, -3.7);
    EXPECT_DOUBLE_EQ(large.end, -3.7 + 17.8 * 153.0 / 178.0);
}

// The arguments are pivot, stylus, record centre and arm angle in degrees. Turning the arm vector
// (0,8) by 90° gives (-8,0). Against the radius (-3,-8) its dot product is 24 and its cross
// product 64 in size, so the headshell is about 20.56° off the groove.
TEST(Tonearm, HeadshellLiesAlongTheGroove)
{
    // The arm from (5,-8) to the stylus at (5,0) is perpendicular to the radius from the centre.
    EXPECT_NEAR(headshellOffset({5, -8}, {5, 0}, {0, 0}, 0), 0.0, 1e-12);
    // Turned by 90°, the stylus lands at (-3,-8): the headshell turns by -atan(24/64).
    EXPECT_NEAR(headshellOffset({5, -8}, {5, 0}, {0, 0}, 90), -std::atan(24.0 / 64.0) * 180 / M_PI, 1e-9);
}
