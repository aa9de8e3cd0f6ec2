/*
 * Draws the resting lights and props from vector paths and gradients on the fixed design canvas.
 * body() checks which kind of scene option the scenery holds and picks one drawing for it, so one
 * instance shows at most one piece. Lights and shadows are canvas-wide layers that blend with
 * whatever lies beneath, while props are drawn around their own origin once body() has moved and
 * turned the context. A step that needs a blend mode, filter or opacity sets it on a copy of the
 * graphics context, so the order of steps matters but their settings do not carry over.
 */
#include "Resting/RestingScenery.h"

#include "Surfaces/RestingMat.h"

#include <Shape.h>

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

using namespace views;

namespace restingcanvas {

// The frame pins the layer to the design canvas, so drawing code can use canvas coordinates
// directly and ignore the size the Canvas reports.
View layer(std::function<void(GraphicsContext&)> draw)
{
    // The closure is moved into the view and runs when the canvas is drawn, which can be after the
    // calling method has returned. Callers must therefore capture values, not references to their
    // locals.
    return Canvas([draw = std::move(draw)](GraphicsContext& ctx, QSizeF) { draw(ctx); })
        .frame(canvasRect().width(), canvasRect().height(), Alignment::topLeading());
}

// The blend mode is set on a copy, so later drawing through the caller's context keeps its own
// mode.
void fill(GraphicsContext& ctx, const Color& color, BlendMode mode)
{
    GraphicsContext c = ctx;
    c.blendMode = mode;
    c.fill(Path::rect(canvasRect()), color);
}

// Fills with a gradient that reaches endRadius horizontally and endRadius × yScale vertically.
// With 300 and 0.48 the ellipse extends 300 across but only 144 up and down. yScale must not be
// zero, because the fill rectangle is divided by it.
void radial(GraphicsContext& ctx, QPointF centre, double endRadius, double yScale, const Gradient& gradient,
            std::optional<QRectF> area)
{
    // Limiting the fill to the given area skips pixels the gradient leaves clear. An area wholly
    // off the canvas draws nothing.
    const QRectF r = area ? area->intersected(canvasRect()) : canvasRect();
    if (r.isEmpty()) return;
    GraphicsContext c = ctx;
    c.translateBy(centre.x(), centre.y());
    c.scaleBy(1, yScale);
    // The rectangle is converted into the moved and squashed space so that it lands back on r
    // exactly. For a centre at y 80, a top of 0 and yScale 0.48, the local top is -166.7, which
    // scales back to -80 from the centre.
    const QRectF local(r.left() - centre.x(), (r.top() - centre.y()) / yScale, r.width(), r.height() / yScale);
    c.fill(Path::rect(local), RadialGradient{gradient, GradientPoint(QPointF(0, 0)), 0, endRadius});
}

// Joins the points with straight lines and leaves the path open. An empty list gives an empty
// path, and a single point only moves the pen.
Path polyline(const std::vector<QPointF>& points)
{
    Path p;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) p.move(points[i]);
        else p.line(points[i]);
    }
    return p;
}

}  // namespace restingcanvas

namespace {

using restingcanvas::canvasRect;

double rad(double degrees) { return degrees * std::numbers::pi / 180; }

// Degrees start at the right, and since y grows downwards they increase clockwise: -90 is the top
// of the circle and 90 the bottom.
QPointF onCircle(QPointF centre, double radius, double degrees)
{
    return {centre.x() + radius * std::cos(rad(degrees)), centre.y() + radius * std::sin(rad(degrees))};
}

StrokeStyle roundStroke(double width)
{
    StrokeStyle s = StrokeStyle::withWidth(width);
    s.lineCap = LineCap::round;
    return s;
}

Path roundedRect(const QRectF& r, double radius)
{
    return Path().addRoundedRect(r, radius, RoundedCornerStyle::continuous);
}

// Evaluates the quadratic curve at t, from start at 0 to end at 1. It is the same curve that
// quadTo draws for the stem, so leaves placed with it sit on the stem.
QPointF bezier(const RestingScenery::Sprig& s, double t)
{
    const double u = 1 - t;
    return u * u * s.start + 2 * u * t * s.control + t * t * s.end;
}

}  // namespace

// ---- Shared routines -------------------------------------------------------------------------

Gradient RestingScenery::gradientStops(const std::vector<std::uint32_t>& hex, const std::vector<double>& locations)
{
    std::vector<Color> colors;
    for (const std::uint32_t c : hex) colors.push_back(Color::rgb(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0));
    // The leading :: is needed because the member of the same name would otherwise hide the free
    // function that takes colours.
    return ::gradientStops(colors, locations);
}

