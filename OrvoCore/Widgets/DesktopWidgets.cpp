/*
 * Decides whether windows hide all the widgets by testing an 8 by 8 grid of points in each.
 * Several windows may share the covering of one widget; a single bare point settles the answer as
 * false.
 */
#include "Widgets/DesktopWidgets.h"

#include <algorithm>

namespace {

constexpr int grid = 8;

// A point on a rectangle's minimum edges is inside, on its maximum edges outside.
bool contains(const QRectF& rect, double x, double y)
{
    const QRectF r = rect.normalized();
    return x >= r.left() && x < r.right() && y >= r.top() && y < r.bottom();
}

}  // namespace

namespace DesktopWidgets {

bool allCovered(std::span<const QRectF> widgets, std::span<const QRectF> windows)
{
    // Without this, an empty list would fall through to true.
    if (widgets.empty()) return false;
    for (const QRectF& widget : widgets) {
        const QRectF w = widget.normalized();
        for (int j = 0; j < grid * grid; ++j) {
            // Points sit at cell centres, row by row: in a widget 160 wide, j = 9 is column 1, row
            // 1, 30 from the left.
            const double x = w.left() + (j % grid + 0.5) * w.width() / grid;
            const double y = w.top() + (j / grid + 0.5) * w.height() / grid;
            if (std::none_of(windows.begin(), windows.end(), [&](const QRectF& window) { return contains(window, x, y); }))
                return false;
        }
    }
    return true;
}

}  // namespace DesktopWidgets
