#include "LinearLight.h"

#include "Blur.h"
#include "OKLab.h"

#include <QColorSpace>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace imaging {

namespace {

// Encoding goes through a table this fine: a step of it is under a fifth of a byte near black,
// where the curve is steepest.
constexpr int kEncodeSteps = 16384;

// Working memory for a blur: left unset, since every value is written before it is read (a
// full-screen plane is 33 MB, and setting it first would cost a third of the blur).
std::unique_ptr<float[]> plane(std::size_t floats) { return std::unique_ptr<float[]>(new float[floats]); }

// The w × h pixels averaged down f times each way into `out` ((w + f − 1) / f wide): each pixel
// the mean of its block, partial blocks at the right and bottom of what they hold.
void reduce(const float* in, int w, int h, int f, float* out)
{
    const int pw = (w + f - 1) / f, ph = (h + f - 1) / f;
    for (int py = 0; py < ph; ++py) {
        const int yEnd = std::min(h, (py + 1) * f);
        for (int px = 0; px < pw; ++px) {
            const int xEnd = std::min(w, (px + 1) * f);
            float acc[4] = {0, 0, 0, 0};
            for (int y = py * f; y < yEnd; ++y) {
                const float* row = in + (std::size_t(y) * w + px * f) * 4;
                for (int x = 0; x < xEnd - px * f; ++x)
                    for (int c = 0; c < 4; ++c) acc[c] += row[4 * x + c];
            }
            const float n = float((yEnd - py * f) * (xEnd - px * f));
            float* o = out + (std::size_t(py) * pw + px) * 4;
            for (int c = 0; c < 4; ++c) o[c] = acc[c] / n;
        }
    }
}

struct Tables {
    float decode[256];
    std::uint8_t encode[kEncodeSteps + 1];
    Tables()
    {
        for (int i = 0; i < 256; ++i) decode[i] = float(linearFromSrgb(i / 255.0));
        for (int i = 0; i <= kEncodeSteps; ++i) encode[i] = std::uint8_t(std::lround(srgbFromLinear(double(i) / kEncodeSteps) * 255));
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

QImage srgbPremultiplied(const QImage& image)
{
    QImage src = image;
    // Pixels in another space are brought into sRGB first, as a colour-managed pipeline would.
    if (src.colorSpace().isValid() && src.colorSpace() != QColorSpace(QColorSpace::SRgb)) src.convertToColorSpace(QColorSpace::SRgb);
    return src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// One pixel in linear light, premultiplied, alpha 0…1, in memory order (blue, green, red, alpha).
inline void toLinear(QRgb p, float* out, const Tables& t)
{
    const int a = qAlpha(p);
    if (a == 255) {
        out[0] = t.decode[qBlue(p)], out[1] = t.decode[qGreen(p)], out[2] = t.decode[qRed(p)], out[3] = 1;
        return;
    }
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const QRgb u = qUnpremultiply(p);
    const float k = a / 255.0f;
    out[0] = t.decode[qBlue(u)] * k, out[1] = t.decode[qGreen(u)] * k, out[2] = t.decode[qRed(u)] * k, out[3] = k;
}

inline int encoded(float value, float alpha, const Tables& t)
{
    const float v = std::clamp(value / alpha, 0.0f, 1.0f);
    return t.encode[int(v * kEncodeSteps + 0.5f)];
}

// The inverse of toLinear.
inline QRgb fromLinear(const float* in, const Tables& t)
{
    const float a = std::clamp(in[3], 0.0f, 1.0f);
    const int alpha = int(a * 255 + 0.5f);
    if (alpha == 0) return 0;
    const QRgb plain = qRgba(encoded(in[2], a, t), encoded(in[1], a, t), encoded(in[0], a, t), alpha);
    return alpha == 255 ? plain : qPremultiply(plain);
}

}  // namespace

std::optional<std::array<double, 4>> linearAverage(const QImage& image)
{
    const QImage src = srgbPremultiplied(image);
    if (src.isNull() || src.width() < 1 || src.height() < 1) return std::nullopt;
    const Tables& t = tables();
    double sum[4] = {0, 0, 0, 0};
    for (int y = 0; y < src.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        // A row's sums stay well inside a float's precision; the image's go into doubles.
        float rowSum[4] = {0, 0, 0, 0};
        float px[4];
        for (int x = 0; x < src.width(); ++x) {
            toLinear(row[x], px, t);
            for (int c = 0; c < 4; ++c) rowSum[c] += px[c];
        }
        for (int c = 0; c < 4; ++c) sum[c] += rowSum[c];
    }
    const double n = double(src.width()) * src.height();
    return std::array<double, 4>{sum[2] / n, sum[1] / n, sum[0] / n, sum[3] / n};
}

QRgb srgbPixelFromLinear(double red, double green, double blue, double alpha)
{
    const float px[4] = {float(blue), float(green), float(red), float(alpha)};
    return fromLinear(px, tables());
}

QImage variableBlur(const QImage& image, const std::vector<float>& amount, double maxSigma)
{
    const QImage src = srgbPremultiplied(image);
    const int w = src.width(), h = src.height();
    if (src.isNull() || std::size_t(w) * std::size_t(h) != amount.size() || !(maxSigma > 0) || !std::isfinite(maxSigma)) return image;
    maxSigma = std::min(maxSigma, 16.0 * std::max(w, h));

    // Only the pixels with some blur change, and they read the image no further than 3 sigma.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const float* row = amount.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            if (!(row[x] > 0)) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return image;
    const QRect blurred(QPoint(x0, y0), QPoint(x1, y1));
    const int margin = int(std::ceil(3 * maxSigma));
    const QRect region = blurred.adjusted(-margin, -margin, margin, margin) & src.rect();
    const int rw = region.width(), rh = region.height(), bw = blurred.width(), bh = blurred.height();

    // The levels: 0 (the image), then sigmas halving down from maxSigma to about a pixel.
    std::vector<double> sigmas{maxSigma};
    while (sigmas.size() < 6 && sigmas.back() / 2 >= 1) sigmas.push_back(sigmas.back() / 2);
    sigmas.push_back(0);
    std::reverse(sigmas.begin(), sigmas.end());
    const int levels = int(sigmas.size());

    // Each changed pixel lies between level `lower` and the next, `share` of the way up.
    std::vector<std::uint8_t> lower(std::size_t(bw) * bh);
    std::vector<float> share(std::size_t(bw) * bh);
    std::vector<bool> used(std::size_t(levels), false);
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            const double sigma = std::clamp(double(amount[std::size_t(y + y0) * w + x + x0]), 0.0, 1.0) * maxSigma;
            int k = 0;
            while (k + 2 < levels && sigma > sigmas[std::size_t(k + 1)]) ++k;
            const double f = std::clamp((sigma - sigmas[std::size_t(k)]) / (sigmas[std::size_t(k + 1)] - sigmas[std::size_t(k)]), 0.0, 1.0);
            const std::size_t i = std::size_t(y) * bw + x;
            lower[i] = std::uint8_t(k);
            share[i] = float(f);
            used[std::size_t(k)] = used[std::size_t(k)] || f < 1;
            used[std::size_t(k + 1)] = used[std::size_t(k + 1)] || f > 0;
        }
    }