// Reads four numbers per segment as x1, y1, x2, y2. Each segment begins with its own move, so
// separate lines are not joined, and a trailing group of fewer than four numbers is ignored.
Path RestingScenery::segmentsPath(const std::vector<double>& n)
{
    Path p;
    for (std::size_t i = 0; i + 3 < n.size(); i += 4) {
        p.move({n[i], n[i + 1]});
        p.line({n[i + 2], n[i + 3]});
    }
    return p;
}

// Darkens the canvas towards its edges around the record's centre. The middle stays clear out to
// 0.25 of the radius, 75 across and 36 down, then deepens to 0.8 black at 300 by 144. The opacity
// scales that: 0.3 gives at most 0.24.
View RestingScenery::vignette(double opacity) const
{
    const QPointF centre = layout.centre;
    return restingcanvas::layer([centre, opacity](GraphicsContext& ctx) {
        GraphicsContext c = ctx;
        c.opacity = opacity;
        c.clip(Path::rect(canvasRect()), FillStyle{false, false});
        restingcanvas::radial(c, centre, 300, 0.48,
                              Gradient{{Color::black().opacity(0), 0.25}, {Color::black().opacity(0.8), 1}});
    });
}

// The end points are the rectangle's own corners, so pass the same rectangle that is being filled
// or the shading will not span it.
LinearGradient RestingScenery::brushedMetal(const QRectF& in)
{
    return {gradientStops({0xF4F4F6, 0xB9BBC1, 0x8B8D94}, {0, 0.5, 1}), GradientPoint(in.topLeft()), GradientPoint(in.topRight())};
}

// Draws everything into one layer, then blurs and fades it as a whole. Overlapping shapes in a
// shadow, such as the brush's head and handle, therefore do not darken twice where they meet.
void RestingScenery::softLayer(GraphicsContext& ctx, double blur, double opacity, double dx, double dy,
                               const std::function<void(GraphicsContext&)>& draw)
{
    GraphicsContext c = ctx;
    c.addFilter(GraphicsContext::Filter::blur(blur));
    c.opacity = opacity;
    c.drawLayer([&](GraphicsContext& layer) {
        // The offset follows the caller's axes, so it turns with the prop. For the brush, turned
        // by -15 degrees, an offset of (2.5, 4) falls at about (3.5, 3.2) on the canvas.
        layer.translateBy(dx, dy);
        draw(layer);
    });
}

// Lays down plain black only; the blur, offset and opacity come from the softLayer call around it.
void RestingScenery::shadowStroke(GraphicsContext& ctx, const Path& path, double width)
{
    ctx.stroke(path, Color::black(), width);
}

// ---- The view --------------------------------------------------------------------------------

View RestingScenery::body() const
{
    using L = RestingScene::Lighting;
    // Stays a default view when the option has no drawing here, for example an atmosphere other
    // than leaves. The frame below still gives the result the full canvas size.
    View content;
    const auto& v = layer.value();
    if (const auto* l = std::get_if<L>(&v)) {
        if (*l == L::afterglow) content = afterglow();
        else if (*l == L::neon) content = neon();
        else if (*l == L::stringLights) content = stringLights();
    } else if (const auto* a = std::get_if<RestingScene::Atmosphere>(&v)) {
        if (*a == RestingScene::Atmosphere::leaves) content = leafShadows();
    } else if (const auto* o = std::get_if<RestingScene::OnRecord>(&v)) {
        if (*o == RestingScene::OnRecord::brush) {
            // Copied to a local so that the closure holds the layout itself and not a pointer to
            // this scenery, which may be gone when the canvas draws.
            const RestingLayout l = layout;
            content = restingcanvas::layer([l](GraphicsContext& ctx) {
                GraphicsContext c = ctx;
                if (l.isTape) {
                    // Moving before turning makes the prop pivot about its own origin. The
                    // position is relative to the layout's centre, so the pencil follows the tape,
                    // as the brush below follows the record.
                    c.translateBy(l.centre.x() + 9, l.centre.y() + 28);
                    c.rotate(Angle::degrees(-11));
                    drawPencil(c);
                } else {
                    c.translateBy(l.centre.x() - 4, l.centre.y() + 36);
                    c.rotate(Angle::degrees(-15));
                    drawBrush(c);
                }
            });
        }
    } else if (const auto* b = std::get_if<RestingScene::Beside>(&v)) {
        if (*b == RestingScene::Beside::headphones) {
            const Color button = colors.button;
            content = restingcanvas::layer([button](GraphicsContext& ctx) {
                GraphicsContext c = ctx;
                // Unlike the brush, the props beside the deck stand at a fixed place on the canvas
                // and do not follow the layout's centre.
                c.translateBy(282, 90);
                c.rotate(Angle::degrees(-9));
                drawHeadphones(c, button);
            });
        } else if (*b == RestingScene::Beside::coffee) {
            content = restingcanvas::layer([](GraphicsContext& ctx) {
                GraphicsContext c = ctx;
                c.translateBy(280, 86);
                drawCoffeeMug(c);
            });
        }
    } else if (const auto* g = std::get_if<RestingScene::Grade>(&v)) {
        if (*g == RestingScene::Grade::stillLife) content = vignette(0.3);
    }
    return ZStack(Alignment::topLeading(), {content}).frame(356, 170, Alignment::topLeading());
}

