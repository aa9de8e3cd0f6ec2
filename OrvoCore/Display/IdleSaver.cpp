/*
 * Decides at each timer step whether the full-screen turntable opens, stays or closes; it has no
 * clock or timer of its own. step() picks the action and hands closings to close(), which also
 * works out the next delay. The marks since, seen, stoppedAt and cappedAt carry state between
 * steps, so the host must keep one value and report outside events through dismissed() and
 * excuse().
 */
#include "Display/IdleSaver.h"

#include <algorithm>

const std::vector<int>& IdleSaver::minuteChoices()
{
    static const std::vector<int> choices{2, 5, 10, 15};
    return choices;
}

int IdleSaver::minutes(qint64 saved)
{
    return saved == 2 || saved == 10 || saved == 15 ? int(saved) : defaultMinutes;
}

double IdleSaver::cap(std::optional<double> displaySleepMinutes)
{
    // The negated comparison also sends NaN to the default; 10 minutes gives 600 seconds.
    if (!displaySleepMinutes || !(*displaySleepMinutes >= 1)) return defaultCap;
    return *displaySleepMinutes * 60;
}

IdleSaver::Step IdleSaver::step(double now, double idle, bool playing, bool enabled, int minutes, bool busy, double cap)
{
    const double threshold = minutes * 60.0;
    const double lastInput = now - idle;

    if (!isShowing) {
        if (cappedAt) {
            // A later input clears the mark and falls through to the normal checks in this same
            // call.
            if (lastInput > *cappedAt) cappedAt.reset();
            else if (enabled && playing) return {Action::none, std::max(minInterval, threshold)};
            else return {Action::none, std::nullopt};
        }
        if (!(enabled && playing)) return {Action::none, std::nullopt};
        if (idle >= threshold) {
            if (busy) return {Action::none, busyInterval};
            isShowing = true;
            since = now;
            seen = false;
            stoppedAt.reset();
            return {Action::show, showingInterval};
        }
        // With a 5-minute threshold, idle 100 waits 200 seconds, but idle 298 waits 5 rather than
        // 2.
        return {Action::none, std::max(minInterval, threshold - idle)};
    }

    if (playing) stoppedAt.reset();
    else if (!stoppedAt) stoppedAt = now;

    // A very fresh input only sets seen, which leaves excuse() a quarter of a second to forgive it
    // before the next step closes.
    if (lastInput > since) {
        if (seen || idle >= confirm) return close(idle, playing, enabled, threshold, busy, std::nullopt);
        seen = true;
    }
    // The mark goes with the other closing reasons too, so a still idle screen does not reopen at
    // once.
    const bool capped = now - since >= cap;
    const std::optional<double> capMark = capped ? std::optional(now) : std::nullopt;
    if (!playing && now - *stoppedAt >= grace) return close(idle, playing, enabled, threshold, busy, capMark);
    if (!enabled || busy) return close(idle, playing, enabled, threshold, busy, capMark);
    if (capped) return close(idle, playing, enabled, threshold, busy, now);
    return {Action::none, seen ? confirm : showingInterval};
}

IdleSaver::Step IdleSaver::close(double idle, bool playing, bool enabled, double threshold, bool busy,
                                 std::optional<double> cappedAt)
{
    isShowing = false;
    seen = false;
    stoppedAt.reset();
    this->cappedAt = cappedAt;
    if (!(enabled && playing)) return {Action::hide, std::nullopt};
    if (idle >= threshold) return {Action::hide, busy ? busyInterval : minInterval};
    return {Action::hide, std::max(minInterval, threshold - idle)};
}

void IdleSaver::dismissed()
{
    isShowing = false;
    seen = false;
    stoppedAt.reset();
}

void IdleSaver::excuse(double now)
{
    if (!isShowing) return;
    // Moving since forward also restarts the count towards the cap.
    since = std::max(since, now);
    seen = false;
}

bool IdleSaver::screenInUse(const std::vector<std::optional<QString>>& displayHolders, std::optional<MusicPlayer> player)
{
    QStringList own;
    if (player == MusicPlayer::appleMusic) own = {"com.apple.Music"};
    else if (player == MusicPlayer::spotify) own = {"com.spotify.client"};
    else if (player == MusicPlayer::youTubeMusic)
        own = {"com.google.Chrome", "company.thebrowser.Browser", "com.brave.Browser", "com.microsoft.edgemac",
               "com.apple.Safari"};

    for (const auto& holder : displayHolders) {
        // With no known player, or a holder without an id, the screen counts as in use.
        if (own.isEmpty() || !holder) return true;
        const bool isOwn = std::any_of(own.begin(), own.end(), [&](const QString& id) { return holder->startsWith(id); });
        if (!isOwn) return true;
    }
    return false;
}