    const Tables& t = tables();
    const std::unique_ptr<float[]> lightPlane = plane(std::size_t(rw) * rh * 4), levelPlane = plane(std::size_t(rw) * rh * 4);
    const std::unique_ptr<float[]> sumPlane = plane(std::size_t(bw) * bh * 4);
    float *light = lightPlane.get(), *level = levelPlane.get(), *sum = sumPlane.get();
    for (int y = 0; y < rh; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y + region.y())) + region.x();
        float* out = light + std::size_t(y) * rw * 4;
        for (int x = 0; x < rw; ++x) toLinear(row[x], out + 4 * x, t);
    }
    std::fill(sum, sum + std::size_t(bw) * bh * 4, 0.0f);
    const int bx = x0 - region.x(), by = y0 - region.y();
    for (int l = 0; l < levels; ++l) {
        if (!used[std::size_t(l)]) continue;
        const double sigma = sigmas[std::size_t(l)];
        // A wide level is blurred on a copy reduced f times each way (f × f pixels averaged to
        // one) and read back between its pixels: the same spread for a sixteenth of the work at
        // f = 4; the reduction's own spread is a few hundredths of the level's variance.
        int f = 1;
        while (sigma / (2 * f) >= 4 && f < 8) f *= 2;
        const float* pixels = light;
        int pw = rw, ph = rh;
        if (f > 1) {
            pw = (rw + f - 1) / f, ph = (rh + f - 1) / f;
            reduce(light, rw, rh, f, level);
            gaussianBlurPixels(level, level, pw, ph, sigma / f, BlurEdge::transparent);
            pixels = level;
        } else if (sigma > 0) {
            gaussianBlurPixels(light, level, rw, rh, sigma, BlurEdge::transparent);
            pixels = level;
        }
        for (int y = 0; y < bh; ++y) {
            float* out = sum + std::size_t(y) * bw * 4;
            // Where the reduced copy is read for this row: between the centres of its pixels.
            const float fy = std::clamp((y + by + 0.5f) / f - 0.5f, 0.0f, float(ph - 1));
            const int y0r = int(fy), y1r = std::min(y0r + 1, ph - 1);
            const float wy = fy - y0r;
            for (int x = 0; x < bw; ++x) {
                const std::size_t i = std::size_t(y) * bw + x;
                const int k = lower[i];
                const float weight = k == l ? 1 - share[i] : k + 1 == l ? share[i] : 0.0f;
                if (weight == 0) continue;
                if (f == 1) {
                    const float* in = pixels + (std::size_t(y + by) * rw + bx + x) * 4;
                    for (int c = 0; c < 4; ++c) out[4 * x + c] += weight * in[c];
                    continue;
                }
                const float fx = std::clamp((x + bx + 0.5f) / f - 0.5f, 0.0f, float(pw - 1));
                const int x0r = int(fx), x1r = std::min(x0r + 1, pw - 1);
                const float wx = fx - x0r;
                const float* a = pixels + (std::size_t(y0r) * pw + x0r) * 4;
                const float* b = pixels + (std::size_t(y0r) * pw + x1r) * 4;
                const float* c2 = pixels + (std::size_t(y1r) * pw + x0r) * 4;
                const float* d = pixels + (std::size_t(y1r) * pw + x1r) * 4;
                for (int c = 0; c < 4; ++c) {
                    const float top = a[c] + (b[c] - a[c]) * wx, bottom = c2[c] + (d[c] - c2[c]) * wx;
                    out[4 * x + c] += weight * (top + (bottom - top) * wy);
                }
            }
        }
    }

    QImage result = src.copy();
    for (int y = 0; y < bh; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y + y0)) + x0;
        const float* in = sum + std::size_t(y) * bw * 4;
        const float* a = amount.data() + std::size_t(y + y0) * w + x0;
        for (int x = 0; x < bw; ++x) {
            if (a[x] > 0) row[x] = fromLinear(in + 4 * x, t);
        }
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

}  // namespace imaging
