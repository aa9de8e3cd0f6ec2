#pragma once
// How long the user has left the computer alone, and the clock the idle rules measure with.

#include <optional>

namespace IdleTime {

// Seconds since the last input of any kind: the X server's screen-saver extension, else GNOME's idle
// monitor on the session bus; nothing when neither answers.
std::optional<double> seconds();

}  // namespace IdleTime

namespace Uptime {

// Seconds on the monotonic clock, which stands still while the computer sleeps.
double seconds();

}  // namespace Uptime
