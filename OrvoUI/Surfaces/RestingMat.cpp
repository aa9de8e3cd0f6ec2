/*
 * Draws the idle deck's mat, either as a slipmat picture or as one of eight platter materials,
 * with the spindle above it. `body` chooses between the two, and `surfaceLayers` paints the
 * material from concentric discs and rings given by diameter about the centre (62, 62). The small
 * helpers work in that 124-point square, so `toSquare` has to scale the context before anything is
 * drawn. Colours come from the resting palette, or from a neutral one chosen by the colour scheme,
 * and the machined platter also reads the user's finish. The cork's random-looking grain is
 * repeatable.
 */
#include "Surfaces/RestingMat.h"

#include "Record/RecordCanvas.h"
#include "Surfaces/AlbumGlow.h"
#include "Surfaces/SlipmatDisc.h"

#include <EnvironmentValues.h>
#include <Shape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

using namespace views;

namespace {

constexpr double kCentre = 62;

// Sizes in this file are mostly diameters: square(124) runs from 0 to 124, and square(129) from
// -2.5 to 126.5.
QRectF square(double d) { return QRectF(kCentre - d / 2, kCentre - d / 2, d, d); }
Path circle(double d) { return Path::ellipse(square(d)); }

// A radial gradient placed in the d-by-d square of its layer: centre as a unit point, radius in points.
RadialGradient radial(double d, UnitPoint centre, double endRadius, Gradient g)
{
    return RadialGradient{std::move(g), GradientPoint(centre.in(square(d))), 0, endRadius};
}

// A linear gradient from the top-leading to the bottom-trailing corner of its layer's square.
LinearGradient diagonal(double d, Gradient g)
{
    const QRectF s = square(d);
    return LinearGradient{std::move(g), GradientPoint(s.topLeft()), GradientPoint(s.bottomRight())};
}

void fill(GraphicsContext& ctx, double d, const ShapeStyle& style) { ctx.fill(circle(d), style); }

void fillWithShadow(GraphicsContext& ctx, double d, const ShapeStyle& style, const Color& shadow, double r, double x,
                    double y)
{
    // The filter goes on a copy of the context, so later fills through `ctx` cast no shadow.
    GraphicsContext shadowed = ctx;
    shadowed.addFilter(GraphicsContext::Filter::shadow(shadow, r, x, y));
    shadowed.fill(circle(d), style);
}

void stroke(GraphicsContext& ctx, double d, double width, const Color& color)
{
    ctx.stroke(circle(d), color, width);
}

void fillFaded(GraphicsContext& ctx, double d, const ShapeStyle& style, double opacity)
{
    GraphicsContext faded = ctx;
    // Multiplies instead of assigning, so any fade already on the context still counts.
    faded.opacity *= opacity;
    faded.fill(circle(d), style);
}

// At 129 across, the disc shows as a dark rim 2.5 points wide around a 124-point mat.
void platterDisc(GraphicsContext& ctx) { fill(ctx, 129, Color::rgb255(20, 20, 20)); }

void metalPlatter(GraphicsContext& ctx, const std::array<Color, 3>& colors)
{
    fill(ctx, 129, radial(129, {0.40, 0.36}, 96.75, gradientStops({colors[0], colors[1], colors[2]}, {0, 0.7, 1})));
    Gradient highlight, shadow;
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        // The cosine runs through two full cycles per turn, giving two bright sectors opposite
        // each other with two dark ones between them. Its positive half becomes white and its
        // negative half black: at t = 0 the wave is 0.2 × cos 1.4, about 0.034, so white has that
        // opacity and black none. The last stop equals the first, so the turn closes without a
        // seam.
        const double wave = 0.2 * std::cos(4 * std::numbers::pi * t + 1.4);
        highlight.stops.push_back({Color::white().opacity(std::max(0.0, wave)), t});
        shadow.stops.push_back({Color::black().opacity(std::max(0.0, -wave)), t});
    }
    const GradientPoint centre(QPointF(kCentre, kCentre));
    fill(ctx, 129, AngularGradient::fullTurn(highlight, centre, Angle::zero()));
    fill(ctx, 129, AngularGradient::fullTurn(shadow, centre, Angle::zero()));
    // Collected into one path and filled once, at an opacity faint enough to read as turning
    // marks.
    Path rings;
    for (double r : RestingMat::machiningRadii()) RecordCanvas::addRing(rings, {kCentre, kCentre}, r, 0.5);
    ctx.fill(rings, Color::black().opacity(0.045), RecordCanvas::ringFill());
}

