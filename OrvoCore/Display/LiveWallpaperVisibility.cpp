/*
 * Answers from its arguments alone, with no state kept: the caller holds the cover time, the
 * hiding reasons and the last applied answer, and passes them in each time.
 */
#include "Display/LiveWallpaperVisibility.h"

#include <algorithm>

namespace LiveWallpaper {

bool isCovered(std::optional<Date> since, Date now) { return since && now - *since >= coveredGrace; }

bool isSeen(bool revealed, bool occlusionVisible, const QSet<QString>& hiddenBy)
{
    if (revealed && !occlusionVisible) return false;
    return hiddenBy.isEmpty();
}

std::optional<bool> visibilityChange(std::optional<Date> coveredSince, Date now, bool revealed, bool occlusionVisible,
                                     const QSet<QString>& hiddenBy, bool lastApplied)
{
    // Covered since second 100, a revealed wallpaper still counts as seen at 114 and turns unseen
    // at 115; lost occlusion visibility acts at once.
    const bool coveredTooLong = revealed && (!occlusionVisible || isCovered(coveredSince, now));
    const bool seen = hiddenBy.isEmpty() && !coveredTooLong;
    if (seen == lastApplied) return std::nullopt;
    return seen;
}

Insets insets(const QRectF& frame, const QRectF& visible, double safeTop)
{
    // With the frame's top at 0, the visible top at 25 and safeTop 32, the top inset is 32.
    return Insets{std::max(safeTop, visible.top() - frame.top()), frame.right() - visible.right(),
                  frame.bottom() - visible.bottom(), visible.left() - frame.left()};
}

bool holdsStill(bool reduceMotion, bool lowPower, ThermalState thermal, bool fellBack)
{
    return reduceMotion || lowPower || fellBack || thermal == ThermalState::serious || thermal == ThermalState::critical;
}

}  // namespace LiveWallpaper
