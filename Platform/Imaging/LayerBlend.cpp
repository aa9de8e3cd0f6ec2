#include "LayerBlend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

#ifdef __SSE2__
// Two pixels at once, a channel to a 16-bit lane: the same integer arithmetic as Mode::apply()
// (every intermediate stays below 2^16). The alpha lanes follow the colour formula too; for both
// modes it equals the union of the alphas exactly, as the scalar pass works it out.
template <typename Mode>
inline __m128i applyTwo(__m128i d, __m128i s)
{
    const __m128i full = _mm_set1_epi16(255);
    const auto div = [](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(0x80)), 8);
    };
    if constexpr (std::is_same_v<Mode, Multiply>) {
        const __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, d), _mm_mullo_epi16(s, _mm_sub_epi16(full, da))),
                                          _mm_mullo_epi16(d, _mm_sub_epi16(full, sa)));
        return div(sum);
    } else {
        return _mm_sub_epi16(_mm_add_epi16(s, d), div(_mm_mullo_epi16(s, d)));
    }
}

inline __m128i fadeTwo(__m128i result, __m128i d, __m128i constAlpha)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(result, constAlpha), _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), constAlpha)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}
#endif

// An empty source pixel leaves the backdrop as it is in both modes, so the pass skips it.
template <typename Mode>
void composeRows(QImage& backdrop, const QImage& source, QPoint at, const QRect& area, int constAlpha)
{
    const int ica = 255 - constAlpha;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(backdrop.scanLine(y)) + area.left();
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) + (area.left() - at.x());
        const int n = area.width();
        int x = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i ca = _mm_set1_epi16(short(constAlpha));
        for (; x + 2 <= n; x += 2) {
            const __m128i s8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x));
            if (_mm_cvtsi128_si64(s8) == 0) continue;
            const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x)), zero);
            __m128i r = applyTwo<Mode>(d, _mm_unpacklo_epi8(s8, zero));
            if (constAlpha != 255) r = fadeTwo(r, d, ca);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(r, zero));
        }
#endif
        for (; x < n; ++x) {
            if (src[x] == 0) continue;
            const QRgb blended = Mode::apply(dst[x], src[x]);
            dst[x] = constAlpha == 255 ? blended : interpolate255(blended, constAlpha, dst[x], ica);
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
