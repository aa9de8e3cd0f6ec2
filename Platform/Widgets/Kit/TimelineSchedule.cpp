/*
 * Both functions look through all the dates, so the entries need not be in order.
 */
#include "TimelineSchedule.h"

namespace TimelineSchedule {

std::optional<std::size_t> currentEntry(const std::vector<Date>& dates, Date now)
{
    if (dates.empty()) return std::nullopt;
    std::optional<std::size_t> best;
    // The >= lets the later index win: dates 10, 20, 20 at 25 give index 2.
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (dates[i] <= now && (!best || dates[i] >= dates[*best])) best = i;
    return best.value_or(0);
}

std::optional<Wake> nextWake(const std::vector<Date>& dates, const TimelineReloadPolicy& policy, Date now)
{
    std::optional<Date> nextEntry;
    for (const Date d : dates)
        if (d > now && (!nextEntry || d < *nextEntry)) nextEntry = d;
    std::optional<Date> reload = policy.date();
    // With now 100, policy date 90 and next entry 120, the wake is at 100 with a reload.
    if (reload && *reload < now) reload = now;
    if (reload && (!nextEntry || *reload <= *nextEntry)) return Wake{*reload, true};
    if (nextEntry) return Wake{*nextEntry, false};
    return std::nullopt;
}

}  // namespace TimelineSchedule
