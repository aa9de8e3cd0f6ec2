#pragma once
// When the desktop widgets and the Control Center controls are asked to reload, and what a widget knows
// of the main program. Plain values and pure rules; every caller passes the time and the state.

#include "Date.h"
#include "Player/PlayerState.h"

#include <cstddef>
#include <optional>
#include <vector>

// What a widget or the screen saver knows about the main program: the state it last wrote, or that
// it is not running.
class WidgetStatus {
public:
    static WidgetStatus live(PlayerState state) { return WidgetStatus(std::move(state)); }
    static WidgetStatus hostNotRunning() { return WidgetStatus(std::nullopt); }
    // Live only while the main program runs and has not marked its quit.
    static WidgetStatus from(const PlayerState& state, bool hostRunning, bool hostQuit);

    bool isLive() const { return live_.has_value(); }
    // The carried state; nothing playing when the main program is not running.
    const PlayerState& state() const;
    // The record stands still behind covering windows or while the user is away, but only while
    // the main program runs to turn it again.
    bool holdsRecordStill(bool desktopCovered) const;

    bool operator==(const WidgetStatus&) const = default;

private:
    explicit WidgetStatus(std::optional<PlayerState> live) : live_(std::move(live)) {}
    std::optional<PlayerState> live_;
};

// Whether the Control Center controls need a reload after a reload of the widget timelines: they show
// only the play flag, so they reload when it changed or when an optimistic press was undone.
struct ControlReloads {
    std::optional<bool> shown;  // the play flag the controls were last reloaded for

    bool needsReload(bool isPlaying, bool undoingPress);
};

// Spaces the main program's requests to reload all widget timelines at least `interval` apart without
// losing the last change of a burst.
struct ReloadCoalescer {
    Date next = Date::distantPast();  // the earliest moment the next reload may run
    std::optional<Date> held;         // a reload handed out for the future, not yet due

    static constexpr TimeInterval interval() { return 0.4; }

    // Nothing: a reload is already waiting. A date not later than `at`: reload now. A later date:
    // reload then.
    std::optional<Date> ask(Date at);
};

namespace ReloadPolicy {

// The most entries a widget timeline hands over.
constexpr std::size_t maxEntries() { return 8; }
constexpr TimeInterval hostlessArmWait() { return 900; }

// When a widget timeline asks for its next reload; nothing for never.
std::optional<Date> after(Date now, std::optional<Date> lastEntry, std::optional<Date> trackEnd, bool isPlaying,
                          bool hostRunning, bool hostAway);

template <class Entry>
struct Capped {
    std::vector<Entry> entries;
    bool cut = false;
};

// The first `maxEntries()` entries, and whether any were dropped.
template <class Entry>
Capped<Entry> capped(std::vector<Entry> entries)
{
    const bool cut = entries.size() > maxEntries();
    if (cut) entries.resize(maxEntries());
    return {std::move(entries), cut};
}

}  // namespace ReloadPolicy
