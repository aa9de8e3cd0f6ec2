#include "Blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ImageBuffers.h"
#include "PixelMath.h"

namespace imaging {

namespace {

// A box of real half-width: weight 1 for offsets within `whole`, `edge` (0…1) at ±(whole + 1).
// The fractional end lets three passes reach any variance exactly, down to the smallest radii.
struct Box {
    int whole = 0;
    double edge = 0;
};

// The box whose variance is `variance`.
Box boxForVariance(double variance)
{
    // A plain box of half-width k has variance k(k+1)/3; take the largest that stays below.
    int k = static_cast<int>(std::floor((std::sqrt(1.0 + 12.0 * variance) - 1.0) / 2.0));
    while (k > 0 && k * (k + 1.0) / 3.0 > variance) --k;
    while ((k + 1.0) * (k + 2.0) / 3.0 <= variance) ++k;
    const double a = k * (k + 1.0) * (2.0 * k + 1.0) / 3.0;  // sum of i² over −k…k
    const double b = 2.0 * k + 1.0;
    const double kk = (k + 1.0) * (k + 1.0);
    double f = (variance * b - a) / (2.0 * (kk - variance));
    f = std::clamp(f, 0.0, 1.0);
    return {k, f};
}

// One premultiplied pixel's four channels, worked on together.
typedef float Pixel __attribute__((vector_size(16)));
typedef int PixelBytes __attribute__((vector_size(16)));

Pixel load(const float* p)
{
    Pixel v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(float* p, Pixel v)
{
    std::memcpy(p, &v, sizeof v);
}

// A pixel's four bytes as floats, in memory order (blue, green, red, alpha on this machine).
inline Pixel unpacked(QRgb p)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    return Pixel(_mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero)));
#else
    const PixelBytes v = {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
    return __builtin_convertvector(v, Pixel);
#endif
}

// Channels of 0…255 in unpacked()'s order, truncated and packed back, each colour held at or
// below the alpha: rounding may push a colour a step above it, and premultiplied pixels must not.
inline QRgb packedPremultiplied(Pixel v)
{
#ifdef __SSE2__
    const __m128i q = _mm_cvttps_epi32(__m128(v));
    const __m128i words = _mm_packs_epi32(q, q);
    const __m128i held = _mm_min_epi16(words, _mm_shufflelo_epi16(words, 0xFF));
    return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(held, _mm_setzero_si128())));
#else
    const auto q = __builtin_convertvector(v, PixelBytes);
    return qRgba(std::min(q[2], q[3]), std::min(q[1], q[3]), std::min(q[0], q[3]), q[3]);
#endif
}

// Blurs one line of premultiplied pixels (four floats each) with three box passes. The line is
// widened by the passes' combined reach so the spread that leaves it in one pass is still there
// for the next: the result is the blur of the line on an endless background (transparent, or its
// end pixels repeated), not of the line cut back to its length after every pass.
class LineBlur {
public:
    LineBlur(const Box& box, int maxLength, BlurEdge edge)
        : box_(box), reach_(box.whole + 1), spread_(3 * reach_), clamp_(edge == BlurEdge::clamp),
          front_(static_cast<size_t>(maxLength + 2 * spread_ + 2 * reach_) * 4),
          back_(static_cast<size_t>(maxLength + 2 * spread_) * 4)
    {
    }

    // Where the caller writes the line's `n` pixels before run().
    float* input() { return front_.data() + static_cast<size_t>(reach_ + spread_) * 4; }

