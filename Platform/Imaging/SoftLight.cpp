#include "SoftLight.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace imaging {

namespace {

// One premultiplied channel: backdrop d of alpha da under source s of alpha sa, all 0…1.
inline float softLight(float d, float s, float da, float sa)
{
    const float m = da > 0 ? std::min(1.0f, d / da) : 0.0f;
    const float s2 = 2 * s - sa;
    float f;
    if (2 * s <= sa) {
        f = d * (sa + s2 * (1 - m));
    } else if (4 * d <= da) {
        f = d * sa + da * s2 * (((16 * m - 12) * m + 3) * m);
    } else {
        f = d * sa + da * s2 * (std::sqrt(m) - m);
    }
    return f + s * (1 - da) + d * (1 - sa);
}

inline int toByte(float v) { return static_cast<int>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); }

// Over an opaque backdrop (the usual case) the formula reduces to d + (2s − sa)·g(d), where g
// depends on the backdrop level alone: (1 − d)·d for a dark source, else the soft curve.
struct OpaqueCurves {
    float dark[256];
    float light[256];
    OpaqueCurves()
    {
        for (int i = 0; i < 256; ++i) {
            const float d = i / 255.0f;
            dark[i] = d * (1 - d);
            light[i] = 4 * d <= 1 ? ((16 * d - 12) * d + 3) * d : std::sqrt(d) - d;
        }
    }
};

const OpaqueCurves& opaqueCurves()
{
    static const OpaqueCurves curves;
    return curves;
}

inline int opaqueChannel(int d, float s, float sa, const OpaqueCurves& c)
{
    const float s2 = 2 * s - sa;
    const float v = d * (1.0f / 255.0f) + s2 * (s2 <= 0 ? c.dark[d] : c.light[d]);
    return static_cast<int>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

void composeSoftLight(QImage& backdrop, const QImage& source, QPoint at, double opacity)
{
    if (backdrop.format() != QImage::Format_ARGB32_Premultiplied) backdrop.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = QRect(at, src.size()).intersected(backdrop.rect());
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    if (area.isEmpty() || opacity <= 0) return;
    const float k = static_cast<float>(opacity / 255.0);
    constexpr float unit = 1.0f / 255.0f;
    const OpaqueCurves& curves = opaqueCurves();
    // Over an opaque backdrop each channel's result depends on the source pixel and that channel's
    // level alone. Fills and gradients repeat a source pixel over runs, and backdrops their
    // levels: results are kept per level until the source pixel changes (an entry is current
    // when its stamp is).
    std::uint32_t stamp[3][256] = {};
    std::uint8_t kept[3][256];
    std::uint32_t current = 0;
    QRgb keptFor = 0;
    float sc[3] = {};
    float sa = 0;
    const auto opaque = [&](int c, int d) {
        if (stamp[c][d] != current) {
            stamp[c][d] = current;
            kept[c][d] = static_cast<std::uint8_t>(opaqueChannel(d, sc[c], sa, curves));
        }
        return int(kept[c][d]);
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(backdrop.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = in[x - at.x()];
            if (qAlpha(sp) == 0) continue;  // a transparent source leaves the backdrop as it is
            const QRgb dp = dst[x];
            if (sp != keptFor || current == 0) {
                keptFor = sp;
                ++current;
                sc[0] = qRed(sp) * k;
                sc[1] = qGreen(sp) * k;
                sc[2] = qBlue(sp) * k;
                sa = qAlpha(sp) * k;
            }
            if (qAlpha(dp) == 255) {
                dst[x] = qRgba(opaque(0, qRed(dp)), opaque(1, qGreen(dp)), opaque(2, qBlue(dp)), 255);
                continue;
            }
            const float da = qAlpha(dp) * unit;
            const float a = sa + da - sa * da;
            const int alpha = toByte(a);
            dst[x] = qRgba(std::min(toByte(softLight(qRed(dp) * unit, qRed(sp) * k, da, sa)), alpha),
                           std::min(toByte(softLight(qGreen(dp) * unit, qGreen(sp) * k, da, sa)), alpha),
                           std::min(toByte(softLight(qBlue(dp) * unit, qBlue(sp) * k, da, sa)), alpha), alpha);
        }
    }
}

}  // namespace imaging
