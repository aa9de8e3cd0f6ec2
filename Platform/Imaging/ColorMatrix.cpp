/*
 * Builds 4×5 colour matrices, multiplies them together and runs the result over one colour or a
 * whole image. Because a product folds a chain of effects into a single matrix, an image needs one
 * pass, and values are clamped only after the full chain, not between its steps. The image pass
 * works on bytes: it divides each pixel by its alpha, transforms it, clamps it and premultiplies
 * it again with the new alpha.
 */
#include "ColorMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "PixelMath.h"

namespace imaging {

namespace {

// Rec. 709 luma weights, as the SVG/CSS filter matrices use them.
constexpr double lr = 0.2126;
constexpr double lg = 0.7152;
constexpr double lb = 0.0722;

// Fills only the 3×3 colour part. The rest stays identity, so alpha passes through, does not
// affect colour, and nothing is added.
ColorMatrix rgbMatrix(const std::array<std::array<double, 3>, 3>& rgb)
{
    ColorMatrix out = ColorMatrix::identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) out.m[i][j] = rgb[i][j];
    }
    return out;
}

}  // namespace

ColorMatrix ColorMatrix::identity()
{
    ColorMatrix out;
    for (int i = 0; i < 4; ++i) out.m[i][i] = 1;
    return out;
}

ColorMatrix ColorMatrix::saturation(double s)
{
    // Each row sums to 1 for every s, so greys keep their value. With s = 0 all rows become the
    // luma weights, and pure red turns into 0.2126 in each channel. Above 1 the off-diagonal
    // entries go negative.
    return rgbMatrix({{
        {lr + (1 - lr) * s, lg - lg * s, lb - lb * s},
        {lr - lr * s, lg + (1 - lg) * s, lb - lb * s},
        {lr - lr * s, lg - lg * s, lb + (1 - lb) * s},
    }});
}

ColorMatrix ColorMatrix::brightness(double amount)
{
    ColorMatrix out = identity();
    for (int i = 0; i < 3; ++i) out.m[i][4] = amount;
    return out;
}

ColorMatrix ColorMatrix::contrast(double amount)
{
    ColorMatrix out = identity();
    for (int i = 0; i < 3; ++i) {
        out.m[i][i] = amount;
        // This offset holds 0.5 in place: an amount of 2 gives −0.5, so 0.5 stays 0.5 while 0.75
        // goes to 1.
        out.m[i][4] = 0.5 * (1 - amount);
    }
    return out;
}

ColorMatrix ColorMatrix::colorMultiply(QColor color)
{
    ColorMatrix out;
    // An invalid colour counts as white, which makes the matrix the identity.
    const QColor c = color.isValid() ? color.toRgb() : QColor(Qt::white);
    out.m[0][0] = c.redF();
    out.m[1][1] = c.greenF();
    out.m[2][2] = c.blueF();
    out.m[3][3] = c.alphaF();
    return out;
}

ColorMatrix ColorMatrix::grayscale(double amount)
{
    // The clamp keeps amounts outside 0…1 from oversaturating or inverting colours.
    return saturation(1 - std::clamp(amount, 0.0, 1.0));
}

ColorMatrix ColorMatrix::hueRotation(double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // In every row the cosine terms cancel out, as do the sine terms, leaving 0.213 + 0.715 +
    // 0.072 = 1, so greys survive any angle.
    return rgbMatrix({{
        {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
        {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
        {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072},
    }});
}

ColorMatrix ColorMatrix::luminanceToAlpha()
{
    ColorMatrix out;
    // The incoming alpha has no weight: half-transparent white becomes opaque black.
    out.m[3] = {lr, lg, lb, 0, 0};
    return out;
}

ColorMatrix operator*(const ColorMatrix& a, const ColorMatrix& b)
{
    // As 5×5 affine matrices with an implicit last row (0 0 0 0 1).
    ColorMatrix out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            // Only the offset column picks up a's own offset, through the implicit last row; b's
            // offset arrives through the sum, scaled by a.
            double v = j == 4 ? a.m[i][4] : 0.0;
            for (int k = 0; k < 4; ++k) v += a.m[i][k] * b.m[k][j];
            out.m[i][j] = v;
        }
    }
    return out;
}

ColorMatrix ColorMatrix::after(const ColorMatrix& first) const
{
    return *this * first;
}

QColor ColorMatrix::apply(QColor color) const
{
    const QColor c = color.toRgb();
    const double in[4] = {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    double out[4];
    for (int i = 0; i < 4; ++i) {
        out[i] = m[i][4];
        for (int j = 0; j < 4; ++j) out[i] += m[i][j] * in[j];
        out[i] = std::clamp(out[i], 0.0, 1.0);
    }
    return QColor::fromRgbF(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]),
                            static_cast<float>(out[3]));
}

void applyColorMatrix(QImage& image, const ColorMatrix& matrix)
{
    if (image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Coefficients scaled so the inner loop works on bytes 0…255 throughout.
    float k[4][5];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) k[i][j] = static_cast<float>(matrix.m[i][j]);
        // Only the offset needs scaling, as the other coefficients are ratios: an offset of 0.1
        // becomes 25.5 byte steps.
        k[i][4] = static_cast<float>(matrix.m[i][4] * 255.0);
    }
    const auto byte = [](float v) { return static_cast<int>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    // The same quotients the division gives, looked up instead of divided out for every pixel.
    static const std::array<float, 256> unpremultiplied = [] {
        std::array<float, 256> t{};
        for (int a = 1; a < 256; ++a) t[std::size_t(a)] = 255.0f / static_cast<float>(a);
        return t;
    }();
    const auto transformed = [&](QRgb p) {
        const int a = qAlpha(p);
        float in[4] = {0, 0, 0, static_cast<float>(a)};
        // A clear pixel has no colour to recover and enters as black, which also avoids dividing
        // by zero. Otherwise a red of 128 at alpha 128 is restored to 255 before the matrix sees
        // it.
        if (a > 0) {
            const float unpremultiply = unpremultiplied[std::size_t(a)];
            in[0] = static_cast<float>(qRed(p)) * unpremultiply;
            in[1] = static_cast<float>(qGreen(p)) * unpremultiply;
            in[2] = static_cast<float>(qBlue(p)) * unpremultiply;
        }
        int out[4];
        for (int i = 0; i < 4; ++i) {
            out[i] = byte(k[i][0] * in[0] + k[i][1] * in[1] + k[i][2] * in[2] + k[i][3] * in[3] + k[i][4]);
        }
        // Premultiplies by the alpha just computed, not the one read, since the matrix may have
        // changed it.
        return qRgba(detail::div255(out[0] * out[3]), detail::div255(out[1] * out[3]), detail::div255(out[2] * out[3]), out[3]);
    };
    // Layers are mostly empty margins and runs of one colour: a clear pixel stays clear when the
    // matrix adds no alpha, and a pixel like the one before it gets the same result.
    QRgb lastIn = 0, lastOut = transformed(0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (p != lastIn) {
                lastIn = p;
                lastOut = transformed(p);
            }
            line[x] = lastOut;
        }
    }
}

}  // namespace imaging