    // Blurs the `n` pixels at input() in place.
    void run(int n)
    {
        float* line = front_.data() + static_cast<size_t>(reach_) * 4;  // the widened line
        const int length = n + 2 * spread_;
        float* first = line + static_cast<size_t>(spread_) * 4;
        extend(line, spread_, first);
        extend(first + static_cast<size_t>(n) * 4, spread_, first + static_cast<size_t>(n - 1) * 4);
        const float norm = static_cast<float>(1.0 / (2.0 * box_.whole + 1.0 + 2.0 * box_.edge));
        const float e = static_cast<float>(box_.edge);
        for (int pass = 0; pass < 3; ++pass) {
            extend(front_.data(), reach_, line);
            extend(line + static_cast<size_t>(length) * 4, reach_, line + static_cast<size_t>(length - 1) * 4);
            // The window of i covers line[i − whole … i + whole], with `e` of line[i ∓ (whole + 1)].
            // Float sums drift by far less than a step of 1/255 over any line this sees.
            Pixel sum = {0, 0, 0, 0};
            for (int i = -box_.whole; i <= box_.whole; ++i) sum += load(line + i * 4);
            float* out = back_.data();
            for (int i = 0; i < length; ++i) {
                const Pixel lo = load(line + static_cast<ptrdiff_t>(i - box_.whole - 1) * 4);
                const Pixel hi = load(line + static_cast<ptrdiff_t>(i + box_.whole + 1) * 4);
                store(out + static_cast<ptrdiff_t>(i) * 4, (sum + e * (lo + hi)) * norm);
                sum += hi - load(line + static_cast<ptrdiff_t>(i - box_.whole) * 4);
            }
            std::copy(back_.begin(), back_.begin() + static_cast<ptrdiff_t>(length) * 4, line);
        }
    }

private:
    // Fills `count` pixels at `at` with the pixel `from` (clamp) or with nothing.
    void extend(float* at, int count, const float* from) const
    {
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) at[i * 4 + c] = clamp_ ? from[c] : 0.0f;
        }
    }

    Box box_;
    int reach_;
    int spread_;
    bool clamp_;
    std::vector<float> front_;
    std::vector<float> back_;
};

// The rows' results, stored column by column so the second pass reads each column contiguously.
// Kept per thread: a layer is blurred again on every redraw, and fresh pages cost more than the blur.
std::vector<float>& columnsBuffer(size_t size)
{
    thread_local std::vector<float> buffer;
    if (buffer.size() < size || buffer.size() > 4 * size + (1u << 20)) {
        buffer = std::vector<float>(size);
    }
    return buffer;
}

// One channel (w × h floats, row after row), for the shadows' alpha.
std::vector<float>& planeBuffer(size_t size)
{
    thread_local std::vector<float> buffer;
    if (buffer.size() < size || buffer.size() > 4 * size + (1u << 20)) buffer = std::vector<float>(size);
    return buffer;
}

// In each of `lines` lines of `length` floats, every group of four marked in `repeats` takes the
// values of the four before it (themselves copied first where they repeat too): a run of marked
// groups is the group before the run, stored again and again.
void copyRepeats(float* data, int lines, int length, const std::vector<char>& repeats)
{
    std::vector<std::pair<int, int>> runs;  // [first, last) groups
    for (int g = 1; g < static_cast<int>(repeats.size()); ++g) {
        if (!repeats[static_cast<size_t>(g)]) continue;
        if (!runs.empty() && runs.back().second == g) ++runs.back().second;
        else runs.emplace_back(g, g + 1);
    }
    if (runs.empty()) return;
    for (int i = 0; i < lines; ++i) {
        float* line = data + static_cast<size_t>(i) * length;
        for (const auto& [first, last] : runs) {
            const Pixel v = load(line + 4 * (first - 1));
            for (int g = first; g < last; ++g) {
                const int at = 4 * g;
                if (at + 4 <= length) store(line + at, v);
                else
                    for (int k = 0; at + k < length; ++k) line[at + k] = v[k];
            }
        }
    }
}

// The three box passes of a narrow blur as one kernel: the box (weight 1 within `whole`, `edge`
// at ±(whole + 1), normalised) convolved with itself twice. 6 × whole + 7 taps.
std::vector<float> threeBoxKernel(const Box& box)
{
    const float norm = static_cast<float>(1.0 / (2.0 * box.whole + 1.0 + 2.0 * box.edge));
    std::vector<float> one(static_cast<size_t>(2 * box.whole + 3), norm);
    one.front() = one.back() = static_cast<float>(box.edge) * norm;
    std::vector<float> kernel = one;
    for (int pass = 1; pass < 3; ++pass) {
        std::vector<float> next(kernel.size() + one.size() - 1, 0.0f);
        for (size_t i = 0; i < kernel.size(); ++i)
            for (size_t j = 0; j < one.size(); ++j) next[i + j] += kernel[i] * one[j];
        kernel = std::move(next);
    }
    return kernel;
}

