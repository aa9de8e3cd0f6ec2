/*
 * Checks the seek arithmetic: turning a fraction of the song into one of ten zones and back, and
 * stepping ten seconds either way without leaving the song.
 */
#include "Timing/Seek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A zone's centre is (i + 0.5) / 10, so zone 0 gives 0.05 and zone 9 gives 0.95. Mapping a centre
// back must return the same zone.
TEST(SeekZone, FractionsAreTheTenZoneCentresAndFallInTheirOwnZone)
{
    const auto fractions = Seek::fractions();
    ASSERT_EQ(fractions.size(), 10u);
    EXPECT_DOUBLE_EQ(fractions.front(), 0.05);
    EXPECT_DOUBLE_EQ(fractions.back(), 0.95);
    for (int i = 0; i < Seek::zoneCount; ++i) {
        EXPECT_DOUBLE_EQ(fractions[size_t(i)], Seek::fraction(i));
        EXPECT_EQ(Seek::zone(fractions[size_t(i)]), i) << i;
    }
}

TEST(SeekZone, ZoneOfAFraction)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // Results are held to 0 to 9: 1.0 would otherwise land in a zone 10, and NaN counts as
        // zone 0.
        double fraction;
        int zone;
    } cases[] = {{0.1, 1}, {0.0999, 0}, {0.0, 0}, {0.999, 9}, {1.0, 9}, {1.5, 9}, {-0.2, 0}, {nan, 0},
                 {std::numeric_limits<double>::infinity(), 9}, {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) EXPECT_EQ(Seek::zone(c.fraction), c.zone) << c.fraction;
}

TEST(SeekZone, FractionOfZoneIsNotLimited)
{
    // Unlike zone(), the reverse mapping does not clamp: (12 + 0.5) / 10 is 1.25.
    EXPECT_DOUBLE_EQ(Seek::fraction(-1), -0.05);
    EXPECT_DOUBLE_EQ(Seek::fraction(12), 1.25);
}

TEST(SeekStep, StaysWithinTheSong)
{
    // The position is limited to the song before the step and again after it: 250 of 200 becomes
    // 200, then 190. NaN is treated as 0, and a zero duration leaves only 0.
    const struct {
        double position, duration;
        bool forward;
        double expected;
    } cases[] = {
        {5, 200, false, 0},     // back past the start
        {195, 200, true, 200},  // forward past the end
        {250, 200, false, 190}, // a position beyond the song starts from its end
        {100, 200, true, 110},
        {100, 200, false, 90},
        {-30, 200, true, 10},   // a negative position starts from the beginning
        {-30, 0, true, 0},
        {std::numeric_limits<double>::quiet_NaN(), 200, true, 10},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Seek::stepped(c.position, c.duration, c.forward), c.expected)
            << c.position << " of " << c.duration << (c.forward ? " forward" : " back");
}