// ---- Lights ----------------------------------------------------------------------------------

Color RestingScenery::afterglowColor(const AlbumGlow::RGB& rgb)
{
    const HSB hsb = Color::rgb(rgb.red, rgb.green, rgb.blue).hsb();
    return Color::hsb(hsb.hue, std::min(1.0, hsb.saturation * 1.35), std::clamp(hsb.brightness * 1.1, 0.25, 1.0));
}

// Keeps the accent's hue but fixes its HSL lightness at 0.62, so dark and pale accents give
// equally bright tubes. For (0.8, 0.4, 0.2), saturation goes from 0.6 to 0.85, q is 0.943 and p
// 0.297, and the result is about (0.943, 0.512, 0.297).
Color RestingScenery::tubeColor(const Color& accent)
{
    // Every colour of ours resolves to sRGB components, so the accent always converts.
    const ResolvedColor c = accent.resolve();
    const double mx = std::max({c.red, c.green, c.blue});
    const double mn = std::min({c.red, c.green, c.blue});
    const double l = (mx + mn) / 2;
    // A grey accent has no spread between its channels, so the division is skipped and the
    // saturation stays at 0.1. Its channels then lie between 0.582 and 0.658.
    double s = 0.1;
    if (mx != mn) s = (mx - mn) / (l > 0.5 ? 2 - mx - mn : mx + mn) * 1.25 + 0.1;
    s = std::min(s, 1.0);
    const double h = accent.hsb().hue;
    // These are the highest and lowest channel values of the HSL formula for a lightness above one
    // half, and 1.24 is twice 0.62. Changing the lightness means changing every one of these
    // constants together.
    const double q = s + 0.62 - s * 0.62;
    const double p = 1.24 - q;
    // Gives one channel for a hue position in turns. One wrap is enough, since the callers go at
    // most a third of a turn outside 0 to 1.
    const auto hue = [p, q](double t) {
        if (t < 0) t += 1;
        else if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    return Color::rgb(hue(h + 1.0 / 3), hue(h), hue(h - 1.0 / 3));
}

// Built once and shared by the disc pass and the halo pass, so both draw at the same centres. The
// first and last bulbs sit at the canvas edges and are partly outside it.
const std::vector<RestingScenery::Bulb>& RestingScenery::bulbs()
{
    static const std::vector<Bulb> table{
        {{-4, 17}, 12, Color::rgb255(255, 217, 160)},   {{44, 26}, 10, Color::rgb255(255, 230, 189)},
        {{96, 31}, 13, Color::rgb255(255, 199, 125)},   {{150, 29}, 10.5, Color::rgb255(255, 226, 176)},
        {{204, 22}, 12.5, Color::rgb255(255, 208, 143)}, {{256, 14}, 10, Color::rgb255(255, 233, 196)},
        {{308, 9}, 13, Color::rgb255(255, 203, 133)},   {{356, 6}, 11, Color::rgb255(255, 221, 166)},
    };
    return table;
}

// The canvas with the record, or the tape's label, nested inside it. It becomes a hole only under
// an even-odd clip, where the inner shape counts as covered twice.
Path RestingScenery::recordCutOut() const
{
    Path p = Path::rect(canvasRect());
    if (layout.isTape) {
        p.addRoundedRect(layout.label, layout.labelCornerRadius, RoundedCornerStyle::continuous);
    } else {
        // The hole is one unit smaller than the record, so the glow slightly overlaps the edge and
        // leaves no dark seam.
        const double r = layout.radius - 1;
        p.addEllipse(QRectF(layout.centre.x() - r, layout.centre.y() - r, 2 * r, 2 * r));
    }
    return p;
}

View RestingScenery::afterglow() const
{
    const Color c0 = afterglowColor(glow.centre), c1 = afterglowColor(glow.middle), c2 = afterglowColor(glow.edge);
    const Path cutOut = recordCutOut();
    // Members are copied into locals because the [=] closure would otherwise capture this and
    // could outlive the scenery.
    const RestingLayout l = layout;
    const bool light = isLight, rim = hasRecordEdge;
    View glowLayers = restingcanvas::layer([=](GraphicsContext& ctx) {
        restingcanvas::fill(ctx, Color::black().opacity(0.1));
        const Gradient glowGradient{{c0, 0}, {c1, 0.3}, {c2, 1}};
        const QRectF square(l.centre.x() - 290, l.centre.y() - 290, 580, 580);
        // Soft light brightens the deck first, then the colour pass tints it at a much lower
        // strength. Light decks get about half of each.
        const std::pair<double, BlendMode> passes[] = {{light ? 0.45 : 0.8, BlendMode::softLight},
                                                       {light ? 0.07 : 0.14, BlendMode::color}};
        for (const auto& [opacity, mode] : passes) {
            // A fresh copy for each pass keeps the clip and opacity from carrying into the rim
            // below, which must cross the record's edge and so is not clipped.
            GraphicsContext c = ctx;
            c.opacity = opacity;
            c.blendMode = mode;
            c.clip(cutOut, FillStyle{true, true});
            restingcanvas::radial(c, l.centre, 290, 1, glowGradient, square);
        }
        if (rim) {
            // The gradient is measured from the centre, so the stops turn distances into fractions
            // of R. With a radius of 70, R is 116: the rim is clear at 66, strongest at 72 and
            // gone at 116.
            const double r = l.radius, R = r + 46;
            GraphicsContext c = ctx;
            c.opacity = light ? 0.3 : 0.6;
            // Screen can only lighten, which would hardly show on a light deck, so there the rim
            // multiplies its colour in.
            c.blendMode = light ? BlendMode::multiply : BlendMode::screen;
            restingcanvas::radial(c, l.centre, R, 1,
                                  Gradient{{c0.opacity(0), (r - 4) / R}, {c0.opacity(0.6), (r + 2) / R}, {c1.opacity(0), 1}},
                                  QRectF(l.centre.x() - R, l.centre.y() - R, 2 * R, 2 * R));
        }
    });
    return ZStack(Alignment::topLeading(), {glowLayers, vignette(0.3)});
}

// Walks 38 points from 195 degrees back to 82.3 on a circle at the top right corner. The ends fall
// near (318, -6) and (362, 44), just outside the canvas, so the tube seems to run on past its
// edges.
std::vector<QPointF> RestingScenery::tubePoints()
{
    std::vector<QPointF> points;
    for (int i = 0; i <= 37; ++i) points.push_back(onCircle({356.6, 4.4}, 40, 195 - i * 112.7 / 37));
    return points;
}

// Covers the record's upper right edge, from -75 to 5.7 degrees, which is the side that faces the
// tube.
std::vector<QPointF> RestingScenery::rimArcPoints() const
{
    std::vector<QPointF> points;
    for (int i = 0; i <= 26; ++i) points.push_back(onCircle(layout.centre, layout.radius, -75 + i * 80.7 / 26));
    return points;
}

View RestingScenery::neon() const
{
    const Color tube = tubeColor(colors.accent);
    const bool light = isLight, rim = hasRecordEdge;
    const RestingLayout l = layout;
    const Path rimArc = restingcanvas::polyline(rimArcPoints());
    const Path tubePath = restingcanvas::polyline(tubePoints());
    return restingcanvas::layer([=](GraphicsContext& ctx) {
        // The room is darkened before any light is added, since the screen passes below need a dim
        // ground to stand out. Light decks take stronger darkening and an extra colour wash.
        restingcanvas::fill(ctx, Color::rgb255(11, 8, 18, light ? 0.7 : 0.55), BlendMode::multiply);
        if (light) restingcanvas::fill(ctx, Color::rgb255(16, 22, 42, 0.35), BlendMode::color);
        restingcanvas::fill(ctx, Color::black().opacity(light ? 0.3 : 0.18));
        {
            GraphicsContext c = ctx;
            c.blendMode = BlendMode::screen;
            // The light comes from just beyond the top right corner and fades out after 330 units,
            // so the far left of the canvas receives none.
            restingcanvas::radial(c, {372, -14}, 330, 1,
                                  Gradient{{tube.opacity(0.75), 0}, {tube.opacity(0.22), 0.45}, {tube.opacity(0), 1}},
                                  QRectF(372 - 330, -14 - 330, 660, 660));
        }
        GraphicsContext screen = ctx;
        screen.blendMode = BlendMode::screen;
        // The strokes are stacked normally inside one layer and screened onto the deck together.
        // Screening them one by one would mix the white core with the tube and halo.
        screen.drawLayer([&](GraphicsContext& c) {
            {
                GraphicsContext edge = c;
                edge.addFilter(GraphicsContext::Filter::blur(1.5));
                // The tape case comes first because a tape catches the light around its label, not
                // along the round edge.
                if (l.isTape) {
                    edge.opacity = 0.5;
                    edge.stroke(roundedRect(l.label, l.labelCornerRadius), tube, 1.6);
                } else if (rim) {
                    edge.opacity = 0.75;
                    edge.stroke(rimArc, tube, roundStroke(1.2));
                }
            }
            {
                // Drawn before the tube so that the sharp strokes lie on top of it. The blur sits
                // on its own copy, which leaves the tube crisp.
                GraphicsContext halo = c;
                halo.addFilter(GraphicsContext::Filter::blur(6));
                halo.opacity = 0.8;
                halo.stroke(tubePath, tube, 9);
            }
            c.stroke(tubePath, tube, roundStroke(3.4));
            c.stroke(tubePath, Color::white().opacity(0.85), roundStroke(1.1));
        });
    });
}

// Stacks darkness, vignette and lights in that order. The lights come last so that the vignette
// cannot dim the bulbs.
View RestingScenery::stringLights() const
{
    const bool light = isLight;
    View shade = restingcanvas::layer([light](GraphicsContext& ctx) {
        restingcanvas::fill(ctx, Color::black().opacity(light ? 0.45 : 0.42));
        if (light) restingcanvas::fill(ctx, Color::rgb255(58, 34, 8, 0.3), BlendMode::color);
    });
    View lights = restingcanvas::layer([](GraphicsContext& ctx) {
        {
            GraphicsContext c = ctx;
            c.blendMode = BlendMode::screen;
            const Color warm = Color::rgb255(255, 184, 103);
            c.fill(Path::rect(canvasRect()), LinearGradient{Gradient{{warm.opacity(0.34), 0}, {warm.opacity(0), 0.6}},
                                                            GradientPoint(QPointF(0, 0)), GradientPoint(QPointF(0, 170))});
        }
        {
            GraphicsContext c = ctx;
            c.blendMode = BlendMode::screen;
            c.addFilter(GraphicsContext::Filter::blur(1.5));
            c.drawLayer([](GraphicsContext& layer) {
                for (const Bulb& b : bulbs()) {
                    const double r = b.radius;
                    layer.fill(Path::ellipse({b.centre.x() - r, b.centre.y() - r, 2 * r, 2 * r}),
                               RadialGradient{Gradient{{b.color.opacity(0.9), 0}, {b.color.opacity(0.7), 0.75}, {b.color.opacity(0.45), 1}},
                                              GradientPoint(b.centre), 0, r});
                    // The rim is 1 wide, so pulling its radius in by 0.6 puts its outer side 0.1
                    // inside the disc.
                    const double e = r - 0.6;
                    layer.stroke(Path::ellipse({b.centre.x() - e, b.centre.y() - e, 2 * e, 2 * e}), Color::rgb255(255, 243, 220, 0.35), 1);
                }
            });
        }
        {
            GraphicsContext c = ctx;
            c.blendMode = BlendMode::screen;
            c.opacity = 0.5;
            c.drawLayer([](GraphicsContext& layer) {
                for (const Bulb& b : bulbs()) {
                    // The halo is wider than the bulb: a radius of 10 gives 28. Neighbouring halos
                    // overlap, and sharing a layer makes them mix before the half-strength screen.
                    // The centre ends up at about 0.4 × 0.5 = 0.2.
                    const double g = b.radius * 2.8;
                    layer.fill(Path::ellipse({b.centre.x() - g, b.centre.y() - g, 2 * g, 2 * g}),
                               RadialGradient{Gradient{b.color.opacity(0.4), b.color.opacity(0)}, GradientPoint(b.centre), 0, g});
                }
            });
        }
    });
    return ZStack(Alignment::topLeading(), {shade, vignette(0.45), lights});
}

// ---- Leaves ----------------------------------------------------------------------------------

const std::vector<RestingScenery::Sprig>& RestingScenery::sprigs()
{
    static const std::vector<Sprig> table{{{394, -30}, {300, 8}, {194, 76}, 6, 66}, {{392, 52}, {330, 86}, {268, 156}, 4, 54}};
    return table;
}

// Places leafCount + 1 leaves along the last four fifths of the stem, growing towards the tip.
// With a count of 6 and a size of 66 there are seven, from 49.5 to 66 long. The count must not be
// zero, as it divides both position and size.
std::vector<RestingScenery::Leaf> RestingScenery::leaves(const Sprig& s)
{
    std::vector<Leaf> out;
    const double f = s.leafSize * 0.42;
    for (int i = 0; i <= s.leafCount; ++i) {
        const double t = 0.2 + 0.8 * i / s.leafCount;
        const QPointF base = bezier(s, t);
        // The stem's direction is taken from a small step along the curve. Once t reaches 1 the
        // step goes backwards, so it stays on the drawn part.
        const QPointF d = t < 1 ? bezier(s, t + 0.01) - base : base - bezier(s, t - 0.01);
        const double direction = std::atan2(d.y(), d.x()) * 180 / std::numbers::pi;
        // Leaves alternate between the two sides of the stem, and the last one points straight on
        // from its tip.
        const double turn = i == s.leafCount ? 0 : (i % 2 == 1 ? 52 : -52);
        out.push_back({base, direction + turn, (0.75 + 0.25 * i / s.leafCount) * s.leafSize, f});
    }
    return out;
}

// The outline depends only on the fixed sprig table, so it is built on first use and shared.
// Anything that varies by deck, such as the shift for small ones, has to be applied when drawing.
const Path& RestingScenery::leavesPath()
{
    static const Path path = [] {
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const Sprig& s : sprigs()) {
            QPainterPath stem(s.start);
            stem.quadTo(s.control, s.end);
            QPainterPathStroker stroker;
            stroker.setWidth(2.4);
            stroker.setCapStyle(Qt::FlatCap);
            stroker.setJoinStyle(Qt::MiterJoin);
            stroker.setMiterLimit(10);
            all.addPath(stroker.createStroke(stem));
            for (const Leaf& leaf : leaves(s)) {
                const double L = leaf.length, f = leaf.width;
                QPainterPath outline(QPointF(0, 0));
                // The leaf lies along the x axis with its stalk at the origin, which lets one
                // rotation aim it. The curves stay inside their control points, so it is about
                // 0.88 × f wide, not the full f.
                outline.cubicTo({0.3 * L, -0.62 * f}, {0.75 * L, -0.55 * f}, {L, 0});
                outline.cubicTo({0.75 * L, 0.55 * f}, {0.3 * L, 0.62 * f}, {0, 0});
                QTransform t;
                t.translate(leaf.base.x(), leaf.base.y());
                // Qt applies the later call to a point first, so the leaf turns about its stalk
                // and is then moved to the stem. Swapping the calls would swing it around the
                // canvas origin.
                t.rotate(leaf.angle);
                all.addPath(t.map(outline));
            }
        }
        // One outline without overlaps, so the stems and leaves fill alike whatever their direction.
        return Path(all.simplified());
    }();
    return path;
}