// A narrow blur with transparent edges, as blurPlane gives it, by direct convolution with the
// passes' combined kernel: a few taps per pixel, along rows as they lie in memory, where the
// passes would transpose the plane twice. Each row is worked on only over its inked span and
// as far as the kernel reaches from it; everything else is zero.
void blurPlaneNarrow(float* plane, int w, int h, const Box& box)
{
    const std::vector<float> kernel = threeBoxKernel(box);
    const int taps = static_cast<int>(kernel.size());
    const int half = taps / 2;
    std::vector<float>& across = columnsBuffer(static_cast<size_t>(w) * h);  // rows blurred along x
    std::vector<int> from(static_cast<size_t>(h)), to(static_cast<size_t>(h));
    std::vector<float> padded(static_cast<size_t>(w + 2 * half), 0.0f);
    // run[y]: how many rows before row y are each as the one before them (y, y − 1, … counted
    // while they hold). The middle of a filled shape is rows alike: they blur as the one before.
    std::vector<int> run(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const float* in = plane + static_cast<size_t>(y) * w;
        float* out = across.data() + static_cast<size_t>(y) * w;
        if (y > 0 && std::memcmp(in, in - w, sizeof(float) * static_cast<size_t>(w)) == 0) {
            run[static_cast<size_t>(y)] = run[static_cast<size_t>(y - 1)] + 1;
            from[static_cast<size_t>(y)] = from[static_cast<size_t>(y - 1)];
            to[static_cast<size_t>(y)] = to[static_cast<size_t>(y - 1)];
            std::memcpy(out, out - w, sizeof(float) * static_cast<size_t>(w));
            continue;
        }
        int first = 0, last = w - 1;
        while (first < w && in[first] == 0.0f) ++first;
        while (last >= first && in[last] == 0.0f) --last;
        if (last < first) {
            from[static_cast<size_t>(y)] = to[static_cast<size_t>(y)] = 0;
            continue;
        }
        const int a = std::max(0, first - half), b = std::min(w, last + 1 + half);
        from[static_cast<size_t>(y)] = a;
        to[static_cast<size_t>(y)] = b;
        // padded[half + x] holds in[x] for x in [a − half, b + half); zero past the plane.
        float* p = padded.data() + half - a;
        for (int x = std::max(0, a - half); x < std::min(w, b + half); ++x) p[x] = in[x];
        // Tap by tap over the whole span, so the sums run four pixels at a time.
        std::fill(out + a, out + b, 0.0f);
        for (int t = 0; t < taps; ++t) {
            const float k = kernel[static_cast<size_t>(t)];
            const float* shifted = p - half + t;
            for (int x = a; x < b; ++x) out[x] += k * shifted[x];
        }
        std::fill(padded.begin(), padded.end(), 0.0f);
    }
    for (int y = 0; y < h; ++y) {
        float* out = plane + static_cast<size_t>(y) * w;
        // Every row the kernel reads here is as the one it read for the row above: so is the result.
        if (y - 1 - half >= 0 && y + half < h && run[static_cast<size_t>(y + half)] >= 2 * half + 1) {
            std::memcpy(out, out - w, sizeof(float) * static_cast<size_t>(w));
            continue;
        }
        std::fill(out, out + w, 0.0f);
        for (int t = 0; t < taps; ++t) {
            const int sy = y - half + t;
            if (sy < 0 || sy >= h || to[static_cast<size_t>(sy)] <= from[static_cast<size_t>(sy)]) continue;
            const float k = kernel[static_cast<size_t>(t)];
            const float* in = across.data() + static_cast<size_t>(sy) * w;
            const int sa = from[static_cast<size_t>(sy)], sb = to[static_cast<size_t>(sy)];
            for (int x = sa; x < sb; ++x) out[x] += k * in[x];
        }
    }
}

// Where `count` lines of `length` floats (one after another from `lines`) hold ink, widened by
// `spread` on both sides and kept within the line: [from, to), empty when none does.
std::pair<int, int> inkedSpan(const float* lines, int count, int length, int spread)
{
    int first = length, last = -1;
    for (int k = 0; k < count; ++k) {
        const float* line = lines + static_cast<size_t>(k) * length;
        int a = 0;
        while (a < first && line[a] == 0.0f) ++a;
        first = std::min(first, a);
        int b = length - 1;
        while (b > last && line[b] == 0.0f) --b;
        last = std::max(last, b);
    }
    if (last < first) return {0, 0};
    return {std::max(0, first - spread), std::min(length, last + 1 + spread)};
}

