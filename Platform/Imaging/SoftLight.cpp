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

typedef float Quad __attribute__((vector_size(16)));
typedef int QuadInt __attribute__((vector_size(16)));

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
    // What the opaque case needs of the source pixel, worked out again only when it changes: each
    // channel's 2s − sa and the curve its sign picks. A fill repeats its source pixel over whole
    // rows, and the backdrop its levels; while the source repeats, results are kept per level
    // (an entry is current while its stamp is).
    QRgb seen = 0;
    bool repeats = false;
    Quad s2 = {};
    const float* curve[3] = {curves.dark, curves.dark, curves.dark};
    std::uint32_t stamp[3][256] = {};
    std::uint8_t kept[3][256];
    std::uint32_t current = 0;
    QRgb lastIn = 0, lastOut = 0;
    const auto level = [&](int c, int d, float s) {
        if (stamp[c][d] != current) {
            stamp[c][d] = current;
            const float v = (d * (1.0f / 255.0f) + s * curve[c][d]) * 255.0f + 0.5f;
            kept[c][d] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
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
            const float sa = qAlpha(sp) * k;
            if (qAlpha(dp) == 255) {
                if (sp != seen || current == 0) {
                    seen = sp;
                    repeats = false;
                    ++current;
                    lastIn = 0;  // never an opaque pixel
                    s2 = Quad{2 * (qRed(sp) * k) - sa, 2 * (qGreen(sp) * k) - sa, 2 * (qBlue(sp) * k) - sa, 0};
                    for (int c = 0; c < 3; ++c) curve[c] = s2[c] <= 0 ? curves.dark : curves.light;
                } else {
                    repeats = true;
                }
                const int r = qRed(dp), g = qGreen(dp), b = qBlue(dp);
                if (repeats) {
                    // The same backdrop pixel again (a plain stretch): the same result.
                    if (dp != lastIn) {
                        lastIn = dp;
                        lastOut = qRgba(level(0, r, s2[0]), level(1, g, s2[1]), level(2, b, s2[2]), 255);
                    }
                    dst[x] = lastOut;
                    continue;
                }
                // d + (2s − sa)·g(d) for the three colours at once, rounded and clamped to a byte
                // (the same arithmetic as a kept level).
                const Quad d = {float(r), float(g), float(b), 0};
                const Quad shape = {curve[0][r], curve[1][g], curve[2][b], 0};
                Quad v = (d * (1.0f / 255.0f) + s2 * shape) * 255.0f + 0.5f;
                v = v < 0.0f ? Quad{} : v;
                v = v > 255.0f ? Quad{} + 255.0f : v;
                const QuadInt q = __builtin_convertvector(v, QuadInt);
                dst[x] = qRgba(q[0], q[1], q[2], 255);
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
