/*
 * Checks the rules that decide when widgets and controls reload, what a widget may show, and when
 * widgets count as covered by windows. Times are offsets from one fixed date and are passed in as
 * arguments, so no test waits or reads the system clock. ReloadCoalescer and ControlReloads
 * remember earlier calls, so the order of calls in their tests is part of what is tested. The
 * policy, status and coverage tests pass all their input as arguments, mostly from tables.
 */
#include "Widgets/DesktopWidgets.h"
#include "Widgets/WidgetReloads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fraction .25 is exact in binary, so whole-second offsets such as those in the
// NextTimelineReload table can be compared with EXPECT_EQ; offsets like 0.1 need expectNear.
const Date t = Date(720'000'000.25);

// A clock that the test moves by hand, asked by the coalescer's owner as the real one would be.
struct FakeClock {
    Date now = t;
    Date advance(TimeInterval by) { return now = now + by; }
};

std::optional<Date> at(TimeInterval offset) { return t + offset; }

void expectNear(std::optional<Date> actual, std::optional<Date> expected, const char* what)
{
    // A failed ASSERT leaves only this helper, not the calling test, and it keeps an empty actual
    // from being dereferenced below.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(actual->timeIntervalSince(*expected), 0, 1e-6) << what;
    }
}

}  // namespace

TEST(ReloadCoalescer, SpacesReloadsAndKeepsTheLastOfABurst)
{
    FakeClock clock;
    ReloadCoalescer c;
    expectNear(c.ask(clock.now), at(0), "first request runs at once");
    // The request at 0.1 is put off to 0.4, one interval after the reload at 0. That date is now
    // held, and the requests at 0.2 and 0.39 get nullopt because it will serve them too.
    expectNear(c.ask(clock.advance(0.1)), at(0.4), "within the interval: one interval after the last");
    EXPECT_EQ(c.held, at(0.4));
    expectNear(c.ask(clock.advance(0.1)), std::nullopt, "rides on the held reload");
    expectNear(c.ask(t + 0.39), std::nullopt, "still rides on it");
    // By 0.45 the held reload at 0.4 has passed and counts as the last one, so the next slot is
    // 0.4 + 0.4 = 0.8.
    expectNear(c.ask(t + 0.45), at(0.8), "after the held one: the next slot");

    // The copy lets two continuations start from the same state, with 0.8 held: a request at 1.0
    // is still spaced to 1.2, one at 2.0 runs at once and leaves nothing held.
    ReloadCoalescer later = c;
    expectNear(c.ask(t + 1.0), at(1.2), "next still inside the window");
    expectNear(later.ask(t + 2.0), at(2.0), "after a quiet spell");
    EXPECT_EQ(later.held, std::nullopt);
}

TEST(ReloadCoalescer, AClockSetBackNeverStallsReloads)
{
    ReloadCoalescer c;
    c.ask(t);
    c.ask(t + 0.1);
    // A reload is held for t + 0.4 here. If the request at t - 10 rode on it, nothing would reload
    // for more than ten seconds.
    const Date back = t - 10;
    expectNear(c.ask(back), back, "earlier time answered at once");
    expectNear(c.ask(back + 0.1), back + 0.4, "and spaced from there");
}

TEST(ControlReloads, ReloadOnFirstQuestionOnChangeAndWhenUndoingAPress)
{
    ControlReloads controls;
    EXPECT_TRUE(controls.needsReload(true, false));
    EXPECT_FALSE(controls.needsReload(true, false));
    EXPECT_TRUE(controls.needsReload(false, false));
    EXPECT_FALSE(controls.needsReload(false, false));
    // Nothing changed since the last question, so the second argument alone forces this reload.
    EXPECT_TRUE(controls.needsReload(false, true));
    EXPECT_EQ(controls.shown, false);
    EXPECT_TRUE(controls.needsReload(true, true));
    EXPECT_EQ(controls.shown, true);
}