// Blurs one channel in place. The line blur works on four lanes at once, so it takes four rows
// (then four columns) per run. A shadow's plane is mostly empty (margins, the space beside a thin
// part): with transparent edges, a run covers only the lines' inked span and as much again as the
// passes spread it, and writes nothing but zeros elsewhere, which is what the blur gives there.
void blurPlane(float* plane, int w, int h, const Box& box, BlurEdge edge)
{
    if (edge == BlurEdge::transparent && box.whole <= 1) {
        blurPlaneNarrow(plane, w, h, box);
        return;
    }
    std::vector<float>& columns = columnsBuffer(static_cast<size_t>(w) * h);  // column after column
    std::vector<char> repeats(static_cast<size_t>(h + 3) / 4, 0);  // groups of four as the four before
    const bool spans = edge == BlurEdge::transparent;
    const int spread = 3 * (box.whole + 1);
    LineBlur across(box, w, edge);
    for (int y0 = 0; y0 < h; y0 += 4) {
        const int rows = std::min(4, h - y0);
        // Rows as the four before them (the middle of a filled shape) blur as those did.
        if (y0 >= 4 && std::memcmp(plane + static_cast<size_t>(y0) * w, plane + static_cast<size_t>(y0 - 4) * w, sizeof(float) * rows * w) == 0) {
            repeats[static_cast<size_t>(y0 / 4)] = 1;
            continue;
        }
        // The span blurred: [from, to).
        const auto [from, to] = spans ? inkedSpan(plane + static_cast<size_t>(y0) * w, rows, w, spread) : std::pair(0, w);
        float* line = across.input();
        for (int x = from; x < to; ++x) {
            for (int k = 0; k < 4; ++k) line[4 * (x - from) + k] = k < rows ? plane[static_cast<size_t>(y0 + k) * w + x] : 0.0f;
        }
        if (to > from) across.run(to - from);
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= from && x < to;
            for (int k = 0; k < rows; ++k) columns[static_cast<size_t>(x) * h + y0 + k] = inside ? line[4 * (x - from) + k] : 0.0f;
        }
    }
    // Repeated groups are copied column by column (row by row below), through memory in order.
    copyRepeats(columns.data(), w, h, repeats);
    repeats.assign(static_cast<size_t>(w + 3) / 4, 0);
    LineBlur down(box, h, edge);
    for (int x0 = 0; x0 < w; x0 += 4) {
        const int cols = std::min(4, w - x0);
        if (x0 >= 4 && std::memcmp(columns.data() + static_cast<size_t>(x0) * h, columns.data() + static_cast<size_t>(x0 - 4) * h,
                                   sizeof(float) * cols * h) == 0) {
            repeats[static_cast<size_t>(x0 / 4)] = 1;
            continue;
        }
        const auto [from, to] = spans ? inkedSpan(columns.data() + static_cast<size_t>(x0) * h, cols, h, spread) : std::pair(0, h);
        float* line = down.input();
        for (int y = from; y < to; ++y) {
            for (int k = 0; k < 4; ++k) line[4 * (y - from) + k] = k < cols ? columns[static_cast<size_t>(x0 + k) * h + y] : 0.0f;
        }
        if (to > from) down.run(to - from);
        for (int y = 0; y < h; ++y) {
            const bool inside = y >= from && y < to;
            for (int k = 0; k < cols; ++k) plane[static_cast<size_t>(y) * w + x0 + k] = inside ? line[4 * (y - from) + k] : 0.0f;
        }
    }
    copyRepeats(plane, h, w, repeats);
}