// The felt shared by the plain mat and the printed slipmat. It covers 124 points and expects the
// platter disc to be drawn already, since it leaves the rim uncovered.
void feltLayers(GraphicsContext& ctx)
{
    fill(ctx, 124, radial(124, {0.42, 0.38}, 86.8, Gradient{{Color::rgb255(58, 54, 50), 0}, {Color::rgb255(42, 39, 36), 0.7}, {Color::rgb255(28, 26, 24), 1}}));
    fill(ctx, 124, diagonal(124, Gradient{{Color::white().opacity(0), 0.2},
                                          {Color::white().opacity(0.07), 0.45},
                                          {Color::white().opacity(0.07), 0.55},
                                          {Color::white().opacity(0), 0.8}}));
    stroke(ctx, 42, 1, Color::black().opacity(0.25));
    stroke(ctx, 123, 0.8, Color::white().opacity(0.05));
}

void sheen(GraphicsContext& ctx, double d, double opacity = 1)
{
    // This is a copy of the shared gradient, so its ends can be replaced by points of this layer's
    // square. That keeps the light band on the disc's own diagonal at each diameter.
    LinearGradient g = RestingMat::sheen();
    const QRectF s = square(d);
    g.startPoint = GradientPoint(s.topLeft());
    g.endPoint = GradientPoint(s.bottomRight());
    fillFaded(ctx, d, g, opacity);
}

const Color kShadow = Color::black().opacity(0.35);

