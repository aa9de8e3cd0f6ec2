#pragma once
// Which entry of a widget's timeline shows at a moment, and when the host must wake next: at the
// next entry's date, or at the reload policy's date for a new timeline. Pure; the host passes the time.

#include "WidgetKit.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace TimelineSchedule {

// The latest entry whose date has come (the later one of equal dates); the first entry while none
// has come yet. Nothing for an empty timeline.
std::optional<std::size_t> currentEntry(const std::vector<Date>& dates, Date now);

struct Wake {
    Date at;
    bool reload = false;  // a new timeline is due (else only another entry shows)
    bool operator==(const Wake&) const = default;
};

// The first moment after `now` at which another entry shows, or the policy's date (at once when it
// has passed), whichever comes first; a reload wins a tie. Nothing when neither comes: the widget
// sleeps until someone asks it to reload.
std::optional<Wake> nextWake(const std::vector<Date>& dates, const TimelineReloadPolicy& policy, Date now);

}  // namespace TimelineSchedule
