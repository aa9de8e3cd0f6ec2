/*
 * Paints the album backgrounds by turning the cover's vivid colours into stacked gradients.
 * `surface` picks the primary and accent colours, measures the longer side E that glow radii are
 * multiples of, and hands over to one painter per look. `body` fits that surface to its frame and
 * lays `GlassFinish` on top, with `ink` deciding between its dark and light strengths. A cover
 * without vivid colours falls back to a neutral of zero chroma, so the painters then produce
 * greys.
 */
#include "Surfaces/AlbumSurface.h"

#include "Record/OKLCH.h"

#include <ImageView.h>
#include <Shape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace views;

namespace {

// With zero chroma the hue of 250 has no visible effect; it only gives the formulas a number to
// work with.
const OKLCH kNeutral{0.6, 0, 250};

Color at(const OKLCH& c, double opacity = 1) { return c.color().opacity(opacity); }

// A glow that fades out in its own hue.
RadialGradient glow(const OKLCH& c, double opacity, UnitPoint centre, double radius)
{
    return RadialGradient{Gradient{{at(c, opacity), 0}, {at(c, 0), 1}}, centre, 0, radius};
}

bool inYellowBand(double hue) { return hue >= 95 && hue <= 130; }

View frostSurface(const AlbumSurface& s, const OKLCH& primary, double E)
{
    const std::optional<CoverSample> sample = CoverSample::make(s.artwork);
    // Darker covers get a thicker white veil so that the surface stays pale: a luminance of 0.2
    // gives 0.8 × 0.3 + 0.35 = 0.59, and a luminance of 1 gives 0.35. Without a sample the veil is
    // a fixed 0.56.
    const double veil = sample ? (1 - sample->luminance) * 0.3 + 0.35 : 0.56;
    // The image is checked again here because the optional may hold a null QImage; in that case
    // the primary colour fills the back.
    const bool hasCover = s.artwork && !s.artwork->isNull();
    const View back = hasCover ? Image(*s.artwork).resizable().aspectRatio(std::nullopt, ContentMode::fill).saturation(1.7).blur(44, true)
                               : View(at(primary));
    return ZStack({
        back,
        View(LinearGradient{Gradient{Color::white().opacity(veil - 0.17), Color::white().opacity(veil),
                                     Color::white().opacity(std::min(0.75, veil + 0.06))},
                            UnitPoint::leading(), UnitPoint::trailing()}),
        View(RadialGradient{Gradient{Color::white().opacity(0.3), Color::clear()}, UnitPoint::topLeading(), 0, 0.8 * E}),
    });
}

View prismSurface(const std::vector<OKLCH>& vivid, double E)
{
    OKLCH picked = kNeutral;
    OKLCH chosen = kNeutral;
    if (!vivid.empty()) {
        // Takes the first vivid colour whose hue lies outside 60 to 115, and the first of all when
        // none does. With hues 90 and 20 it picks 20.
        const auto it = std::find_if(vivid.begin(), vivid.end(), [](const OKLCH& c) { return c.h < 60 || c.h > 115; });
        picked = it != vivid.end() ? *it : vivid.front();
        chosen = picked;
        // Only the copy is deepened. `picked` keeps the cover's own values for the comparison
        // further down.
        chosen.c = std::max(chosen.c, 0.14);
    }
    const double Cp = chosen.c, hp = chosen.h;
    std::vector<View> layers{View(LinearGradient{
        Gradient{{at({0.6, Cp, hp}), 0}, {at({0.47, Cp, hp}), 0.4}, {at({0.4, Cp, hp}), 1}}, UnitPoint{0, 0.3}, UnitPoint{1, 0.7}})};
    if (!vivid.empty()) {
        double B = std::fmod(hp + 35, 360);
        // The second hue lies 35 degrees on, or 35 degrees back if that lands in the yellow band:
        // 70 gives 105, which is in the band, so it becomes 395 mod 360 = 35. This needs a
        // starting hue of 60 to 95, so it happens only when the search above found nothing outside
        // its range.
        if (inYellowBand(B)) B = std::fmod(hp + 325, 360);
        layers.push_back(View(glow({0.45, std::max(0.14, Cp), B}, 0.55, UnitPoint::bottomLeading(), 0.75 * E)));
        // "Another" colour is told apart from the colour as the cover gave it: its deepened copy would
        // make the cover's own colour count as a second one.
        const auto other = std::find_if(vivid.begin(), vivid.end(), [&](const OKLCH& c) { return !(c == picked); });
        if (other != vivid.end()) {
            layers.push_back(View(glow({0.62, std::max(0.14, other->c), other->h}, 0.4, UnitPoint::topLeading(), 0.9 * E)));
        }
    }
    return ZStack(std::move(layers));
}

View nightglowSurface(const std::vector<OKLCH>& vivid, const OKLCH& primary, const OKLCH& accent, double E)
{
    // The base keeps a trace of the primary hue, at chroma 0.02, and is pure grey when there are
    // no vivid colours. The two glows are left out in that case.
    const double n = vivid.empty() ? 0 : 0.02;
    std::vector<View> layers{View(LinearGradient{Gradient{at({0.19, n, primary.h}), at({0.15, n, primary.h})},
                                                 UnitPoint::topLeading(), UnitPoint::bottomTrailing()})};
    if (!vivid.empty()) {
        layers.push_back(View(glow({0.3, 0.07, accent.h}, 0.45, UnitPoint::bottomTrailing(), 0.7 * E)));
        layers.push_back(View(glow({0.28, 0.05, primary.h}, 0.35, UnitPoint{0.9, 0}, 0.5 * E)));
    }
    return ZStack(std::move(layers));
}

View pastelSurface(const std::vector<OKLCH>& vivid, const OKLCH& primary, const OKLCH& accent, double E)
{
    const bool any = !vivid.empty();
    const double f = any ? 0.08 : 0;
    const auto clamp = [](double x, double a, double b) { return std::min(std::max(x, a), b); };
    const double C1 = primary.c, h1 = primary.h, C2 = accent.c, h2 = accent.h;
    // The base's chroma follows the cover's at 0.7 of its strength, within a narrow band per stop,
    // so strong covers stay pastel and weak ones still show a tint. A primary chroma of 0.2 gives
    // 0.14, cut to 0.08 for the first stop and 0.05 for the second; 0.06 gives 0.042, raised to
    // 0.048 for the first and kept for the second.
    const double c0 = any ? clamp(0.7 * C1, 0.6 * f, f) : 0;
    const double c1 = any ? clamp(0.7 * C1, 0.03, 0.05) : 0;
    const double c2 = any ? clamp(0.7 * C2, 0.018, 0.03) : 0;
    std::vector<View> layers{View(LinearGradient{
        Gradient{{at({0.86, c0, h1}), 0}, {at({0.9, c1, h1}), 0.45}, {at({0.935, c2, h2}), 1}}, UnitPoint::leading(), UnitPoint::trailing()})};
    if (any) {
        // Primary hues from 75 to 125 glow at a higher lightness than the rest.
        const double L = h1 >= 75 && h1 <= 125 ? 0.86 : 0.76;
        layers.push_back(View(glow({L, std::min(std::max(0.072, 0.7 * C1), 0.12), h1}, 0.85, UnitPoint{0, 0.7}, 0.6 * E)));
        layers.push_back(View(glow({0.86, std::min(std::max(0.048, 0.7 * C2), 0.08), h2}, 0.75, UnitPoint::topTrailing(), 0.55 * E)));
    }
    layers.push_back(View(RadialGradient{Gradient{Color::white().opacity(0.35), Color::clear()}, UnitPoint::topLeading(), 0, 0.7 * E}));
    return ZStack(std::move(layers));
}

}  // namespace

