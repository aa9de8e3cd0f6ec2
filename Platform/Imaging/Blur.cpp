#include "Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    while (k > 0 && k * (k + 1) / 3.0 > variance) --k;
    while ((k + 1) * (k + 2) / 3.0 <= variance) ++k;
    const double a = k * (k + 1.0) * (2.0 * k + 1.0) / 3.0;  // sum of i² over −k…k
    const double b = 2.0 * k + 1.0;
    const double kk = (k + 1.0) * (k + 1.0);
    double f = (variance * b - a) / (2.0 * (kk - variance));
    f = std::clamp(f, 0.0, 1.0);
    return {k, f};
}

// Premultiplied pixels as floats, four a pixel, row after row.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> data;
};

FloatImage toFloat(const QImage& image)
{
    FloatImage out{image.width(), image.height(), {}};
    out.data.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* dst = out.data.data() + static_cast<size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) {
            const QRgb p = line[x];
            dst[4 * x + 0] = static_cast<float>(qRed(p));
            dst[4 * x + 1] = static_cast<float>(qGreen(p));
            dst[4 * x + 2] = static_cast<float>(qBlue(p));
            dst[4 * x + 3] = static_cast<float>(qAlpha(p));
        }
    }
    return out;
}

QImage toImage(const FloatImage& in)
{
    QImage out(in.width, in.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < in.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const float* src = in.data.data() + static_cast<size_t>(y) * in.width * 4;
        for (int x = 0; x < in.width; ++x) {
            const auto byte = [](float v) { return static_cast<int>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
            const int a = byte(src[4 * x + 3]);
            // Rounding may push a colour a step above its alpha; premultiplied pixels must not.
            line[x] = qRgba(std::min(byte(src[4 * x + 0]), a), std::min(byte(src[4 * x + 1]), a),
                            std::min(byte(src[4 * x + 2]), a), a);
        }
    }
    return out;
}

FloatImage transposed(const FloatImage& in)
{
    FloatImage out{in.height, in.width, {}};
    out.data.resize(in.data.size());
    constexpr int tile = 32;
    for (int y0 = 0; y0 < in.height; y0 += tile) {
        for (int x0 = 0; x0 < in.width; x0 += tile) {
            const int y1 = std::min(y0 + tile, in.height);
            const int x1 = std::min(x0 + tile, in.width);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const float* s = &in.data[(static_cast<size_t>(y) * in.width + x) * 4];
                    float* d = &out.data[(static_cast<size_t>(x) * out.width + y) * 4];
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    d[3] = s[3];
                }
            }
        }
    }
    return out;
}

// Three box passes along every row. Each row is widened by the passes' combined reach so the
// spread that leaves the image in one pass is still there for the next: the result is the blur of
// the image on an endless background (transparent, or its edge pixels repeated), not of the image
// cut back to its bounds after every pass.
void blurRows(FloatImage& image, const Box (&boxes)[3], BlurEdge edge)
{
    const int w = image.width;
    int spread = 0;
    int maxReach = 0;
    for (const Box& b : boxes) {
        spread += b.whole + 1;
        maxReach = std::max(maxReach, b.whole + 1);
    }
    const int length = w + 2 * spread;  // the widened row
    const int base = maxReach;          // room before it for the window's first reach
    std::vector<float> front(static_cast<size_t>(length + 2 * maxReach) * 4);
    std::vector<float> back(static_cast<size_t>(length) * 4);
    const bool clamp = edge == BlurEdge::clamp;

    // Fills `count` pixels at `at` with the pixel `from` (clamp) or with nothing.
    const auto extend = [&](float* at, int count, const float* from) {
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) at[i * 4 + c] = clamp ? from[c] : 0.0f;
        }
    };

    for (int y = 0; y < image.height; ++y) {
        float* row = image.data.data() + static_cast<size_t>(y) * w * 4;
        float* line = front.data() + static_cast<size_t>(base) * 4;
        std::copy(row, row + static_cast<size_t>(w) * 4, line + static_cast<size_t>(spread) * 4);
        extend(line, spread, row);
        extend(line + static_cast<size_t>(spread + w) * 4, spread, row + static_cast<size_t>(w - 1) * 4);
        for (const Box& box : boxes) {
            extend(front.data(), base, line);
            extend(line + static_cast<size_t>(length) * 4, maxReach, line + static_cast<size_t>(length - 1) * 4);
            const double norm = 1.0 / (2.0 * box.whole + 1.0 + 2.0 * box.edge);
            const double e = box.edge;
            // The window of i covers line[i − whole … i + whole], with `e` of line[i ∓ (whole + 1)].
            double sum[4] = {0, 0, 0, 0};
            for (int i = -box.whole; i <= box.whole; ++i) {
                for (int c = 0; c < 4; ++c) sum[c] += line[i * 4 + c];
            }
            for (int i = 0; i < length; ++i) {
                const float* lo = line + static_cast<ptrdiff_t>(i - box.whole - 1) * 4;
                const float* hi = line + static_cast<ptrdiff_t>(i + box.whole + 1) * 4;
                for (int c = 0; c < 4; ++c) {
                    back[static_cast<size_t>(i) * 4 + c] = static_cast<float>((sum[c] + e * (lo[c] + hi[c])) * norm);
                }
                for (int c = 0; c < 4; ++c) sum[c] += hi[c] - lo[c + 4];
            }
            std::copy(back.begin(), back.end(), line);
        }
        std::copy(line + static_cast<size_t>(spread) * 4, line + static_cast<size_t>(spread + w) * 4, row);
    }
}

}  // namespace

double sigmaForRadius(double radius)
{
    return radius > 0 ? radius / 2.0 : 0.0;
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

    const Box box = boxForVariance(sigma * sigma / 3.0);
    const Box boxes[3] = {box, box, box};
    FloatImage f = toFloat(src);
    blurRows(f, boxes, edge);
    f = transposed(f);
    blurRows(f, boxes, edge);
    f = transposed(f);
    QImage out = toImage(f);
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

QImage padded(const QImage& source, int margin)
{
    margin = std::max(margin, 0);
    QImage out(source.width() + 2 * margin, source.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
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
    QImage mask(src.width() + 2 * outset, src.height() + 2 * outset, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    const QRgb tint = color.isValid() ? qPremultiply(color.rgba()) : 0;
    const int tr = qRed(tint), tg = qGreen(tint), tb = qBlue(tint), ta = qAlpha(tint);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y + outset)) + outset;
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            out[x] = qRgba(detail::div255(tr * a), detail::div255(tg * a), detail::div255(tb * a), detail::div255(ta * a));
        }
    }
    return {gaussianBlur(mask, radius, BlurEdge::transparent), QPoint(-outset, -outset)};
}

}  // namespace imaging