TEST(ReloadPolicy, NextTimelineReload)
{
    // The horizon is the last entry plus 900 s, or now + 3600 without entries. While playing with
    // the host running, the song's end plus 30 s wins if it is earlier and still ahead: an end at
    // now - 20 gives now + 10, one at now - 30 falls back to the horizon. Away raises the song's
    // date to at least now + 900, but an earlier horizon still wins.
    const Date now = t;
    const struct {
        const char* what;
        std::optional<Date> lastEntry, trackEnd;
        bool playing, hostRunning, away;
        std::optional<Date> expected;
    } cases[] = {
        {"paused, empty timeline", {}, now + 100, false, true, false, {}},
        {"paused: when the timeline runs out", now + 50, now + 100, false, true, false, now + 950},
        {"host gone", now + 50, now + 100, true, false, false, now + 950},
        {"playing: after the song", now + 200, now + 100, true, true, false, now + 130},
        {"no song end: the horizon", now + 60, {}, true, true, false, now + 960},
        {"no song end, no entries", {}, {}, true, true, false, now + 3600},
        {"song ended 20 s ago", {}, now - 20, true, true, false, now + 10},
        {"song ended 30 s ago", now, now - 30, true, true, false, now + 900},
        {"song ended 30 s ago, no entries", {}, now - 30, true, true, false, now + 3600},
        {"away: not before 15 minutes", now + 600, now + 60, true, true, true, now + 900},
        {"away, horizon earlier", now - 300, now + 60, true, true, true, now + 600},
        {"away, song ends later", {}, now + 2000, true, true, true, now + 2030},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReloadPolicy::after(now, c.lastEntry, c.trackEnd, c.playing, c.hostRunning, c.away), c.expected) << c.what;
}

TEST(ReloadPolicy, CapsTimelinesAtEightEntries)
{
    // The sizes 8 and 9 sit on either side of the limit: exactly eight entries are not reported as
    // cut. The entries kept are the first eight, in order.
    for (size_t n : {0u, 8u, 9u, 20u}) {
        std::vector<int> entries(n);
        for (size_t i = 0; i < n; ++i) entries[i] = int(i);
        const auto capped = ReloadPolicy::capped(entries);
        EXPECT_EQ(capped.entries.size(), std::min<size_t>(n, 8)) << n;
        EXPECT_EQ(capped.cut, n > 8) << n;
        for (size_t i = 0; i < capped.entries.size(); ++i) EXPECT_EQ(capped.entries[i], int(i));
    }
}

TEST(WidgetStatus, LiveOnlyWhileTheHostRunsAndHasNotQuit)
{
    PlayerState playing;
    playing.trackID = QStringLiteral("t1");
    playing.isPlaying = true;

    const WidgetStatus quit = WidgetStatus::from(playing, true, true);
    EXPECT_EQ(quit, WidgetStatus::hostNotRunning());
    EXPECT_EQ(quit.state(), PlayerState::notPlaying());
    EXPECT_FALSE(quit.holdsRecordStill(true));
    EXPECT_EQ(WidgetStatus::from(playing, false, false), WidgetStatus::hostNotRunning());

    const WidgetStatus live = WidgetStatus::from(playing, true, false);
    EXPECT_EQ(live, WidgetStatus::live(playing));
    EXPECT_EQ(live.state(), playing);
    EXPECT_TRUE(live.holdsRecordStill(true));
    EXPECT_FALSE(live.holdsRecordStill(false));
    EXPECT_NE(live, WidgetStatus::live(PlayerState::notPlaying()));
    // Both report notPlaying as their state, yet they must stay unequal so that an idle host can
    // be told from an absent one.
    EXPECT_NE(WidgetStatus::live(PlayerState::notPlaying()), WidgetStatus::hostNotRunning());
}

TEST(DesktopWidgets, CoverageIsJudgedOnAnEightByEightGrid)
{
    // An 80 by 80 widget is sampled at the cell centres 5, 15, up to 75 on both axes, which
    // explains the odd sizes in the table. A window 75 wide misses the last column, and a gap from
    // 39 to 41 goes unseen between the samples 35 and 45.
    const QRectF widget(0, 0, 80, 80);
    const struct {
        const char* what;
        std::vector<QRectF> widgets, windows;
        bool covered;
    } cases[] = {
        {"no widgets", {}, {QRectF(0, 0, 1000, 1000)}, false},
        {"no windows", {widget}, {}, false},
        {"window equals widget", {widget}, {widget}, true},
        {"strip above the first row", {widget}, {QRectF(0, 0, 80, 4)}, false},
        {"first row only", {widget}, {QRectF(0, 0, 80, 5.01)}, false},
        {"samples on the maximum edge are outside", {widget}, {QRectF(0, 0, 75, 80)}, false},
        {"samples on the minimum edge are inside", {widget}, {QRectF(5, 5, 71, 71)}, true},
        {"two halves", {widget}, {QRectF(0, 0, 40, 80), QRectF(40, 0, 40, 80)}, true},
        {"gap between sample columns", {widget}, {QRectF(0, 0, 39, 80), QRectF(41, 0, 39, 80)}, true},
        {"second widget bare", {widget, QRectF(100, 0, 80, 80)}, {widget}, false},
        {"both covered", {widget, QRectF(100, 0, 80, 80)}, {QRectF(-10, -10, 200, 100)}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopWidgets::allCovered(c.widgets, c.windows), c.covered) << c.what;
}
