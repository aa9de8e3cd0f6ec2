// Which entry shows and when the host wakes, with the clock passed in.

#include "TimelineSchedule.h"

#include <gtest/gtest.h>

using TimelineSchedule::Wake;

// A new entry takes over exactly at its date: 1009.99 still gives index 0, 1010 gives 1. Before
// the first date, at 995, the first entry shows all the same.
TEST(TimelineSchedule, TheLatestEntryWhoseDateHasComeShows)
{
    const Date t(1000);
    const std::vector<Date> dates{t, t + 10, t + 20};
    struct Case {
        double at;
        std::size_t shown;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{9.99, 0}, Case{10, 1}, Case{19, 1}, Case{20, 2}, Case{500, 2}})
        EXPECT_EQ(TimelineSchedule::currentEntry(dates, t + c.at), c.shown) << c.at;
    // No entries, no index: the result is empty rather than 0.
    EXPECT_FALSE(TimelineSchedule::currentEntry({}, t));
    EXPECT_EQ(TimelineSchedule::currentEntry({t, t + 5, t + 5}, t + 6), 2u) << "of equal dates the later entry";
}

TEST(TimelineSchedule, WakesAtTheNextEntryOrThePolicyDateWhicheverIsFirst)
{
    const Date t(1000);
    const std::vector<Date> dates{t, t + 10, t + 20};
    struct Case {
        const char* name;
        std::vector<Date> dates;
        TimelineReloadPolicy policy;
        double now;
        // The flag in Wake is true for a reload and false for a mere change of entry; an empty
        // value means no timer.
        std::optional<Wake> wake;
    };
    // The numbers in the now column are seconds after t. In the case of a date gone by, now is
    // 1025 and the policy says 970, so the wake is moved up to 1025 and never lies in the past.
    const std::vector<Case> cases{
        {"next entry first", dates, TimelineReloadPolicy::after(t + 60), 0, Wake{t + 10, false}},
        {"after the last entry, the reload", dates, TimelineReloadPolicy::after(t + 60), 25, Wake{t + 60, true}},
        {"a reload before the next entry", dates, TimelineReloadPolicy::after(t + 5), 0, Wake{t + 5, true}},
        {"a tie goes to the reload", dates, TimelineReloadPolicy::after(t + 10), 0, Wake{t + 10, true}},
        {"a reload date gone by is due now", dates, TimelineReloadPolicy::after(t - 30), 25, Wake{t + 25, true}},
        {"never, with entries to come", dates, TimelineReloadPolicy::never(), 0, Wake{t + 10, false}},
        {"never, and nothing to come: sleep", dates, TimelineReloadPolicy::never(), 25, std::nullopt},
        {"one entry and never: sleep", {t}, TimelineReloadPolicy::never(), 0, std::nullopt},
        {"an empty timeline still reloads", {}, TimelineReloadPolicy::after(t + 3), 0, Wake{t + 3, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(TimelineSchedule::nextWake(c.dates, c.policy, t + c.now), c.wake) << c.name;
}