// Writes `n` shadow pixels: each alpha (0…255 after clamping) times the premultiplied tint `k`
// (in 255ths), rounded. Four pixels at a time, one channel of four pixels per vector.
void writeTinted(const float* alpha, QRgb* out, int n, Pixel k)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        Pixel a = load(alpha + x);
        a = a < 0.0f ? Pixel{} : a;
        a = a > 255.0f ? Pixel{} + 255.0f : a;
        const PixelBytes r = __builtin_convertvector(k[0] * a + 0.5f, PixelBytes);
        const PixelBytes g = __builtin_convertvector(k[1] * a + 0.5f, PixelBytes);
        const PixelBytes b = __builtin_convertvector(k[2] * a + 0.5f, PixelBytes);
        const PixelBytes al = __builtin_convertvector(k[3] * a + 0.5f, PixelBytes);
        const PixelBytes packed = (al << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
        std::memcpy(out + x, &packed, sizeof packed);
    }
    for (; x < n; ++x) {
        const float a = std::clamp(alpha[x], 0.0f, 255.0f);
        out[x] = qRgba(static_cast<int>(k[0] * a + 0.5f), static_cast<int>(k[1] * a + 0.5f), static_cast<int>(k[2] * a + 0.5f),
                       static_cast<int>(k[3] * a + 0.5f));
    }
}

// Fills `out` (at most f times the plane's size) with the plane of pw × ph alphas enlarged f
// times, times the tint `k` as writeTinted does. Output pixel i samples the plane at
// (i + 0.5) / f − 0.5: two neighbours and the weight of the second, in 256ths, the steps the
// enlarging of whole images takes. Each plane row is widened once (two are live at a time).
void writeEnlargedTinted(const float* plane, int pw, int ph, int f, QImage& out, Pixel k)
{
    const int w = out.width(), h = out.height();
    auto sample = [f](int i, int n, int& a, int& b, float& weight) {
        const int num = 2 * i + 1 - f;
        const int base = num >= 0 ? num / (2 * f) : -1;
        weight = static_cast<float>(((num - base * 2 * f) * 256) / (2 * f)) / 256.0f;
        a = std::clamp(base, 0, n - 1);
        b = std::clamp(base + 1, 0, n - 1);
    };
    std::vector<int> left(static_cast<size_t>(w)), right(static_cast<size_t>(w));
    std::vector<float> wx(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) sample(x, pw, left[static_cast<size_t>(x)], right[static_cast<size_t>(x)], wx[static_cast<size_t>(x)]);
    std::vector<float> rows[2] = {std::vector<float>(static_cast<size_t>(w)), std::vector<float>(static_cast<size_t>(w))};
    int held[2] = {-1, -1};
    auto widened = [&](int y) -> const float* {
        for (int i = 0; i < 2; ++i)
            if (held[i] == y) return rows[i].data();
        const int i = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
        held[i] = y;
        const float* in = plane + static_cast<size_t>(y) * pw;
        float* o = rows[i].data();
        for (int x = 0; x < w; ++x) {
            const float a = in[left[static_cast<size_t>(x)]], b = in[right[static_cast<size_t>(x)]];
            o[x] = a + (b - a) * wx[static_cast<size_t>(x)];
        }
        return o;
    };
    std::vector<float> line(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        int top, bottom;
        float wy;
        sample(y, ph, top, bottom, wy);
        const float* a = widened(top);
        const float* b = widened(bottom);
        for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = a[x] + (b[x] - a[x]) * wy;
        writeTinted(line.data(), reinterpret_cast<QRgb*>(out.scanLine(y)), w, k);
    }
}

// True when no pixel has any colour: a layer drawn in black at some opacity, as soft shadows
// drawn by hand are. Its blur is the blur of its alpha alone.
bool onlyBlack(const QImage& image)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb any = 0;
        for (int x = 0; x < w; ++x) any |= in[x];
        if (any & 0x00ffffff) return false;
    }
    return true;
}

// gaussianBlur of a layer with no colour, through one channel instead of four.
QImage blackBlur(const QImage& src, double sigma, BlurEdge edge)
{
    const int w = src.width(), h = src.height();
    std::vector<float>& alpha = planeBuffer(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* row = alpha.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) row[x] = static_cast<float>(qAlpha(in[x]));
    }
    blurPlane(alpha.data(), w, h, boxForVariance(sigma * sigma / 3.0), edge);
    QImage out = scratchImage(QSize(w, h));
    if (out.isNull()) return src;
    for (int y = 0; y < h; ++y) {
        const float* row = alpha.data() + static_cast<size_t>(y) * w;
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) o[x] = static_cast<QRgb>(static_cast<int>(std::clamp(row[x] + 0.5f, 0.0f, 255.0f))) << 24;
    }
    return out;
}

}  // namespace

