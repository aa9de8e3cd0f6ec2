/*
 * Adds up listening time from successive readings and reports a listen once, when enough was
 * heard. update() compares each reading with the previous one held in the fields, so readings must
 * arrive in time order; finish() estimates a last reading and passes it through update().
 */
#include "Log/PlayTracker.h"

#include "Player/PlayerState.h"

#include <algorithm>

bool PlayTracker::update(const QString& newTrackID, double duration, double position, bool isPlaying, Date at)
{
    if (trackID && *trackID == newTrackID) {
        // In a 200-second track, a jump from 180 or later to 20 or earlier begins a new listen.
        if (lastPosition && *lastPosition >= startOverFrom * duration && position <= startOverTo * duration) {
            counted = false;
            listened = 0;
        } else if (lastPosition && lastReport && lastPlaying) {
            const double elapsed = at - *lastReport;
            const double moved = position - *lastPosition;
            // After 10 seconds, a move of 12 adds 10, a move of 60 adds nothing, and a move
            // backwards adds 0.
            if (moved <= elapsed + seekTolerance) listened += std::max(0.0, std::min(moved, elapsed));
        }
    } else {
        // After a relaunch the first reading of the track that counted last, at or past the
        // position where it counted, is that same listen.
        counted = !trackID && lastCounted && lastCounted->trackID == newTrackID && position >= lastCounted->position;
        trackID = newTrackID;
        listened = 0;
    }
    lastPosition = position;
    lastReport = at;
    lastPlaying = isPlaying;

    // A 200-second track needs 100 seconds heard, a 600-second one 240.
    if (!counted && isPlaying && duration > shortestCountable &&
        listened >= std::min(shareToHear * duration, mostToHear)) {
        counted = true;
        lastCounted = CountedPlay{newTrackID, position};
        return true;
    }
    return false;
}

bool PlayTracker::finish(const PlayerState& state, Date at)
{
    if (!state.trackID || !trackID || *state.trackID != *trackID) return false;
    if (!state.progress) return false;
    const auto& progress = *state.progress;
    const double elapsed = at - progress.date;
    if (elapsed > progress.duration - progress.position + endGrace) return false;
    double estimated = state.isPlaying ? progress.position + elapsed : progress.position;
    estimated = std::min(std::max(estimated, 0.0), progress.duration);
    return update(*state.trackID, progress.duration, estimated, state.isPlaying, at);
}