View RestingScenery::leafShadows() const
{
    const bool light = isLight;
    const double shift = isSmall ? -60 : 0;
    return restingcanvas::layer([light, shift](GraphicsContext& ctx) {
        restingcanvas::fill(ctx, Color::rgb255(255, 230, 184, 0.1), BlendMode::softLight);
        const Color ink = Color::rgb255(27, 20, 12);
        const struct {
            double blur, opacity, dx, dy;
        } shadows[] = {{3, light ? 0.26 : 0.42, 0, 0}, {8, light ? 0.12 : 0.2, -6, 5}};
        for (const auto& s : shadows) {
            GraphicsContext c = ctx;
            c.blendMode = BlendMode::multiply;
            c.opacity = s.opacity;
            c.addFilter(GraphicsContext::Filter::blur(s.blur));
            c.translateBy(shift + s.dx, s.dy);
            c.fill(leavesPath(), ink);
        }
        GraphicsContext c = ctx;
        c.blendMode = BlendMode::softLight;
        const Color warm = Color::rgb255(255, 241, 214);
        c.fill(Path::rect(canvasRect()), LinearGradient{Gradient{{warm.opacity(0.22), 0}, {warm.opacity(0), 0.55}},
                                                        GradientPoint(QPointF(0, 0)), GradientPoint(QPointF(356, 170))});
    });
}