double sigmaForRadius(double radius)
{
    // Past a few thousand pixels a blur is a flat average of anything an image can hold; the bound keeps
    // every size made from it (3 sigma, paddings) well inside an int.
    constexpr double widest = 8192;
    return radius > 0 ? std::min(radius, widest) / 2.0 : 0.0;
}

int blurOutset(double radius)
{
    return static_cast<int>(std::ceil(3.0 * sigmaForRadius(radius)));
}

QImage gaussianBlur(const QImage& source, double radius, BlurEdge edge)
{
    QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sigma = sigmaForRadius(radius);
    if (src.isNull() || !(sigma > 0) || !std::isfinite(sigma)) return src;
    // Rows are widened by about 3 sigma on each side; far past the image's own size a wider blur
    // changes nothing visible, so an absurd radius must not cost absurd memory.
    sigma = std::min(sigma, 16.0 * std::max(src.width(), src.height()));
    if (onlyBlack(src)) {
        QImage out = blackBlur(src, sigma, edge);
        out.setDevicePixelRatio(source.devicePixelRatio());
        return out;
    }

    const Box box = boxForVariance(sigma * sigma / 3.0);
    const int w = src.width();
    const int h = src.height();
    std::vector<float>& columns = columnsBuffer(static_cast<size_t>(w) * h * 4);

    LineBlur across(box, w, edge);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        // A row as the one before it (a flat fill) blurs as that one did.
        if (y > 0 && std::memcmp(in, src.constScanLine(y - 1), sizeof(QRgb) * w) == 0) {
            for (int x = 0; x < w; ++x) {
                float* at = columns.data() + (static_cast<size_t>(x) * h + y) * 4;
                std::copy(at - 4, at, at);
            }
            continue;
        }
        float* line = across.input();
        // Channels in the order they lie in memory (blue, green, red, alpha): every lane blurs
        // alike, and only the alpha's place (the last) matters below.
        for (int x = 0; x < w; ++x) store(line + 4 * x, unpacked(in[x]));
        across.run(w);
        for (int x = 0; x < w; ++x) store(columns.data() + (static_cast<size_t>(x) * h + y) * 4, load(line + 4 * x));
    }

    QImage out = scratchImage(QSize(w, h));
    if (out.isNull()) return src;
    const qsizetype stride = out.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<QRgb*>(out.bits());
    LineBlur down(box, h, edge);
    for (int x = 0; x < w; ++x) {
        float* line = down.input();
        const float* column = columns.data() + static_cast<size_t>(x) * h * 4;
        if (x > 0 && std::memcmp(column, column - static_cast<size_t>(h) * 4, sizeof(float) * 4 * h) == 0) {
            for (int y = 0; y < h; ++y) pixels[y * stride + x] = pixels[y * stride + x - 1];
            continue;
        }
        std::copy(column, column + static_cast<size_t>(h) * 4, line);
        down.run(h);
        for (int y = 0; y < h; ++y) {
            Pixel p = load(line + 4 * y) + 0.5f;
            p = p < 0.0f ? Pixel{} : p;
            p = p > 255.0f ? Pixel{} + 255.0f : p;
            pixels[y * stride + x] = packedPremultiplied(p);
        }
    }
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

