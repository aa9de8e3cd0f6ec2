/*
 * Reduces a window list to the rectangles that hide what is beneath them, then tests one area
 * against those and carries the covered time from check to check.
 */
#include "WallpaperCovers.h"

#include "Widgets/DesktopWidgets.h"

namespace WallpaperCovers {

std::vector<QRectF> coveringFrames(std::span<const WindowInfo> windows)
{
    std::vector<QRectF> out;
    for (const WindowInfo& w : windows)
        if (const auto frame = WindowCoverage::coveringFrame(w)) out.push_back(*frame);
    return out;
}

std::optional<Date> coveredSince(const QRectF& area, std::span<const QRectF> covering, std::optional<Date> since, Date now)
{
    const QRectF probe[] = {area};
    if (!DesktopWidgets::allCovered(probe, covering)) return std::nullopt;
    // With the last answer passed back in, checks at 10 and 14 both answer 10; an uncovered check
    // between them restarts the count.
    return since ? since : std::optional<Date>(now);
}

}  // namespace WallpaperCovers