ColorScheme ink(ClassicLook look, const std::vector<ArtworkColor>&)
{
    // Must stay in step with the painters: prism and nightglow are the looks with dark bases,
    // while the others are pale. `AlbumSurface::body` also uses the answer to set the strength of
    // the glass.
    return look == ClassicLook::prism || look == ClassicLook::nightglow ? ColorScheme::dark : ColorScheme::light;
}

View AlbumSurface::surface(QSizeF size) const
{
    // In a 356 × 170 frame E is 356, so a glow of 0.7 E reaches about 249 points.
    const double E = std::max(size.width(), size.height());
    const std::vector<OKLCH> vivid = vividColors(colors);
    const OKLCH primary = vivid.empty() ? kNeutral : vivid.front();
    const OKLCH accent = accentColor(vivid).value_or(kNeutral);
    switch (look) {
    case ClassicLook::frost: return frostSurface(*this, primary, E);
    case ClassicLook::prism: return prismSurface(vivid, E);
    case ClassicLook::nightglow: return nightglowSurface(vivid, primary, accent, E);
    default: return pastelSurface(vivid, primary, accent, E);
    }
}

View AlbumSurface::body() const
{
    // The reader's closure holds its own copy, so it doesn't depend on this object still existing
    // when the layout runs it.
    const AlbumSurface s = *this;
    return Color::clear()
        .overlay(GeometryReader([s](const GeometryProxy& g) { return s.surface(g.size).frame(g.size.width(), g.size.height()); }))
        .overlay(View(GlassFinish{ink(look, colors) == ColorScheme::dark}))
        .clipped();
}