void gaussianBlurPixels(const float* in, float* out, int w, int h, double sigma, BlurEdge edge)
{
    if (!in || !out || w < 1 || h < 1) return;
    if (!(sigma > 0) || !std::isfinite(sigma)) {
        if (in != out) std::copy(in, in + static_cast<size_t>(w) * h * 4, out);
        return;
    }
    sigma = std::min(sigma, 16.0 * std::max(w, h));
    const Box box = boxForVariance(sigma * sigma / 3.0);
    std::vector<float>& columns = columnsBuffer(static_cast<size_t>(w) * h * 4);
    // The rows go into the columns whole before anything is written out, so `in` may be `out`.
    LineBlur across(box, w, edge);
    for (int y = 0; y < h; ++y) {
        const float* row = in + static_cast<size_t>(y) * w * 4;
        float* line = across.input();
        std::copy(row, row + static_cast<size_t>(w) * 4, line);
        across.run(w);
        for (int x = 0; x < w; ++x) store(columns.data() + (static_cast<size_t>(x) * h + y) * 4, load(line + 4 * x));
    }
    LineBlur down(box, h, edge);
    for (int x = 0; x < w; ++x) {
        const float* column = columns.data() + static_cast<size_t>(x) * h * 4;
        float* line = down.input();
        std::copy(column, column + static_cast<size_t>(h) * 4, line);
        down.run(h);
        for (int y = 0; y < h; ++y) store(out + (static_cast<size_t>(y) * w + x) * 4, load(line + 4 * y));
    }
}

QImage padded(const QImage& source, int margin)
{
    margin = std::max(margin, 0);
    QImage out = clearScratchImage(QSize(source.width() + 2 * margin, source.height() + 2 * margin));
    if (out.isNull()) return out;
    QImage src = source;
    src.setDevicePixelRatio(1);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(margin, margin, src);
    painter.end();
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

Shadow shadowImage(const QImage& source, QColor color, double radius)
{
    const int outset = blurOutset(radius);
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width() + 2 * outset, h = src.height() + 2 * outset;
    QImage out = scratchImage(QSize(w, h));
    if (out.isNull()) return {};
    // Every channel of a shadow is its tint times one alpha: blur that alpha alone and tint after.
    std::vector<float>& alpha = planeBuffer(static_cast<size_t>(w) * h);
    std::fill(alpha.begin(), alpha.begin() + static_cast<ptrdiff_t>(w) * h, 0.0f);
    // The sizes are read once: QImage's accessors are calls the loops could not lift out.
    const int sw = src.width(), sh = src.height();
    for (int y = 0; y < sh; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* row = alpha.data() + static_cast<size_t>(y + outset) * w + outset;
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= sw; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            _mm_storeu_ps(row + x, _mm_cvtepi32_ps(_mm_srli_epi32(p, 24)));
        }
#endif
        for (; x < sw; ++x) row[x] = static_cast<float>(qAlpha(in[x]));
    }
    double sigma = sigmaForRadius(radius);
    if (sigma > 0 && std::isfinite(sigma)) {
        sigma = std::min(sigma, 16.0 * std::max(w, h));
        blurPlane(alpha.data(), w, h, boxForVariance(sigma * sigma / 3.0), BlurEdge::transparent);
    }
    const QRgb tint = color.isValid() ? qPremultiply(color.rgba()) : 0;
    // The tint is premultiplied, so each colour stays at or below the alpha.
    const Pixel k = {qRed(tint) / 255.0f, qGreen(tint) / 255.0f, qBlue(tint) / 255.0f, qAlpha(tint) / 255.0f};
    for (int y = 0; y < h; ++y) {
        const float* row = alpha.data() + static_cast<size_t>(y) * w;
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        // A row of alphas as the one before it (the middle of a shape) tints as that one did.
        if (y > 0 && std::memcmp(row, row - w, sizeof(float) * w) == 0) {
            std::memcpy(o, out.constScanLine(y - 1), sizeof(QRgb) * w);
            continue;
        }
        writeTinted(row, o, w, k);
    }
    out.setDevicePixelRatio(source.devicePixelRatio());
    return {out, QPoint(-outset, -outset)};
}

std::optional<QRgb> singleTint(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    QRgb top = 0;
    for (int y = 0; y < h && qAlpha(top) < 255; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(in[x]) > qAlpha(top)) top = in[x];
    }
    const int a0 = qAlpha(top);
    if (a0 == 0) return std::nullopt;
    // Each colour must be the tint's share for its alpha, within the rounding of drawing it.
    const int c0[3] = {qRed(top), qGreen(top), qBlue(top)};
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            if (p == top || p == 0) continue;
            const int a = qAlpha(p);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int k = 0; k < 3; ++k) {
                const int expected = (c0[k] * a + a0 / 2) / a0;
                if (std::abs(c[k] - expected) > 2) return std::nullopt;
            }
        }
    }
    return top;
}

