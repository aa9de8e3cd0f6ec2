#include "Resample.h"

#include "ImageBuffers.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdint>
#include <utility>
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

QImage shrunk(const QImage& image, int f, bool repeatEdges)
{
    if (f <= 1) return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width(), sh = source.height();
    const int w = (sw + f - 1) / f, h = (sh + f - 1) / f;
    QImage out = scratchImage(QSize(w, h));
    if (out.isNull()) return out;
    const unsigned area = unsigned(f * f);
    // Whole blocks inside the image (all but the last row and column of blocks) take the direct
    // path: each channel summed over f rows of f pixels.
    const int fullW = f <= 4 ? sw / f : 0, fullH = f <= 4 ? sh / f : 0;
    const QRgb* rows[4];
    for (int y = 0; y < fullH; ++y) {
        for (int dy = 0; dy < f; ++dy) rows[dy] = reinterpret_cast<const QRgb*>(source.constScanLine(y * f + dy));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        int x = 0;
#ifdef __SSE2__
        // Four source pixels of each row at a time, a channel to a 16-bit lane (sums of 16 bytes
        // at most fit), added down the rows and then across: the same sums, rounded the same.
        const __m128i zero = _mm_setzero_si128();
        const auto columnSums = [&](int from) {
            __m128i lo = zero, hi = zero;
            for (int dy = 0; dy < f; ++dy) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[dy] + from));
                lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
                hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
            }
            return std::pair{lo, hi};
        };
        if (f == 2) {
            const __m128i half = _mm_set1_epi16(2);
            for (; x + 2 <= fullW; x += 2) {
                const auto [lo, hi] = columnSums(2 * x);
                // Lanes 0–3 of each: the first pixel of a pair plus the second.
                const __m128i a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)), half), 2);
                const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_si128(hi, 8)), half), 2);
                const __m128i both = _mm_unpacklo_epi64(a, b);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(both, zero));
            }
        } else if (f == 4) {
            const __m128i half = _mm_set1_epi16(8);
            for (; x < fullW; ++x) {
                const auto [lo, hi] = columnSums(4 * x);
                const __m128i pairs = _mm_add_epi16(lo, hi);
                const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(pairs, _mm_srli_si128(pairs, 8)), half), 4);
                o[x] = QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
            }
        }
#endif
        for (; x < fullW; ++x) {
            unsigned rb = 0, ag = 0;  // red and blue, alpha and green: two 16-bit sums in each
            for (int dy = 0; dy < f; ++dy) {
                const QRgb* in = rows[dy] + x * f;
                for (int dx = 0; dx < f; ++dx) {
                    rb += in[dx] & 0x00ff00ff;
                    ag += (in[dx] >> 8) & 0x00ff00ff;
                }
            }
            const unsigned r = rb >> 16, b = rb & 0xffff, a = ag >> 16, g = ag & 0xffff;
            o[x] = qRgba(int((r + area / 2) / area), int((g + area / 2) / area), int((b + area / 2) / area), int((a + area / 2) / area));
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = y < fullH ? fullW : 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < f; ++dy) {
                const int sy = y * f + dy;
                if (sy >= sh && !repeatEdges) break;
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(sy, sh - 1)));
                for (int dx = 0; dx < f; ++dx) {
                    const int sx = x * f + dx;
                    if (sx >= sw && !repeatEdges) break;
                    const QRgb p = in[std::min(sx, sw - 1)];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    a += qAlpha(p);
                }
            }
            o[x] = qRgba(int((r + area / 2) / area), int((g + area / 2) / area), int((b + area / 2) / area), int((a + area / 2) / area));
        }
    }
    return out;
}

}  // namespace imaging