const QImage& grainTexture()
{
    // Generated on the first call and shared by later ones; the fixed seed gives the same grain in
    // every run.
    static const QImage grain = [] {
        QImage image(96, 96, QImage::Format_Grayscale8);
        std::uint32_t state = 0x9E3779B9u;
        for (int y = 0; y < 96; ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < 96; ++x) {
                // An xorshift step. The state must not start at zero, because zero would shift and
                // combine to zero for ever.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The greys run from 125 to 131, centred on 128. In overlay blending mid-grey
                // changes almost nothing, so the grain lightens and darkens by equal small amounts
                // without shifting the surface's tone.
                row[x] = uchar(125 + state % 7);
            }
        }
        return image;
    }();
    return grain;
}

View GlassFinish::body() const
{
    const bool d = isDark;
    return GeometryReader([d](const GeometryProxy& g) {
               const double E = std::max(g.size.width(), g.size.height());
               const Shape shape = ContainerRelativeShape();
               // Listed back to front: grain, vignette, top sheen, a blurred inner rim that
               // weakens towards the bottom trailing corner, then the fine edge lines. On dark
               // surfaces the white parts are weaker, and the vignette and the inner dark line
               // stronger.
               return ZStack({
                          Image(grainTexture(), 2)
                              .interpolation(ImageInterpolation::none)
                              .resizable(ImageResizingMode::tile)
                              .blendMode(BlendMode::overlay),
                          View(RadialGradient{Gradient{Color::clear(), Color::black().opacity(d ? 0.2 : 0.07)},
                                              UnitPoint{0.4, 0.35}, 0.2 * E, 0.95 * E}),
                          View(LinearGradient{Gradient{{Color::white().opacity(d ? 0.03 : 0.16), 0}, {Color::clear(), 0.3}},
                                              UnitPoint::top(), UnitPoint::bottom()}),
                          shape.inset(1)
                              .strokeBorder(Color::white().opacity(d ? 0.08 : 0.26), 5)
                              .blur(4)
                              .mask(View(LinearGradient{Gradient{Color::black(), Color::black().opacity(0.35)},
                                                        UnitPoint::topLeading(), UnitPoint::bottomTrailing()})),
                          shape.inset(1.5).strokeBorder(Color::black().opacity(d ? 0.12 : 0.05), 0.5),
                          shape.strokeBorder(Color::black().opacity(0.1), 0.5),
                          shape.inset(0.5).strokeBorder(
                              LinearGradient{Gradient{Color::white().opacity(d ? 0.3 : 0.6), Color::white().opacity(d ? 0.08 : 0.22)},
                                             UnitPoint::top(), UnitPoint::bottom()},
                              1),
                      })
                   .frame(g.size.width(), g.size.height());
           })
        .allowsHitTesting(false);
}
