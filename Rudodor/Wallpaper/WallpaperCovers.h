#pragma once
// When other windows cover a display's live wallpaper: the record's area (or, without a native scene,
// the display's usable area) counts as covered when each of 64 points spread over it lies inside some
// opaque ordinary window. The wallpaper stops drawing 15 s after that began.

#include "Date.h"
#include "WindowCoverage.h"

#include <QRectF>

#include <optional>
#include <span>
#include <vector>

namespace WallpaperCovers {

// The frames of the windows that hide what lies beneath them.
std::vector<QRectF> coveringFrames(std::span<const WindowInfo> windows);

// Since when the area is covered after a check at `now`: the old moment while it stays covered, now
// when it just became covered, nothing when it is not.
std::optional<Date> coveredSince(const QRectF& area, std::span<const QRectF> covering, std::optional<Date> since, Date now);

}  // namespace WallpaperCovers
