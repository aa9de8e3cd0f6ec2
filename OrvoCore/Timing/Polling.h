#pragma once
// How often the main program reads a player again, and when it asks a player for its position to
// catch seeks that no player announces. The observer owns the timers; these rules only decide.

#include "Date.h"
#include "Player/PlayerState.h"

#include <QString>

#include <optional>

namespace Polling {

// Seconds between two reads; nothing when the poll timer should stop. `widgetPlaced`: placed widget
// kinds are unknown or not empty, or the full-screen turntable or live wallpaper shows. `triggered`:
// the now-playing stream runs and a browser is what plays, so YouTube Music changes arrive by themselves.
std::optional<TimeInterval> pollInterval(const PlayerState& state, bool isAway, bool lowPower, bool widgetPlaced,
                                         bool triggered, bool onBattery, bool youTubeMusicKnown, Date now);

// While looking for a YouTube Music tab: often just after a change, then calmer.
TimeInterval youTubeMusicSearchInterval(const PlayerState& state, Date now);

// Whether the scheduled position checks run. `tracking`: the deck follows the song (moving arm or bar).
bool checksPosition(const PlayerState& state, bool tracking, bool isAway, bool lowPower, bool widgetPlaced,
                    bool fullScreen);

// Whether a report of the now-playing helper shows the stored position to be more than 3 s off:
// the report's application, title and position projected to `now` (nothing when it has none).
bool isOff(const PlayerState& state, const QString& newsBundleID, const std::optional<QString>& newsTitle,
           std::optional<double> newsPosition, Date now);

}  // namespace Polling

// The interval of the position checks, kept for the life of the process: it doubles while successive
// checks of one track find the player drifting the same way, and falls back on anything else.
struct PositionCheckBackoff {
    static constexpr TimeInterval shortest = 15;
    static constexpr TimeInterval longest = 300;
    // When the now-playing helper reports seeks, checks are only a safety net.
    static constexpr TimeInterval toldOfSeeks = 60;

    std::optional<QString> trackID;
    std::optional<bool> ahead;  // the player was ahead at the last check with a drift
    TimeInterval seconds = shortest;

    // `told`: the now-playing helper reports the player's news, so seeks are seen without checks.
    TimeInterval interval(const std::optional<QString>& forTrackID, bool told) const;
    // After each check; `drift` is the measured minus the projected position, nothing without progress.
    void record(const std::optional<QString>& checkedTrackID, std::optional<double> drift);
};

// Why a position check runs.
struct PositionCheck {
    enum Reason {
        scheduled,  // the check timer fired
        told,       // the now-playing helper reported news of the player
        pressed,    // a seek was just performed on the player
    };

    // Asks the player even when the check timer is not running.
    static bool asksAnyway(Reason reason) { return reason == told || reason == pressed; }
    // Announces the state even without a correction, so the widget's predicted seek gives way to the truth.
    static bool redrawsUnmoved(Reason reason) { return reason == pressed; }
};