// ---- Brush and pencil ------------------------------------------------------------------------

void RestingScenery::drawPencil(GraphicsContext& ctx)
{
    softLayer(ctx, 2, 0.35, 2, 4, [](GraphicsContext& l) { l.fill(roundedRect({-74, -1, 148, 8}, 3), Color::black()); });
    Path body;
    body.lines({{-62, -3.6}, {52, -3.6}, {70, 0}, {52, 3.6}, {-62, 3.6}}).closeSubpath();
    ctx.fill(body, LinearGradient{gradientStops({0xFFD25A, 0xF2B632, 0xC98E1C}, {0, 0.5, 1}), GradientPoint(QPointF(-62, -3.6)),
                                  GradientPoint(QPointF(-62, 3.6))});
    ctx.stroke(segmentsPath({-62, -1.2, 52, -1.2, -62, 1.2, 52, 1.2}), Color::black().opacity(0.12), 0.6);
    Path wood;
    wood.lines({{52, -3.6}, {70, 0}, {52, 3.6}}).closeSubpath();
    ctx.fill(wood, Color::rgb255(233, 207, 166));
    Path lead;
    // The cone narrows from 3.6 at x 52 to 0 at x 70, so at x 64 it is 3.6 × 6 / 18 = 1.2 high on
    // each side. The lead starts with that same height and fits flush.
    lead.lines({{64, -1.2}, {70, 0}, {64, 1.2}}).closeSubpath();
    ctx.fill(lead, Color::rgb255(58, 58, 60));
    const QRectF ferrule(-70, -3.8, 9, 7.6);
    ctx.fill(Path::rect(ferrule), brushedMetal(ferrule));
    ctx.stroke(segmentsPath({-67, -3.8, -67, 3.8, -64, -3.8, -64, 3.8}), Color::black().opacity(0.25), 0.5);
    ctx.fill(roundedRect({-78, -3.6, 8.6, 7.2}, 2.2), Color::rgb255(229, 154, 154));
    ctx.stroke(segmentsPath({-60, -3.2, 50, -3.2}), Color::white().opacity(0.45), 0.7);
}