QImage blurredTint(const QImage& source, QRgb tint, double radius, int f, QSize size)
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    f = std::max(f, 1);
    const int sw = src.width(), sh = src.height();
    size = size.boundedTo(QSize(sw, sh) * f);
    if (src.isNull() || size.isEmpty()) return {};
    std::vector<float>& alpha = planeBuffer(static_cast<size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        float* row = alpha.data() + static_cast<size_t>(y) * sw;
        for (int x = 0; x < sw; ++x) row[x] = static_cast<float>(qAlpha(in[x]));
    }
    double sigma = sigmaForRadius(radius);
    if (sigma > 0 && std::isfinite(sigma)) {
        sigma = std::min(sigma, 16.0 * std::max(sw, sh));
        blurPlane(alpha.data(), sw, sh, boxForVariance(sigma * sigma / 3.0), BlurEdge::transparent);
    }
    QImage out = scratchImage(size);
    if (out.isNull()) return out;
    // The tint at full alpha, so each output pixel is the tint times its blurred alpha.
    const float ta = float(qAlpha(tint));
    writeEnlargedTinted(alpha.data(), sw, sh, f, out, Pixel{qRed(tint) / ta, qGreen(tint) / ta, qBlue(tint) / ta, 1.0f});
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

}  // namespace imaging

namespace imaging {

Shadow reducedShadowImage(const QImage& source, QColor color, double reducedRadius, int f)
{
    if (f <= 1) return shadowImage(source, color, reducedRadius);
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull()) return {};
    const int sw = src.width(), sh = src.height();
    const int rw = (sw + f - 1) / f, rh = (sh + f - 1) / f;
    const int outset = blurOutset(reducedRadius);
    const int w = rw + 2 * outset, h = rh + 2 * outset;
    const int bigW = w * f, bigH = h * f;
    if (qint64(bigW) * bigH > 64LL * 1024 * 1024) return {};

    std::vector<float>& alpha = planeBuffer(static_cast<size_t>(w) * h);
    std::fill(alpha.begin(), alpha.begin() + static_cast<ptrdiff_t>(w) * h, 0.0f);
    // Each reduced pixel is the rounded mean of its f × f block, pixels past the edges counting
    // as transparent, as the colour channels of a shrunk image are.
    // The f rows of a block are first added column by column (a loop the compiler runs several
    // pixels at a time), then each block's f columns.
    const unsigned area = unsigned(f * f);
    std::vector<unsigned> columnSums(static_cast<size_t>(rw) * f, 0u);
    for (int y = 0; y < rh; ++y) {
        std::fill(columnSums.begin(), columnSums.end(), 0u);
        unsigned* sums = columnSums.data();
        for (int sy = y * f; sy < std::min(sh, (y + 1) * f); ++sy) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            for (int x = 0; x < sw; ++x) sums[x] += in[x] >> 24;
        }
        float* row = alpha.data() + static_cast<size_t>(y + outset) * w + outset;
        for (int x = 0; x < rw; ++x) {
            unsigned block = 0;
            for (int k = 0; k < f; ++k) block += sums[x * f + k];
            row[x] = static_cast<float>((block + area / 2) / area);
        }
    }
    double sigma = sigmaForRadius(reducedRadius);
    if (sigma > 0 && std::isfinite(sigma)) {
        sigma = std::min(sigma, 16.0 * std::max(w, h));
        blurPlane(alpha.data(), w, h, boxForVariance(sigma * sigma / 3.0), BlurEdge::transparent);
    }
    // Clamped once here (float sums may stray a hair past either end), not per enlarged pixel.
    for (float& a : std::span(alpha.data(), static_cast<size_t>(w) * h)) a = std::clamp(a, 0.0f, 255.0f);

    QImage out = scratchImage(QSize(bigW, bigH));
    if (out.isNull()) return {};
    const QRgb tint = color.isValid() ? qPremultiply(color.rgba()) : 0;
    writeEnlargedTinted(alpha.data(), w, h, f, out, Pixel{qRed(tint) / 255.0f, qGreen(tint) / 255.0f, qBlue(tint) / 255.0f, qAlpha(tint) / 255.0f});
    return {out, QPoint(-outset * f, -outset * f)};
}

}  // namespace imaging
