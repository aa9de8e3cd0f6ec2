#pragma once
// When a display's live wallpaper counts as seen, which displays need a window, how far the system's
// bars reach into a display, and when the wallpaper's record holds still.

#include "Date.h"
#include "Display/LiveWallpaperInsets.h"
#include "Player/Spin.h"

#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace LiveWallpaper {

// How long a covered wallpaper still counts as seen.
constexpr TimeInterval coveredGrace = 15;

// Covered for at least the grace period.
bool isCovered(std::optional<Date> since, Date now);
// A revealed window the window server reports as not visible is unseen; otherwise it is seen unless
// some host-wide reason hides every wallpaper.
bool isSeen(bool revealed, bool occlusionVisible, const QSet<QString>& hiddenBy);
// The new "seen" state when it differs from the one last applied; absent when nothing changes. A
// wallpaper not yet revealed is never hidden by its occlusion or cover.
std::optional<bool> visibilityChange(std::optional<Date> coveredSince, Date now, bool revealed, bool occlusionVisible,
                                     const QSet<QString>& hiddenBy, bool lastApplied);

template <class Key>
struct DisplayChanges {
    std::vector<Key> add;     // connected without a window, in the order of the screens
    std::vector<Key> remove;  // with a window but gone
};

template <class Key>
DisplayChanges<Key> changes(const QSet<Key>& have, const std::vector<Key>& screens)
{
    DisplayChanges<Key> out;
    QSet<Key> connected;
    for (const Key& k : screens) {
        connected.insert(k);
        if (!have.contains(k)) out.add.push_back(k);
    }
    for (const Key& k : have)
        if (!connected.contains(k)) out.remove.push_back(k);
    return out;
}

// The insets of a display's usable area. Both rectangles are in the screen coordinates the windowing
// system gives (origin at the top left, y downwards); `safeTop` is the least top inset (a camera housing).
Insets insets(const QRectF& frame, const QRectF& visible, double safeTop);

// The record holds still on a wallpaper when motion is reduced, power is saved, the machine runs hot,
// or the deck fell back to a still picture.
bool holdsStill(bool reduceMotion, bool lowPower, ThermalState thermal, bool fellBack);

// The frame rates a wallpaper deck's spin may run at.
struct FrameRateRange {
    double minimum = 0;
    double maximum = 0;
    double preferred = 0;
    bool operator==(const FrameRateRange&) const = default;
};
constexpr FrameRateRange spinRate{15, 30, 24};

}  // namespace LiveWallpaper