void RestingScenery::drawBrush(GraphicsContext& ctx)
{
    softLayer(ctx, 2, 0.5, 2.5, 4, [](GraphicsContext& l) {
        l.fill(roundedRect({-30, -6, 60, 13}, 3), Color::black());
        l.fill(roundedRect({-62, -3.5, 34, 7}, 3.5), Color::black());
    });
    // The handle runs 3 units under the head, which is painted over it; the metal collar drawn
    // last covers the joint.
    ctx.fill(roundedRect({-62, -3.5, 35, 7}, 3.5), LinearGradient{gradientStops({0x4A4A50, 0x232326, 0x111113}, {0, 0.5, 1}),
                                                                GradientPoint(QPointF(-62, -3.5)), GradientPoint(QPointF(-62, 3.5))});
    ctx.fill(roundedRect({-30, -6.5, 60, 12}, 3), LinearGradient{gradientStops({0xF2F3F5, 0xC3C6CC, 0x8E9198}, {0, 0.45, 1}),
                                                               GradientPoint(QPointF(-30, -6.5)), GradientPoint(QPointF(-30, 5.5))});
    ctx.fill(roundedRect({-30, 3.2, 60, 3.6}, 1.2), Color::rgb255(26, 26, 28));
    ctx.stroke(segmentsPath({-28, 4.2, 28, 4.2, -28, 5.6, 28, 5.6}), Color::rgb255(74, 74, 80), 0.35);
    ctx.stroke(segmentsPath({-27.5, -5.4, 27.5, -5.4}), Color::white().opacity(0.8), 0.6);
    const QRectF ferrule(-33, -4.5, 4, 9);
    ctx.fill(roundedRect(ferrule, 1), brushedMetal(ferrule));
}

