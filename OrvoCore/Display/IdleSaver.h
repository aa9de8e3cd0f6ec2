#pragma once
// When the full-screen turntable shows as the program's own screen saver: after the chosen idle
// minutes while music plays, and until the user comes back, playback stays stopped, another
// application keeps the display awake, or it has been up as long as the display would stay lit.
// A value the host keeps and steps on a timer with the clock, the idle time and the system state.

#include "Player/MusicPlayer.h"

#include <QString>

#include <optional>
#include <vector>

struct IdleSaver {
    enum class Action { none, show, hide };

    struct Step {
        Action action = Action::none;
        std::optional<double> next;  // seconds until the host steps again; absent: no timer needed
        bool operator==(const Step&) const = default;
    };

    bool isShowing = false;
    double since = 0;  // clock time it was shown; moved later by excuse()
    bool seen = false;  // a fresh input waits for confirmation at the next step
    std::optional<double> stoppedAt;
    std::optional<double> cappedAt;  // closed after being up for the cap; cleared by the next input

    static const std::vector<int>& minuteChoices();
    static constexpr int defaultMinutes = 5;
    static constexpr double grace = 120;
    static constexpr double showingInterval = 1;
    static constexpr double confirm = 0.25;
    static constexpr double minInterval = 5;
    static constexpr double busyInterval = 30;
    static constexpr double defaultCap = 3600;

    // Settings of the main program; the policy itself never reads them.
    static QString enabledKey() { return QStringLiteral("saverEnabled"); }
    static QString minutesKey() { return QStringLiteral("saverMinutes"); }
    static QString pointerDisplayKey() { return QStringLiteral("saverOnPointerDisplay"); }

    // The saved minutes when they are one of the choices other than the default, else the default.
    static int minutes(qint64 saved);
    // The longest showing time: the display-sleep time, or an hour when that is unknown or below a minute.
    static double cap(std::optional<double> displaySleepMinutes);

    // All times are seconds of one monotonic clock chosen by the host; `idle` is the time since the
    // last input of any kind and `busy` whether another application keeps the display awake.
    Step step(double now, double idle, bool playing, bool enabled, int minutes, bool busy, double cap);
    // Closed by other means (the user left full screen).
    void dismissed();
    // An input meant for the saver itself (its own playback controls) does not close it.
    void excuse(double now);

    // Whether an application other than the player's own holds a display-sleep assertion.
    static bool screenInUse(const std::vector<std::optional<QString>>& displayHolders, std::optional<MusicPlayer> player);

    bool operator==(const IdleSaver&) const = default;

private:
    Step close(double idle, bool playing, bool enabled, double threshold, bool busy, std::optional<double> cappedAt);
};
