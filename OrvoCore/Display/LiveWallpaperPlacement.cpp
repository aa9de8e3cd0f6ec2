#include "Display/LiveWallpaperPlacement.h"

#include <algorithm>
#include <cmath>

namespace LiveWallpaper {

namespace {

// How far the drawing reaches left of (hx) and above (hy) the deck, and its margins on the right (mx)
// and at the bottom (my), in units of the turntable's own drawing.
struct Frame {
    double hx, hy, mx, my;
};

Frame frame(const QString& look, const std::optional<Custom::Pad>& pad)
{
    if (look.startsWith(QStringLiteral("sunpatch-"))) return {0, 0, 0, 0};
    if (look.startsWith(QStringLiteral("lamplight-")) || look.startsWith(QStringLiteral("picture-"))) {
        if (pad == Custom::Pad::tray) return {480, 104, 44, 44};
        if (pad == Custom::Pad::runner) return {420, 30, 42, 26};
        if (pad == Custom::Pad::dyedfelt) return {446, 52, 44, 48};
    }
    return {400, 30, 26, 26};
}

double atLeastZero(double v) { return std::isnan(v) || v < 0 ? 0 : v; }

}  // namespace

Placement placement(const QString& of, const Custom& custom, const QSizeF& screen, const Insets& insets)
{
    const Frame f = frame(of, custom.pad());
    const double aw = screen.width() - insets.left - insets.right;
    const double ah = screen.height() - insets.top - insets.bottom;
    const double fw = 530 + f.hx - f.mx;
    const double fh = 390 + f.hy - f.my;

    double k = std::min({0.39 * ah / 360 * custom.size(), 0.91 * aw / fw, 0.88 * ah / fh});
    if (f.my != 0) k = std::min(k, 0.06 * ah / f.my);
    k = atLeastZero(k);

    const QSizeF room(atLeastZero(0.91 * aw - fw * k), atLeastZero(0.88 * ah - fh * k));
    const QPointF origin(insets.left + 0.955 * aw - (500 + f.hx) * k - (1 - custom.x()) * room.width(),
                         insets.top + 0.94 * ah - (390 + f.hy) * k - (1 - custom.y()) * room.height());
    return {QRectF(origin, QSizeF((470 + f.hx + f.mx) * k, (390 + f.hy + f.my) * k)), room};
}

}  // namespace LiveWallpaper
