/*
 * Provides sepia, combined colour controls and false colour as matrices for the caller to apply,
 * and a vignette that edits pixels directly. The vignette cannot be a matrix because its strength
 * depends on each pixel's distance from a centre.
 */
#include "Filters.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

constexpr double lumaR = 0.2126;
constexpr double lumaG = 0.7152;
constexpr double lumaB = 0.0722;

double smoothstep(double edge0, double edge1, double x)
{
    // Equal edges make a hard step and would otherwise divide by zero; a vignette with no falloff
    // ends up here.
    if (edge1 <= edge0) return x < edge0 ? 0.0 : 1.0;
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

ColorMatrix sepiaTone(double intensity)
{
    // The share of the original colour that remains: 1 gives the identity, 0 the full sepia rows,
    // whose red row sums to 1.351, so white clips there.
    const double a = 1 - std::clamp(intensity, 0.0, 1.0);
    ColorMatrix out = ColorMatrix::identity();
    const double rows[3][3] = {
        {0.393 + 0.607 * a, 0.769 - 0.769 * a, 0.189 - 0.189 * a},
        {0.349 - 0.349 * a, 0.686 + 0.314 * a, 0.168 - 0.168 * a},
        {0.272 - 0.272 * a, 0.534 - 0.534 * a, 0.131 + 0.869 * a},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = rows[i][j];
    return out;
}

ColorMatrix colorControls(double saturation, double brightness, double contrast)
{
    // The rightmost matrix acts first, so contrast also scales the brightness: 0.1 at a contrast
    // of 2 adds 0.2.
    return ColorMatrix::contrast(contrast) * ColorMatrix::brightness(brightness) * ColorMatrix::saturation(saturation);
}

ColorMatrix falseColor(QColor shadow, QColor highlight)
{
    const QColor s = shadow.toRgb();
    const QColor h = highlight.toRgb();
    const double from[3] = {s.redF(), s.greenF(), s.blueF()};
    const double to[3] = {h.redF(), h.greenF(), h.blueF()};
    ColorMatrix out = ColorMatrix::identity();
    for (int i = 0; i < 3; ++i) {
        // The luma weights sum to 1, so luma 0 lands on the shadow and luma 1 on the highlight.
        // From 0.2 to 0.8, a luma of 0.5 gives 0.5. The alphas of both colours are ignored.
        const double span = to[i] - from[i];
        out.m[i][0] = span * lumaR;
        out.m[i][1] = span * lumaG;
        out.m[i][2] = span * lumaB;
        out.m[i][3] = 0;
        out.m[i][4] = from[i];
    }
    return out;
}

void applyVignette(QImage& image, QPointF centre, double radius, double intensity, double falloff)
{
    if (image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double strength = std::clamp(intensity, 0.0, 1.0);
    const double inner = std::max(0.0, radius);
    // A radius of 100 with a falloff of 0.5 fades from 100 to 150. A radius of zero or less leaves
    // no band, so the full strength covers the whole image.
    const double outer = inner + inner * std::max(0.0, falloff);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Distances are measured from pixel centres, hence the half.
        const double dy = y + 0.5 - centre.y();
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            // Stays between 1 − strength and 1, so a scaled channel cannot rise above the
            // unchanged alpha.
            const double factor = 1 - strength * smoothstep(inner, outer, std::hypot(dx, dy));
            if (factor >= 1) continue;
            const QRgb p = line[x];
            // Premultiplied channels scale directly; alpha stays.
            line[x] = qRgba(static_cast<int>(qRed(p) * factor + 0.5), static_cast<int>(qGreen(p) * factor + 0.5),
                            static_cast<int>(qBlue(p) * factor + 0.5), qAlpha(p));
        }
    }
}

}  // namespace imaging
