#include "Widgets/WidgetReloads.h"

#include <algorithm>

WidgetStatus WidgetStatus::from(const PlayerState& state, bool hostRunning, bool hostQuit)
{
    return hostRunning && !hostQuit ? live(state) : hostNotRunning();
}

const PlayerState& WidgetStatus::state() const { return live_ ? *live_ : PlayerState::notPlaying(); }

bool WidgetStatus::holdsRecordStill(bool desktopCovered) const { return desktopCovered && isLive(); }

bool ControlReloads::needsReload(bool isPlaying, bool undoingPress)
{
    const bool needed = undoingPress || !shown || *shown != isPlaying;
    shown = isPlaying;
    return needed;
}

std::optional<Date> ReloadCoalescer::ask(Date at)
{
    // One extra millisecond so that a `next` exactly one interval ahead still counts as inside.
    const Date windowEnd = at + interval() + 0.001;
    if (held && *held > at && *held < windowEnd) return std::nullopt;
    // A `next` further ahead than the window only comes from a clock set back; it is ignored so
    // that reloads never stall.
    const Date moment = next > at && next < windowEnd ? next : at;
    next = moment + interval();
    held = moment > at ? std::optional<Date>(moment) : std::nullopt;
    return moment;
}

namespace ReloadPolicy {

std::optional<Date> after(Date now, std::optional<Date> lastEntry, std::optional<Date> trackEnd, bool isPlaying,
                          bool hostRunning, bool hostAway)
{
    const std::optional<Date> horizon = lastEntry ? std::optional<Date>(*lastEntry + 900) : std::nullopt;
    // A paused player or an absent main program needs nothing before the timeline runs out.
    if (!(isPlaying && hostRunning)) return horizon;
    Date candidate = trackEnd && *trackEnd + 30 > now ? *trackEnd + 30 : now + 3600;
    if (hostAway) candidate = std::max(candidate, now + 900);
    if (!horizon) return candidate;
    return candidate < *horizon ? candidate : *horizon;
}

}  // namespace ReloadPolicy
