/*
 * Composites one image onto another and cross-fades two images, working on premultiplied ARGB32
 * pixels. compose() sanitises the opacity, brings the backdrop to that format, then takes one of
 * two paths: a QPainter draw when painterCompositionMode() yields a mode, or the composePixels()
 * loop when it yields nothing. That loop turns bytes into 0…1 doubles, and for the hue,
 * saturation, color and luminosity modes builds the mixed colour from the Rgb helpers. blend() is
 * compose() on a converted copy, while mix() is separate and uses integer weights.
 */
#include "Blend.h"

#include <algorithm>
#include <cmath>

#include "PixelMath.h"

namespace imaging {

namespace {

struct Rgb {
    double r, g, b;
};

// The weights add up to 1, so adding the same amount to all three channels moves the result by
// exactly that amount; setLum() depends on this.
double lum(Rgb c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// Scales the channels towards the luminosity l until the offending one lands on 0 or 1, which
// leaves l unchanged. For (1.2, 0.5, 0.5), l is 0.71 and the result is about (1, 0.586, 0.586),
// still 0.71. Needs l within 0…1, so that d is never zero. Channels that started in 0…1 span at
// most 1 even after setLum() shifts them, so a negative n leaves x below 1 and one branch at most
// applies.
Rgb clipColor(Rgb c)
{
    const double l = lum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    if (n < 0) {
        const double d = l - n;
        c = {l + (c.r - l) * l / d, l + (c.g - l) * l / d, l + (c.b - l) * l / d};
    }
    if (x > 1) {
        const double d = x - l;
        c = {l + (c.r - l) * (1 - l) / d, l + (c.g - l) * (1 - l) / d, l + (c.b - l) * (1 - l) / d};
    }
    return c;
}

Rgb setLum(Rgb c, double l)
{
    const double d = l - lum(c);
    return clipColor({c.r + d, c.g + d, c.b + d});
}

double sat(Rgb c)
{
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Sorts pointers rather than values, so each result lands in the channel it came from. With s =
// 0.8, (0.2, 0.6, 0.4) becomes (0, 0.8, 0.4). A grey has no hue to stretch and becomes black,
// which setLum() then lifts to a grey.
Rgb setSat(Rgb c, double s)
{
    double* ch[3] = {&c.r, &c.g, &c.b};
    std::sort(std::begin(ch), std::end(ch), [](const double* a, const double* b) { return *a < *b; });
    double& cmin = *ch[0];
    double& cmid = *ch[1];
    double& cmax = *ch[2];
    if (cmax > cmin) {
        // Must come first: it still needs the old cmin and cmax, which are overwritten below.
        cmid = (cmid - cmin) * s / (cmax - cmin);
        cmax = s;
    } else {
        cmid = 0;
        cmax = 0;
    }
    cmin = 0;
    return c;
}

// The W3C non-separable blend functions B(Cb, Cs) on un-premultiplied colours.
Rgb blendNonSeparable(BlendMode mode, Rgb b, Rgb s)
{
    switch (mode) {
    case BlendMode::hue:
        // Saturation is set before luminosity because setSat() changes the luminosity as well.
        return setLum(setSat(s, sat(b)), lum(b));
    case BlendMode::saturation:
        return setLum(setSat(b, sat(s)), lum(b));
    case BlendMode::color:
        return setLum(s, lum(b));
    default:  // luminosity
        return setLum(b, lum(s));
    }
}

// Per-pixel composition for the modes QPainter lacks. Both images are premultiplied ARGB32.
void composePixels(QImage& backdrop, const QImage& source, QPoint at, BlendMode mode, double opacity)
{
    // `at` may be negative or reach past the backdrop; clipping here keeps both scan line indexes
    // in range. QRect's bottom() and right() are inclusive, hence the <= in the loops.
    const QRect area = QRect(at, source.size()).intersected(backdrop.rect());
    if (area.isEmpty()) return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(backdrop.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = src[x - at.x()];
            const int sourceAlpha = qAlpha(sp);
            const double sa = sourceAlpha / 255.0 * opacity;
            // Also keeps a zero sourceAlpha from reaching the division below.
            if (sa <= 0) continue;
            const QRgb dp = dst[x];
            const double ba = qAlpha(dp) / 255.0;
            // Un-premultiplied source colour; the opacity only scales its alpha.
            const auto unpremultiplied = [&](int c) { return std::min(1.0, static_cast<double>(c) / sourceAlpha); };
            const Rgb s{unpremultiplied(qRed(sp)), unpremultiplied(qGreen(sp)), unpremultiplied(qBlue(sp))};
            const Rgb sPre{s.r * sa, s.g * sa, s.b * sa};
            const Rgb bPre{qRed(dp) / 255.0, qGreen(dp) / 255.0, qBlue(dp) / 255.0};
            double ar, ag, ab, aa;
            if (mode == BlendMode::plusDarker) {
                // Darkness (alpha minus colour) adds up; alpha adds like plusLighter.
                aa = std::min(1.0, sa + ba);
                // For two opaque pixels with reds 0.6 and 0.7, the darkness is 0.4 + 0.3, leaving
                // 0.3.
                ar = std::max(0.0, aa - (sa - sPre.r) - (ba - bPre.r));
                ag = std::max(0.0, aa - (sa - sPre.g) - (ba - bPre.g));
                ab = std::max(0.0, aa - (sa - sPre.b) - (ba - bPre.b));
            } else {
                // A fully transparent backdrop has no colour to recover; the 0 is harmless, as
                // channel() weights the mixed colour by ba.
                const auto backdropColour = [&](double cPre) { return ba > 0 ? std::min(1.0, cPre / ba) : 0.0; };
                const Rgb b{backdropColour(bPre.r), backdropColour(bPre.g), backdropColour(bPre.b)};
                const Rgb mixed = blendNonSeparable(mode, b, s);
                // Cs' = (1 − αb)·Cs + αb·B(Cb, Cs), then source-over.
                const auto channel = [&](double cs, double m, double cbPre) {
                    return sa * ((1 - ba) * cs + ba * m) + (1 - sa) * cbPre;
                };
                ar = channel(s.r, mixed.r, bPre.r);
                ag = channel(s.g, mixed.g, bPre.g);
                ab = channel(s.b, mixed.b, bPre.b);
                aa = sa + ba * (1 - sa);
            }
            const int a = detail::toByte(aa);
            // Colours and alpha are converted to bytes separately, so each colour is capped at the
            // alpha to keep the pixel validly premultiplied.
            dst[x] = qRgba(std::min(detail::toByte(ar), a), std::min(detail::toByte(ag), a),
                           std::min(detail::toByte(ab), a), a);
        }
    }
}

}  // namespace

std::optional<QPainter::CompositionMode> painterCompositionMode(BlendMode mode)
{
    switch (mode) {
    case BlendMode::normal: return QPainter::CompositionMode_SourceOver;
    case BlendMode::multiply: return QPainter::CompositionMode_Multiply;
    case BlendMode::screen: return QPainter::CompositionMode_Screen;
    case BlendMode::overlay: return QPainter::CompositionMode_Overlay;
    case BlendMode::softLight: return QPainter::CompositionMode_SoftLight;
    case BlendMode::darken: return QPainter::CompositionMode_Darken;
    case BlendMode::lighten: return QPainter::CompositionMode_Lighten;
    case BlendMode::colorDodge: return QPainter::CompositionMode_ColorDodge;
    case BlendMode::colorBurn: return QPainter::CompositionMode_ColorBurn;
    case BlendMode::difference: return QPainter::CompositionMode_Difference;
    case BlendMode::exclusion: return QPainter::CompositionMode_Exclusion;
    case BlendMode::hardLight: return QPainter::CompositionMode_HardLight;
    case BlendMode::plusLighter: return QPainter::CompositionMode_Plus;
    case BlendMode::destinationOut: return QPainter::CompositionMode_DestinationOut;
    case BlendMode::destinationIn: return QPainter::CompositionMode_DestinationIn;
    case BlendMode::sourceAtop: return QPainter::CompositionMode_SourceAtop;
    case BlendMode::plusDarker:
    case BlendMode::color:
    case BlendMode::hue:
    case BlendMode::saturation:
    case BlendMode::luminosity:
        return std::nullopt;
    }
    return std::nullopt;
}

void compose(QImage& backdrop, const QImage& source, QPoint at, BlendMode mode, double opacity)
{
    if (backdrop.isNull() || source.isNull()) return;
    // A NaN or infinite opacity counts as 0, since clamp would pass NaN through.
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0.0;
    if (backdrop.format() != QImage::Format_ARGB32_Premultiplied) {
        backdrop.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    if (const auto painterMode = painterCompositionMode(mode)) {
        // Positions are in pixels: neither image's device pixel ratio may rescale the drawing.
        const qreal ratio = backdrop.devicePixelRatio();
        backdrop.setDevicePixelRatio(1);
        QImage src = source;
        src.setDevicePixelRatio(1);
        {
            // The inner scope ends the painter before the backdrop's ratio is restored.
            QPainter painter(&backdrop);
            painter.setCompositionMode(*painterMode);
            painter.setOpacity(opacity);
            painter.drawImage(at, src);
        }
        backdrop.setDevicePixelRatio(ratio);
        return;
    }
    composePixels(backdrop, source.convertToFormat(QImage::Format_ARGB32_Premultiplied), at, mode, opacity);
}

QImage blend(const QImage& bottom, const QImage& top, BlendMode mode, double opacity)
{
    // A null `bottom` gives a null result; a null `top` gives `bottom` merely converted.
    QImage out = bottom.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    compose(out, top, QPoint(0, 0), mode, opacity);
    return out;
}

QImage mix(const QImage& a, const QImage& b, double t)
{
    QImage out = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    QImage other = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Without a usable `b` the result is `a` alone, whatever t is.
    if (other.isNull()) return out;
    if (other.size() != out.size()) {
        other = other.scaled(out.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    // Weights in 256ths that always total 256, so t = 0 and t = 1 return either image exactly. For
    // t = 0.3, wb is 77 and wa 179: mixing 100 with 200 gives (17900 + 15400 + 128) >> 8 = 130.
    const int wb = static_cast<int>(std::lround(t * 256));
    const int wa = 256 - wb;
    for (int y = 0; y < out.height(); ++y) {
        auto* pa = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(other.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = pa[x], q = pb[x];
            const auto m = [&](int u, int v) { return (u * wa + v * wb + 128) >> 8; };
            pa[x] = qRgba(m(qRed(p), qRed(q)), m(qGreen(p), qGreen(q)), m(qBlue(p), qBlue(q)), m(qAlpha(p), qAlpha(q)));
        }
    }
    return out;
}

}  // namespace imaging