// Paints one material from the platter upwards. Each case covers what lies beneath it, so the
// order of calls is the stacking order: discs first, then grain or rings, with sheen and edge
// lines late.
void surfaceLayers(GraphicsContext& ctx, const Environment& env)
{
    const PaletteColors palette = RestingMat::palette(env);
    switch (env[platterSurface]) {
    case PlatterSurface::matteFelt:
        platterDisc(ctx);
        feltLayers(ctx);
        return;
    case PlatterSurface::ribbedRubber: {
        platterDisc(ctx);
        fill(ctx, 124, radial(124, {0.45, 0.40}, 86.8, Gradient{{Color::rgb255(42, 42, 44), 0}, {Color::rgb255(21, 21, 22), 1}}));
        // Each rib's dark and light rings never touch the next rib's, so they batch into two fills.
        Path shadows, lights;
        for (double r : RestingMat::ribRadii()) {
            RecordCanvas::addRing(shadows, {kCentre, kCentre}, r + 0.5, 1.1);
            RecordCanvas::addRing(lights, {kCentre, kCentre}, r, 0.8);
        }
        // The dark rings go first because each light ring lies close to its dark one and has to
        // stay visible on top.
        ctx.fill(shadows, Color::black().opacity(0.45), RecordCanvas::ringFill());
        ctx.fill(lights, Color::white().opacity(0.07), RecordCanvas::ringFill());
        fill(ctx, 44, Color::rgb255(35, 35, 37));
        stroke(ctx, 44, 0.7, Color::white().opacity(0.08));
        sheen(ctx, 124);
        return;
    }
    case PlatterSurface::cork:
        platterDisc(ctx);
        fill(ctx, 124, radial(124, {0.42, 0.38}, 89.28, Gradient{{Color::rgb255(201, 154, 104), 0}, {Color::rgb255(176, 129, 79), 0.75}, {Color::rgb255(143, 102, 60), 1}}));
        RestingMat::drawCorkGrain(ctx);
        stroke(ctx, 123.2, 0.8, Color::rgb255(58, 36, 16, 0.35));
        stroke(ctx, 42, 0.8, Color::rgb255(58, 36, 16, 0.2));
        // Weaker than on rubber or leather, where the sheen is at full strength.
        sheen(ctx, 124, 0.6);
        return;
    case PlatterSurface::stitchedLeather: {
        platterDisc(ctx);
        fillWithShadow(ctx, 125, radial(125, {0.40, 0.35}, 93, Gradient{{Color::rgb255(139, 85, 50), 0}, {Color::rgb255(107, 61, 34), 0.65}, {Color::rgb255(74, 41, 20), 1}}),
                       kShadow, 1.6, 1.0, 2.0);
        stroke(ctx, 117.6, 0.6, Color::black().opacity(0.3));
        StrokeStyle stitches = StrokeStyle::withWidth(0.9);
        // Round caps lengthen each stitch by half the line width at both ends: a dash of 2.2 looks
        // 3.1 long and the gap of 1.6 shrinks to 0.7.
        stitches.lineCap = LineCap::round;
        stitches.dash = {2.2, 1.6};
        ctx.stroke(circle(114), Color::rgb255(240, 220, 192, 0.85), stitches);
        stroke(ctx, 110.4, 0.6, Color::black().opacity(0.25));
        stroke(ctx, 111.4, 0.5, Color::white().opacity(0.07));
        sheen(ctx, 125);
        return;
    }
    case PlatterSurface::machinedAluminium: {
        const PlatterFinish finish = env[lastPlayedOptions].platterFinish;
        // The dark finish is the only one that gets an inset disc. The inset is opaque with a
        // radius of 57.5, so it hides the machining rings, which end at 54, but leaves the strobe
        // dots near 61 in view.
        if (finish == PlatterFinish::dark) {
            metalPlatter(ctx, RestingMat::darkColors());
            RestingMat::drawStrobeDots(ctx, Color::white().opacity(0.13));
            const HSB hsb = RestingMat::deckHSB(env);
            // The inset takes the deck's hue with its saturation capped, so a vivid deck only
            // tints it: 0.5 is cut to 0.16, 0.18 and 0.2 from centre to edge, while 0.1 stays as
            // it is.
            const Gradient inset{Color::hsb(hsb.hue, std::min(0.16, hsb.saturation), 0.2),
                                 Color::hsb(hsb.hue, std::min(0.18, hsb.saturation), 0.15),
                                 Color::hsb(hsb.hue, std::min(0.2, hsb.saturation), 0.1)};
            fillWithShadow(ctx, 115, radial(115, {0.42, 0.38}, 86.8, inset), Color::black().opacity(0.45), 1.2, 0.6, 1.0);
            sheen(ctx, 115, 0.45);
            stroke(ctx, 42, 1, Color::black().opacity(0.25));
            stroke(ctx, 114, 0.8, Color::white().opacity(0.06));
            return;
        }
        metalPlatter(ctx, RestingMat::platterColors(env));
        RestingMat::drawStrobeDots(ctx, finish == PlatterFinish::silver ? Color::rgb255(74, 76, 80, 0.75) : Color::black().opacity(0.4));
        // These two lines, at radii 59 and 64, frame the band of strobe dots.
        stroke(ctx, 118, 0.6, Color::black().opacity(0.18));
        stroke(ctx, 128, 0.7, Color::white().opacity(finish == PlatterFinish::silver ? 0.5 : 0.25));
        stroke(ctx, 26, 0.6, Color::black().opacity(0.12));
        return;
    }
    case PlatterSurface::clearAcrylic:
        // The platter under the acrylic is silver whatever finish the user chose, because it has
        // to show through the tinted disc above it.
        metalPlatter(ctx, RestingMat::silverColors());
        fillWithShadow(ctx, 124, Color::rgb255(14, 23, 32, 0.42), kShadow, 1.6, 1.0, 2.0);
        // The end radius equals the disc's, so location 1 falls exactly on the edge: clear out to
        // 37.2 points, then brightening to a white rim.
        fill(ctx, 124, radial(124, {0.5, 0.5}, 62, Gradient{{Color::rgb255(216, 236, 255, 0.1), 0.6}, {Color::rgb255(216, 236, 255, 0.22), 0.97}, {Color::white().opacity(0.6), 1}}));
        stroke(ctx, 122.6, 1.1, Color::white().opacity(0.55));
        stroke(ctx, 119.2, 0.8, Color::white().opacity(0.12));
        stroke(ctx, 44, 0.7, Color::white().opacity(0.2));
        fill(ctx, 124, diagonal(124, Gradient{{Color::white().opacity(0), 0.25},
                                              {Color::white().opacity(0.28), 0.42},
                                              {Color::white().opacity(0.05), 0.5},
                                              {Color::white().opacity(0), 0.62}}));
        return;
    case PlatterSurface::printedSlipmat: {
        platterDisc(ctx);
        feltLayers(ctx);
        stroke(ctx, 94, 4.2, palette.accent.opacity(0.7));
        stroke(ctx, 83, 0.6, palette.accent.opacity(0.55));
        StrokeStyle dots = StrokeStyle::withWidth(1.4);
        dots.lineCap = LineCap::round;
        // A dash of zero length leaves just its two round caps, which makes a dot 1.4 across every
        // 5 points. With flat caps nothing would show.
        dots.dash = {0, 5};
        ctx.stroke(circle(109), palette.accent.opacity(0.6), dots);
        return;
    }
    case PlatterSurface::twoTone:
        platterDisc(ctx);
        // Each branch takes the palette's text colour or its quieter companion for the outer ring,
        // and the button colour fills the centre below.
        fillWithShadow(ctx, 125, RestingMat::isLight(env) ? palette.text : palette.secondaryText, kShadow, 1.6, 1.0, 2.0);
        // The darkening starts at 0.45 × 93.75, about 42 points, just where the inner disc of 84
        // ends. The outer edge at 62.5 is only two thirds of the way along the gradient, so with
        // the fade of 0.35 it darkens by about 0.1.
        fillFaded(ctx, 125, radial(125, {0.5, 0.5}, 93.75, Gradient{{Color::black().opacity(0), 0.45}, {Color::black().opacity(0.7), 1}}), 0.35);
        fill(ctx, 84, palette.button);
        stroke(ctx, 84, 1, palette.accent.opacity(0.9));
        stroke(ctx, 89, 0.5, Color::black().opacity(0.12));
        sheen(ctx, 125);
        return;
    }
}

