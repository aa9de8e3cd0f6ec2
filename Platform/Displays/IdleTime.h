#pragma once
// How long the user has left the computer alone, and the clock the idle rules measure with.

#include <QDBusConnection>
#include <QDBusPendingCall>

#include <optional>

namespace IdleTime {

// Seconds since the last input of any kind, never waiting: the X server's screen-saver extension,
// else GNOME's idle monitor on the session bus as it answered a moment ago; nothing when neither
// answers, and while GNOME's monitor has not answered lately.
std::optional<double> seconds();
// Whether GNOME's idle monitor has been asked and its answer is still to come: `seconds()` may know
// more in a moment.
bool pending();

}  // namespace IdleTime

// GNOME's idle monitor, asked without waiting: each question asks it again in the background and is
// answered from its last answer, counted on from when it was asked, while that is at most
// `currentFor` seconds old. One that is not there is asked again only after a minute.
class GnomeIdleMonitor {
public:
    explicit GnomeIdleMonitor(QDBusConnection bus) : bus_(std::move(bus)) {}

    // `now` on the uptime clock.
    std::optional<double> seconds(double now);
    bool pending();

    static constexpr double currentFor = 2;

private:
    void takeAnswer();

    struct Answer {
        double seconds = 0;
        double askedAt = 0;
    };
    QDBusConnection bus_;
    std::optional<QDBusPendingCall> asking_;
    double askedAt_ = 0;
    std::optional<Answer> answer_;
    double missingSince_ = -1e9;
};

namespace Uptime {

// Seconds on the monotonic clock, which stands still while the computer sleeps.
double seconds();

}  // namespace Uptime