// ---- Headphones ------------------------------------------------------------------------------

void RestingScenery::drawHeadphones(GraphicsContext& ctx, const Color& button)
{
    Path band;
    band.move({-41, -2}).curve({0, -56}, {-44, -40}, {-20, -56}).curve({41, -2}, {20, -56}, {44, -40});
    Path cable;
    cable.move({-41, 27}).curve({-26, 76}, {-46, 46}, {-18, 52}).curve({-52, 110}, {-30, 90}, {-48, 92});

    softLayer(ctx, 3, 0.45, 3, 5, [&](GraphicsContext& l) {
        l.stroke(band, Color::black(), 7);
        l.fill(roundedRect({-55, -11, 28, 38}, 13), Color::black());
        l.fill(roundedRect({27, -11, 28, 38}, 13), Color::black());
    });
    softLayer(ctx, 1.5, 0.3, 2, 3, [&](GraphicsContext& l) { shadowStroke(l, cable, 2.2); });
    ctx.stroke(cable, Color::rgb255(32, 32, 35), roundStroke(1.7));
    ctx.stroke(band, Color::rgb255(35, 35, 38), roundStroke(6.5));
    QTransform lift;
    // The scale acts before the move, so the band's top at -56 goes to about -56.8. The thin
    // highlight therefore stays well inside the 6.5 wide band.
    lift.translate(0, -1.6);
    lift.scale(0.985, 0.985);
    ctx.stroke(band.applying(lift), Color::rgb255(106, 106, 112), roundStroke(1));
    for (const QRectF slider : {QRectF(-44.5, -14, 7, 12), QRectF(37.5, -14, 7, 12)})
        ctx.fill(roundedRect(slider, 2), brushedMetal(slider));
    for (const double x : {-41.0, 41.0}) {
        const QRectF shell(x - 14, -11, 28, 38);
        ctx.fill(roundedRect(shell, 13), Color::rgb255(28, 28, 31));
        ctx.fill(roundedRect(shell, 13),
                 RadialGradient{Gradient{{Color::rgb255(85, 85, 92, 0.9), 0}, {Color::rgb255(42, 42, 46, 0.4), 0.6}, {Color::black().opacity(0.3), 1}},
                                GradientPoint(QPointF(shell.left() + 0.38 * shell.width(), shell.top() + 0.3 * shell.height())),
                                0, 0.8 * shell.width()});
        const QRectF cushion(x - 10.5, -7, 21, 30);
        // The deck's button colour goes down first and the shading over it is translucent, so the
        // cushion keeps the palette's tint.
        ctx.fill(roundedRect(cushion, 10), button);
        ctx.fill(roundedRect(cushion, 10),
                 LinearGradient{Gradient{{Color::white().opacity(0.38), 0}, {Color::white().opacity(0.05), 0.45}, {Color::black().opacity(0.28), 1}},
                                GradientPoint(cushion.topLeft()), GradientPoint(cushion.bottomRight())});
        ctx.stroke(roundedRect(cushion, 10), Color::black().opacity(0.25), 0.6);
    }
}