void spindle(GraphicsContext& ctx)
{
    // The offset and the blur stay on this copy, so the metal pin drawn afterwards is sharp and
    // centred.
    GraphicsContext shadow = ctx;
    shadow.translateBy(1.0, 1.5);
    shadow.addFilter(GraphicsContext::Filter::blur(1.4));
    shadow.fill(circle(6), Color::black().opacity(0.4));
    fill(ctx, 5.2, radial(5.2, {0.35, 0.30}, 4.2, Gradient{{Color::white(), 0}, {Color::rgb255(184, 186, 192), 0.5}, {Color::rgb255(93, 95, 101), 1}}));
}

// The mat's 124-point square stretched to the canvas (hosts give it 124 points; scaled previews more or less).
void toSquare(GraphicsContext& ctx, QSizeF size)
{
    // A side of 248 gives a scale of 2. A side that is zero, negative or not finite gives 0, so
    // nothing visible is drawn and no invalid number enters the transform. The axes scale
    // separately, so a canvas that isn't square stretches the mat.
    const auto scale = [](double length) { return std::isfinite(length) && length > 0 ? length / 124 : 0; };
    ctx.scaleBy(scale(size.width()), scale(size.height()));
}

}  // namespace

Gradient gradientStops(const std::vector<Color>& colors, const std::vector<double>& locations)
{
    Gradient g;
    // Pairs up to the end of the shorter list and ignores what is left of the longer one; if
    // either is empty, the gradient has no stops.
    for (std::size_t i = 0; i < std::min(colors.size(), locations.size()); ++i) g.stops.push_back({colors[i], locations[i]});
    return g;
}

AlbumGlow::RGB rgbComponents(const Color& color)
{
    const ResolvedColor c = color.resolve();
    return {c.red, c.green, c.blue};
}

