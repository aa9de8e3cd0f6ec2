#include "LayerBlend.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// QPainter's rounding of x / 255.
inline int div255(int x) { return (x + (x >> 8) + 0x80) >> 8; }

// x·a + y·b per channel, over 255, four channels at once as QPainter fades a partly covered pixel.
inline QRgb interpolate255(QRgb x, int a, QRgb y, int b)
{
    std::uint32_t t = (x & 0xff00ff) * std::uint32_t(a) + (y & 0xff00ff) * std::uint32_t(b);
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    std::uint32_t u = ((x >> 8) & 0xff00ff) * std::uint32_t(a) + ((y >> 8) & 0xff00ff) * std::uint32_t(b);
    u = u + ((u >> 8) & 0xff00ff) + 0x800080;
    u &= 0xff00ff00;
    return u | t;
}

inline int mixAlpha(int da, int sa) { return 255 - div255((255 - sa) * (255 - da)); }

struct Multiply {
    static QRgb apply(QRgb d, QRgb s)
    {
        const int da = qAlpha(d), sa = qAlpha(s);
        const auto op = [&](int dc, int sc) { return div255(sc * dc + sc * (255 - da) + dc * (255 - sa)); };
        return qRgba(op(qRed(d), qRed(s)), op(qGreen(d), qGreen(s)), op(qBlue(d), qBlue(s)), mixAlpha(da, sa));
    }
};

struct Screen {
    static QRgb apply(QRgb d, QRgb s)
    {
        const int da = qAlpha(d), sa = qAlpha(s);
        const auto op = [](int dc, int sc) { return sc + dc - div255(sc * dc); };
        return qRgba(op(qRed(d), qRed(s)), op(qGreen(d), qGreen(s)), op(qBlue(d), qBlue(s)), mixAlpha(da, sa));
    }
};

// An empty source pixel leaves the backdrop as it is in both modes, so the pass skips it.
template <typename Mode>
void composeRows(QImage& backdrop, const QImage& source, QPoint at, const QRect& area, int constAlpha)
{
    const int ica = 255 - constAlpha;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(backdrop.scanLine(y)) + area.left();
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) + (area.left() - at.x());
        const int n = area.width();
        if (constAlpha == 255) {
            for (int x = 0; x < n; ++x) {
                if (src[x] == 0) continue;
                dst[x] = Mode::apply(dst[x], src[x]);
            }
        } else {
            for (int x = 0; x < n; ++x) {
                if (src[x] == 0) continue;
                dst[x] = interpolate255(Mode::apply(dst[x], src[x]), constAlpha, dst[x], ica);
            }
        }
    }
}

}  // namespace

bool composesInPlace(BlendMode mode)
{
    return mode == BlendMode::multiply || mode == BlendMode::screen;
}

bool composeInPlace(QImage& backdrop, const QImage& source, QPoint at, BlendMode mode, double opacity)
{
    if (!composesInPlace(mode) || backdrop.format() != QImage::Format_ARGB32_Premultiplied ||
        source.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    // QPainter keeps its opacity in 256ths and fades a layer by that times 255, over 256.
    const int constAlpha = (int(std::lround(opacity * 256)) * 255) >> 8;
    const QRect area = QRect(at, source.size()) & backdrop.rect();
    if (area.isEmpty() || constAlpha <= 0) return true;
    if (mode == BlendMode::multiply) composeRows<Multiply>(backdrop, source, at, area, constAlpha);
    else composeRows<Screen>(backdrop, source, at, area, constAlpha);
    return true;
}

}  // namespace imaging
