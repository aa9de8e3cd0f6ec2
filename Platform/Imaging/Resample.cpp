#include "Resample.h"

#include "ImageBuffers.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdint>
#include <vector>

namespace imaging {

namespace {

typedef float Quad __attribute__((vector_size(16)));
typedef int QuadInt __attribute__((vector_size(16)));

// A pixel's four bytes as floats, in the order they lie in memory (the order does not matter to
// the arithmetic, and packing back restores it).
inline Quad channels(QRgb p)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
    return Quad(_mm_cvtepi32_ps(wide));
#else
    const QuadInt v = {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    return __builtin_convertvector(v, Quad);
#endif
}

// Truncates (every value here is positive and at most 255) and packs as channels() unpacked.
inline QRgb packed(Quad v)
{
#ifdef __SSE2__
    const __m128i q = _mm_cvttps_epi32(__m128(v));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), _mm_setzero_si128());
    return QRgb(_mm_cvtsi128_si32(bytes));
#else
    const QuadInt q = __builtin_convertvector(v, QuadInt);
    return QRgb(q[0]) | QRgb(q[1]) << 8 | QRgb(q[2]) << 16 | QRgb(q[3]) << 24;
#endif
}

}  // namespace

QImage enlarged(const QImage& image, int f, QSize size)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull() || f <= 1) return src;
    size = size.boundedTo(src.size() * f);
    QImage out = scratchImage(size);
    if (out.isNull()) return out;
    const int sw = src.width(), sh = src.height(), w = size.width(), h = size.height();
    // Output pixel x samples the source at (x + 0.5) / f − 0.5: a left neighbour and a weight
    // (of 256) for the right one, the same for every row.
    std::vector<int> left(static_cast<size_t>(w)), right(static_cast<size_t>(w)), wx(static_cast<size_t>(w));
    auto sample = [f](int i, int n, int& a, int& b, int& weight) {
        const int num = 2 * i + 1 - f;  // 2f × the source position
        const int base = num >= 0 ? num / (2 * f) : -1;
        weight = ((num - base * 2 * f) * 256) / (2 * f);
        a = std::clamp(base, 0, n - 1);
        b = std::clamp(base + 1, 0, n - 1);
    };
    for (int x = 0; x < w; ++x) sample(x, sw, left[x], right[x], wx[x]);
    // Source rows widened once each; two are live at a time. A pixel's four channels are worked
    // on together in floats, which hold every sum below exactly (all under 2^24), so the result
    // is the integer one.
    std::vector<Quad> rows[2] = {std::vector<Quad>(static_cast<size_t>(w)), std::vector<Quad>(static_cast<size_t>(w))};
    std::vector<float> weights(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) weights[size_t(x)] = float(wx[size_t(x)]);
    int held[2] = {-1, -1};
    auto widened = [&](int y) -> const Quad* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == y) return rows[k].data();
        const int k = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
        held[k] = y;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        Quad* o = rows[k].data();
        for (int x = 0; x < w; ++x) {
            const Quad a = channels(in[left[size_t(x)]]), b = channels(in[right[size_t(x)]]);
            const float wb = weights[size_t(x)];
            o[x] = a * (256.0f - wb) + b * wb;
        }
        return o;
    };
    for (int y = 0; y < h; ++y) {
        int top, bottom, wy;
        sample(y, sh, top, bottom, wy);
        const Quad* a = widened(top);
        const Quad* b = widened(bottom);
        const float wb = float(wy), wa = 256.0f - wb;
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Weights of 256 × 256: round the 16-bit fraction away. Equal weights on both sides
            // keep every colour at or below its alpha.
            const Quad v = (a[x] * wa + b[x] * wb + 32768.0f) * (1.0f / 65536.0f);
            o[x] = packed(v);
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

}  // namespace imaging
