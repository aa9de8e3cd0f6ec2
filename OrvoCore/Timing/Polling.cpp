#include "Timing/Polling.h"

#include <algorithm>

namespace Polling {

namespace {
// A state that has not played for this long is not worth polling for.
constexpr TimeInterval staleAfter = 600;
}  // namespace

TimeInterval youTubeMusicSearchInterval(const PlayerState& state, Date now)
{
    return now - state.updatedAt < 60 ? 5 : 30;
}

std::optional<TimeInterval> pollInterval(const PlayerState& state, bool isAway, bool lowPower, bool widgetPlaced,
                                         bool triggered, bool onBattery, bool youTubeMusicKnown, Date now)
{
    if (!widgetPlaced || isAway || lowPower) return std::nullopt;
    if (!state.isPlaying && now - state.updatedAt >= staleAfter) return std::nullopt;
    const double battery = onBattery ? 2 : 1;

    if (state.player == MusicPlayer::youTubeMusic) {
        if (triggered) return (state.isPlaying ? 15 : 60) * battery;
        // The tab announces nothing: a known track is followed closely, a missing one searched for.
        if (state.trackID) return 1;
        return youTubeMusicSearchInterval(state, now);
    }
    // Spotify and Apple Music announce their own changes while they play.
    if (state.isPlaying || !youTubeMusicKnown) return std::nullopt;
    if (triggered) return 60 * battery;
    return youTubeMusicSearchInterval(state, now);
}

bool checksPosition(const PlayerState& state, bool tracking, bool isAway, bool lowPower, bool widgetPlaced,
                    bool fullScreen)
{
    if (!state.isPlaying || !state.trackID) return false;
    if (fullScreen) return true;
    return tracking && !isAway && widgetPlaced && !lowPower;
}

bool isOff(const PlayerState& state, const QString& newsBundleID, const std::optional<QString>& newsTitle,
           std::optional<double> newsPosition, Date now)
{
    if (!state.isPlaying || !state.player) return false;
    if (*state.player != MusicPlayer::spotify && *state.player != MusicPlayer::appleMusic) return false;
    if (bundleID(*state.player) != newsBundleID) return false;
    if (!newsTitle || *newsTitle != state.title) return false;
    if (!newsPosition) return false;
    return state.correctingPosition(*newsPosition, now).has_value();
}

}  // namespace Polling

namespace {
// Two absent track IDs are the same track; absent and present are not.
bool sameTrack(const std::optional<QString>& a, const std::optional<QString>& b) { return a == b; }
}  // namespace

TimeInterval PositionCheckBackoff::interval(const std::optional<QString>& forTrackID, bool told) const
{
    TimeInterval x = sameTrack(forTrackID, trackID) ? seconds : shortest;
    if (told) x = std::max(x, toldOfSeeks);
    return x;
}

void PositionCheckBackoff::record(const std::optional<QString>& checkedTrackID, std::optional<double> drift)
{
    if (!drift) {
        seconds = shortest;
        ahead.reset();
    } else {
        const bool nowAhead = *drift > 0;
        if (ahead == nowAhead && sameTrack(checkedTrackID, trackID)) seconds = std::min(2 * seconds, longest);
        else seconds = shortest;
        ahead = nowAhead;
    }
    trackID = checkedTrackID;
}