// ---- Coffee mug ------------------------------------------------------------------------------

Path RestingScenery::mugHandlePath()
{
    Path p;
    p.move({19, -6.5}).line({26, -6.5});
    for (int i = 0; i <= 60; ++i) {
        const QPointF point = onCircle({26, 0}, 6.5, i * 3 - 90);
        if (i == 0) p.move(point);
        else p.line(point);
    }
    p.line({19, 6.5});
    QTransform turn;
    turn.rotate(32);
    return p.applying(turn);
}

// Builds the mug from above as concentric circles, from the coaster up to the coffee. The gradient
// centres and radii are worked out from each circle's size, for example 34.4 is 0.8 × 43 for the
// cup, so resizing one means recomputing them.
void RestingScenery::drawCoffeeMug(GraphicsContext& ctx)
{
    const auto circle = [](double x, double y, double d) { return Path::ellipse({x, y, d, d}); };
    softLayer(ctx, 2, 0.4, 2, 3, [&](GraphicsContext& l) { l.fill(circle(-31, -31, 62), Color::black()); });
    ctx.fill(circle(-31, -31, 62),
             RadialGradient{Gradient{Color::rgb255(210, 167, 119), Color::rgb255(165, 122, 78)}, GradientPoint(QPointF(-6.2, -9.3)), 0, 46.5});
    ctx.stroke(circle(-29.6, -29.6, 59.2), Color::rgb255(122, 84, 52, 0.45), 1);
    ctx.stroke(circle(-31, -31, 62), Color::black().opacity(0.2), 0.6);
    const Path handle = mugHandlePath();
    softLayer(ctx, 2, 0.35, 2, 3, [&](GraphicsContext& l) { shadowStroke(l, handle, 5); });
    // Drawn before the cup, which hides the inner ends: they lie about 20.1 from the centre,
    // inside the cup's radius of 21.5.
    ctx.stroke(handle, LinearGradient{Gradient{Color::rgb255(244, 241, 235), Color::rgb255(201, 194, 182)}, GradientPoint(QPointF(12, 8)),
                                      GradientPoint(QPointF(24, 26))},
               roundStroke(4.4));
    softLayer(ctx, 3, 0.45, 2.5, 3.5, [&](GraphicsContext& l) { l.fill(circle(-21.5, -21.5, 43), Color::black()); });
    ctx.fill(circle(-21.5, -21.5, 43), RadialGradient{Gradient{{Color::white(), 0}, {Color::rgb255(237, 233, 226), 0.6}, {Color::rgb255(207, 201, 190), 1}},
                                                      GradientPoint(QPointF(-6.02, -8.6)), 0, 34.4});
    ctx.stroke(circle(-21.5, -21.5, 43), Color::black().opacity(0.18), 0.6);
    ctx.fill(circle(-17.2, -17.2, 34.4), RadialGradient{Gradient{{Color::rgb255(94, 61, 36), 0}, {Color::rgb255(58, 36, 20), 0.75}, {Color::rgb255(36, 21, 11), 1}},
                                                        GradientPoint(QPointF(-1.72, -2.752)), 0, 24.08});
    ctx.stroke(circle(-17.2, -17.2, 34.4), Color::black().opacity(0.35), 1.2);
    // The opacity of 1 leaves the fading to the colour's own alpha; the layer is used here only
    // for its blur.
    softLayer(ctx, 1, 1, 0, 0, [&](GraphicsContext& l) { l.stroke(circle(-15.6, -15.6, 31.2), Color::rgb255(184, 138, 94, 0.28), 1.6); });
    softLayer(ctx, 1, 0.28, 0, 0, [&](GraphicsContext& l) {
        l.translateBy(-6, -7);
        l.rotate(Angle::degrees(-35));
        l.fill(Path::ellipse({-5, -2.4, 10, 4.8}), Color::white());
    });
}