LinearGradient RestingMat::sheen()
{
    // Built once and returned by value, so callers can move its ends without changing the shared
    // one.
    static const LinearGradient g{Gradient{{Color::white().opacity(0), 0.30},
                                           {Color::white().opacity(0.12), 0.48},
                                           {Color::white().opacity(0), 0.66}},
                                  UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
    return g;
}

std::array<Color, 3> RestingMat::darkColors() { return {Color::rgb255(74, 76, 80), Color::rgb255(50, 52, 56), Color::rgb255(30, 31, 34)}; }

std::array<Color, 3> RestingMat::silverColors() { return {Color::rgb255(220, 221, 224), Color::rgb255(182, 185, 189), Color::rgb255(142, 145, 150)}; }

bool RestingMat::isLight(const Environment& env)
{
    // A palette counts as light when its text is dark. The system's colour scheme decides only
    // when no palette is set, so a light theme keeps its look in dark mode.
    if (const auto& p = env[restingPalette]) return p->text.hsb().brightness < 0.5;
    return env[colorScheme] == ColorScheme::light;
}

PaletteColors RestingMat::palette(const Environment& env)
{
    if (const auto& p = env[restingPalette]) return *p;
    // `isLight` reads the same missing palette here, so the neutral colours follow the system's
    // scheme.
    return PaletteColors::neutral(isLight(env));
}

HSB RestingMat::deckHSB(const Environment& env) { return palette(env).button.hsb(); }

std::array<Color, 3> RestingMat::platterColors(const Environment& env)
{
    switch (env[lastPlayedOptions].platterFinish) {
    case PlatterFinish::dark: return darkColors();
    case PlatterFinish::graphite: return {Color::rgb255(122, 125, 130), Color::rgb255(90, 93, 98), Color::rgb255(60, 62, 66)};
    case PlatterFinish::silver: return silverColors();
    case PlatterFinish::deckMatched: {
        const HSB hsb = deckHSB(env);
        const double s = std::min(hsb.saturation, 0.3);
        // Brightness is held between 0.32 and 0.72 so that the lighter and darker stops stay
        // within 0 to 1. A deck at 0.1 is raised to 0.32 and gives 0.44, 0.32 and 0.18.
        const double b = std::min(std::max(hsb.brightness, 0.32), 0.72);
        return {Color::hsb(hsb.hue, s, b + 0.12), Color::hsb(hsb.hue, s, b), Color::hsb(hsb.hue, s, b - 0.14)};
    }
    }
    return darkColors();
}

std::vector<RestingMat::CorkBlob> RestingMat::corkBlobs()
{
    // The fixed seed makes the list the same on every call, so the cork doesn't flicker between
    // redraws.
    std::uint64_t state = 21;
    auto draw = [&state] {
        // A linear congruential step that relies on unsigned 64-bit wrap-around. The top 24 bits,
        // divided by 2^24, give a number from 0 up to but not including 1.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 40) / double(1 << 24);
    };
    std::vector<CorkBlob> blobs;
    for (int i = 0; i < 26; ++i) {
        // The five draws happen in this order for each blob. Swapping them, or adding one, changes
        // the whole pattern. Radii run from 7 to 15, opacities from 0.08 to 0.18, and roughly
        // three blobs in ten are light.
        const double x = draw() * 124, y = draw() * 124, radius = draw() * 8 + 7, tone = draw(), opacity = draw();
        blobs.push_back({{x, y}, radius, tone >= 0.7, opacity * 0.1 + 0.08});
    }
    return blobs;
}

std::vector<double> RestingMat::ribRadii()
{
    std::vector<double> radii;
    // Gives ten radii, from 25 to 57.4; the next would be 61, past the limit. Multiplying by the
    // index avoids the rounding error that repeated adding would build up.
    for (int i = 0; 25 + i * 3.6 < 60; ++i) radii.push_back(25 + i * 3.6);
    return radii;
}

std::vector<double> RestingMat::machiningRadii()
{
    std::vector<double> radii;
    // Gives nine radii, from 22 to 54, since 58 lies beyond the limit.
    for (double r = 22; r < 57.5; r += 4) radii.push_back(r);
    return radii;
}

void RestingMat::drawCorkGrain(GraphicsContext& context)
{
    GraphicsContext grain = context;
    // Blob centres are spread over the whole square, corners included, so the clip is what keeps
    // the grain on the round mat.
    grain.clip(Path::ellipse(QRectF(0, 0, 124, 124)));
    grain.addFilter(GraphicsContext::Filter::blur(5));
    // One blurred layer for all blobs: at these opacities it matches blurring each on its own.
    grain.drawLayer([](GraphicsContext& layer) {
        for (const CorkBlob& b : corkBlobs()) {
            const QRectF r(b.centre.x() - b.radius, b.centre.y() - b.radius, 2 * b.radius, 2 * b.radius);
            layer.fill(Path::ellipse(r), (b.light ? Color::rgb255(226, 185, 138) : Color::rgb255(90, 54, 24)).opacity(b.opacity));
        }
    });
}

void RestingMat::drawStrobeDots(GraphicsContext& context, const Color& color)
{
    Path dots;
    for (int i = 0; i < 60; ++i) {
        const double theta = 2 * std::numbers::pi * i / 60;
        // Sixty dots, one every 6 degrees, starting at (123.4, 62). At radius 61.4 and 1.9 across
        // they reach from 60.45 to 62.35, inside the platter's edge at 64.5.
        dots.addEllipse(QRectF(62 + 61.4 * std::cos(theta) - 0.95, 62 + 61.4 * std::sin(theta) - 0.95, 1.9, 1.9));
    }
    context.fill(dots, color);
}

View RestingMat::body(const Environment& env) const
{
    // The spindle has a canvas of its own so that it can lie over the slipmat picture as well as
    // over a drawn material.
    const View spindleLayer = Canvas([](GraphicsContext& ctx, QSizeF size) {
        toSquare(ctx, size);
        spindle(ctx);
    });
    const auto& mat = env[slipmat];
    // The picture is used only if it has pixels and the widget is in full colour; in other cases
    // the chosen platter material is drawn.
    if (mat && !mat->image.isNull() && env[widgetRenderingMode] == WidgetRenderingMode::fullColor) {
        return ZStack({View(SlipmatDisc{mat->image}), spindleLayer}).frame(124, 124);
    }
    // The canvas draws later than this call, so its closure keeps a copy of the environment
    // instead of a reference.
    const Environment captured = env;
    const View material = Canvas([captured](GraphicsContext& ctx, QSizeF size) {
        toSquare(ctx, size);
        surfaceLayers(ctx, captured);
    });
    return ZStack({material, spindleLayer}).frame(124, 124);
}
