/*
 * Makes colours from components, resolves them for a colour scheme, and mixes or converts them.
 * The factories and opacity end in the private constructor, which stores the components and has
 * refresh build the view node that paints them. Drawing, mixing and conversion out to QColor or
 * HSB go through resolve, where a semantic colour turns into black or white ink at some opacity.
 */
#include "Color.h"

#include "Element.h"
#include "EnvironmentValues.h"
#include "Shape.h"

#include "OKLab.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

QColor ResolvedColor::toQColor() const
{
    return QColor::fromRgbF(float(clamp01(red)), float(clamp01(green)), float(clamp01(blue)), float(clamp01(opacity)));
}

Color::Color() : Color(0, 0, 0, 0, Semantic::none) {}

Color::Color(double r, double g, double b, double a, Semantic semantic) : r_(r), g_(g), b_(b), a_(a), semantic_(semantic)
{
    refresh();
}

void Color::refresh()
{
    // The node keeps the components only, not this colour's own node.
    struct Components {
        double r, g, b, a;
        Semantic semantic;
    };
    // Rebuilding the colour in here makes another node in turn; that ends because the lambda runs
    // when a node is resolved, not when it is made.
    node_ = detail::leaf([c = Components{r_, g_, b_, a_, semantic_}](const Environment& env) {
                const Color color(c.r, c.g, c.b, c.a, c.semantic);
                return detail::resolveView(Rectangle().fill(ShapeStyle(color)), env);
            }).node();
}

// The opacity is clamped here but the components are stored as given and clamped in resolve, so
// rgb(1.2, 0, 0) and rgb(1, 0, 0) resolve alike yet compare unequal.
Color Color::rgb(double red, double green, double blue, double opacity)
{
    return Color(red, green, blue, clamp01(opacity), Semantic::none);
}

Color Color::rgb255(int red, int green, int blue, double opacity)
{
    return rgb(red / 255.0, green / 255.0, blue / 255.0, opacity);
}

Color Color::white(double white, double opacity) { return rgb(white, white, white, opacity); }

Color Color::hsb(double hue, double saturation, double brightness, double opacity)
{
    // Hue wraps by whole turns: 1.25 and 0.25 both give 1.5, and -0.25 gives 4.5.
    const double h = (hue - std::floor(hue)) * 6.0;
    const double s = clamp01(saturation), v = clamp01(brightness);
    // A tiny negative hue can round up to a full turn, h = 6; the remainder brings it back to
    // sector 0.
    const int i = int(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 at full saturation
    // and brightness has i = 1, f = 0.5, so q = 0.5 and the result is (0.5, 1, 0).
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return rgb(v, t, p, opacity);
    case 1: return rgb(q, v, p, opacity);
    case 2: return rgb(p, v, t, opacity);
    case 3: return rgb(p, q, v, opacity);
    case 4: return rgb(t, p, v, opacity);
    default: return rgb(v, p, q, opacity);
    }
}

Color Color::fromQColor(const QColor& q)
{
    const QColor c = q.toRgb();
    return rgb(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

// The system palette's named colours (light appearance).
Color Color::gray() { return rgb255(142, 142, 147); }
Color Color::red() { return rgb255(255, 59, 48); }
Color Color::orange() { return rgb255(255, 149, 0); }
Color Color::yellow() { return rgb255(255, 204, 0); }
Color Color::green() { return rgb255(40, 205, 65); }
Color Color::blue() { return rgb255(0, 122, 255); }
Color Color::purple() { return rgb255(175, 82, 222); }
Color Color::pink() { return rgb255(255, 45, 85); }

Color Color::semantic(Semantic s)
{
    return Color(0, 0, 0, 1, s);
}

Color Color::opacity(double amount) const
{
    return Color(r_, g_, b_, clamp01(a_ * amount), semantic_);
}

Color Color::mix(const Color& other, double fraction) const
{
    const double t = clamp01(fraction);
    if (t <= 0) return *this;
    if (t >= 1) return other;
    // Between the ends the result is a fixed colour, with semantic inputs taken in the default
    // environment; at the ends the input comes back whole, still semantic.
    const ResolvedColor x = resolve(), y = other.resolve();
    // Opaque red mixed 0.25 towards clear has wa = 0.75 and wb = 0: still red, at opacity 0.75.
    const double wa = x.opacity * (1 - t), wb = y.opacity * t;
    const double alpha = wa + wb;
    if (alpha <= 0) return rgb(0, 0, 0, 0);
    // Premultiplied interpolation, so a transparent end contributes no hue.
    const imaging::OKLab la = imaging::oklabFromSrgb(x.red, x.green, x.blue);
    const imaging::OKLab lb = imaging::oklabFromSrgb(y.red, y.green, y.blue);
    const imaging::OKLab m{(la.l * wa + lb.l * wb) / alpha, (la.a * wa + lb.a * wb) / alpha, (la.b * wa + lb.b * wb) / alpha};
    double r, g, b;
    imaging::srgbFromOklab(m, r, g, b);
    return rgb(r, g, b, alpha);
}

ResolvedColor Color::resolve() const { return resolve(Environment()); }

ResolvedColor Color::resolve(const Environment& env) const
{
    if (semantic_ == Semantic::none) return {clamp01(r_), clamp01(g_), clamp01(b_), a_};
    const bool dark = env[colorScheme] == ColorScheme::dark;
    const double ink = dark ? 1.0 : 0.0;
    double alpha = 1;
    switch (semantic_) {
    case Semantic::primary: alpha = 1; break;
    case Semantic::secondary: alpha = dark ? 0.55 : 0.5; break;
    case Semantic::tertiary: alpha = dark ? 0.25 : 0.26; break;
    case Semantic::quaternary: alpha = 0.1; break;
    case Semantic::tertiaryFill: alpha = dark ? 0.08 : 0.05; break;
    case Semantic::none: break;
    }
    // The colour's own opacity scales the semantic one: secondary at half opacity in the dark
    // scheme is white at 0.55 * 0.5 = 0.275.
    return {ink, ink, ink, alpha * a_};
}

HSB Color::hsb() const
{
    const ResolvedColor c = resolve();
    const double mx = std::max({c.red, c.green, c.blue}), mn = std::min({c.red, c.green, c.blue});
    const double d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == c.red) h = std::fmod((c.green - c.blue) / d, 6.0);
        else if (mx == c.green) h = (c.blue - c.red) / d + 2;
        else h = (c.red - c.green) / d + 4;
        h /= 6.0;
        // When red is largest and blue exceeds green the hue comes out negative: (1, 0, 0.5) gives
        // -0.083, wrapped to 0.917.
        if (h < 0) h += 1;
    }
    return {h, mx > 0 ? d / mx : 0, mx, c.opacity};
}

}  // namespace views
