/*
 * Builds the gradients, shadows, rims and small paths that deck hardware is painted from. Steps
 * that clip work on a copy of the context, so the caller's later drawing stays unclipped. Steps
 * that blur or shift change the layer they are handed and therefore need one of their own. A piece
 * is painted from the back forward, shadow or recess, then body, then bevel and glint, since the
 * last two are translucent and would vanish under the body.
 */
#include "DetailShading.h"

#include <algorithm>
#include <cmath>

#include "EnvironmentValues.h"

namespace deckshading {

using views::Gradient;
using views::LinearGradient;
using views::RadialGradient;

std::optional<Color> colorAt(const std::vector<Color>& colors, std::size_t i)
{
    // The test comes first because size() - 1 on an empty list would wrap round to a huge index.
    // With two colours, i = 5 gives index 1.
    if (colors.empty()) return std::nullopt;
    return colors[std::min(i, colors.size() - 1)];
}

std::vector<Color> padded(const std::vector<Color>& colors, std::size_t count)
{
    std::vector<Color> out = colors;
    // back() needs an element, so an empty list leaves before the loop. A list longer than `count`
    // is kept whole.
    if (out.empty()) return out;
    while (out.size() < count) out.push_back(out.back());
    return out;
}

bool isHighResolution(const GraphicsContext& context)
{
    return context.environment()[views::displayScale] > 1.5;
}

LightAxis lightAxis(const QRectF& rect)
{
    // l is half the rectangle's extent along the direction (0.5, 0.866), so the gradient starts
    // level with the top left corner and ends level with the bottom right one. A 10 by 10
    // rectangle gives l = 6.83.
    const double l = 0.25 * rect.width() + 0.433 * rect.height();
    const QPointF m = rect.center();
    return {{m.x() - 0.5 * l, m.y() - 0.866 * l}, {m.x() + 0.5 * l, m.y() + 0.866 * l}};
}

views::ShapeStyle slantShading(const std::vector<Color>& colors, const QRectF& rect)
{
    const LightAxis axis = lightAxis(rect);
    return LinearGradient{Gradient::ofColors(colors), axis.start, axis.end};
}

views::ShapeStyle slantShading(const std::vector<Gradient::Stop>& stops, const QRectF& rect)
{
    const LightAxis axis = lightAxis(rect);
    return LinearGradient{Gradient::ofStops(stops), axis.start, axis.end};
}

void drawDropShadow(GraphicsContext& layer, const Path& path, double size, double strength)
{
    // Blur and shift both grow with size: size 1 blurs by 0.85 and moves 0.3 right and 0.7 down.
    // The constant 0.35 keeps the edge soft at very small sizes.
    layer.addFilter(GraphicsContext::Filter::blur(0.5 * size + 0.35));
    layer.translateBy(0.3 * size, 0.7 * size);
    layer.fill(path, Color::black().opacity(0.7 * strength));
}

void drawContactShadow(GraphicsContext& layer, const Path& path, double strength)
{
    layer.addFilter(GraphicsContext::Filter::blur(0.3));
    layer.translateBy(0.08, 0.28);
    layer.fill(path, Color::black().opacity(0.65 * strength));
}

void drawShadowPair(GraphicsContext& context, const Path& path, double size, double strength)
{
    // The wide shadow goes down first and the tight one over it. Separate layers keep the blur and
    // shift of one from adding to the other.
    context.drawLayer([&](GraphicsContext& layer) { drawDropShadow(layer, path, size, strength); });
    context.drawLayer([&](GraphicsContext& layer) { drawContactShadow(layer, path, strength); });
}

void drawBevel(GraphicsContext& context, const Path& shape, double a, double b, double e, double width, bool eoClip)
{
    // The stroke is centred on the outline and the clip drops its outer half, so a width of 0.8
    // shows as a rim of 0.4. The light fades out by 0.55 along the axis, and the shade grows from
    // there to the end.
    GraphicsContext clipped = context;
    clipped.clip(shape, {.eoFill = eoClip});
    const Color white = Color::white();
    clipped.stroke(shape,
                   slantShading({{white.opacity(a), 0}, {white.opacity(b), 0.4}, {Color::clear(), 0.55},
                                 {Color::black().opacity(e), 1}},
                                shape.boundingRect()),
                   width);
}

void drawInnerShadow(GraphicsContext& layer, const QRectF& frame, const Path& path, double depth)
{
    // Filled even-odd, the frame and the shifted outline darken what lies outside that outline.
    // The clip set by drawRecess then leaves a soft sliver along the upper left edge. The frame
    // must reach well past the path, or its own blurred border would show inside.
    layer.addFilter(GraphicsContext::Filter::blur(0.4));
    Path band = Path::rect(frame);
    band.addPath(path.offsetBy(0.3, 0.65));
    layer.fill(band, Color::black().opacity(depth), {.eoFill = true});
}

void drawRecess(const Path& path, bool eoFill, GraphicsContext& context, double depth)
{
    const QRectF frame = path.boundingRect().adjusted(-4, -4, 4, 4);
    Path ring = Path::rect(frame);
    ring.addPath(path);
    {
        // Clipped to the outside of the path, the shifted copy shows as a thin crescent along the
        // lower edge. Unclipped, it would lighten the floor as well.
        GraphicsContext lip = context;
        lip.clip(ring, {.eoFill = true});
        lip.fill(path.offsetBy(0.12, 0.42), Color::white().opacity(0.3), {.eoFill = eoFill});
    }
    context.fill(path, Color::black().opacity(0.45 * depth), {.eoFill = eoFill});
    GraphicsContext inner = context;
    inner.clip(path, {.eoFill = eoFill});
    inner.drawLayer([&](GraphicsContext& layer) { drawInnerShadow(layer, frame, path, depth); });
}

void drawGlint(GraphicsContext& context, QPointF center, double radius, double opacity)
{
    if (radius <= 0) return;
    context.fill(circle(center, radius),
                 RadialGradient{Gradient{Color::white().opacity(opacity), Color::white().opacity(0)}, center, 0, radius});
}

void drawMachinedCap(const std::vector<Color>& colors, GraphicsContext& context, QPointF center, double radius)
{
    if (colors.size() < 2 || radius <= 0) return;
    const std::size_t n = colors.size();
    const Color mid = colors[1];
    const Color hi = mid.mix(colors[0], 0.8);
    // With two colours the index is min(2, 3) - 1 = 1, so mid is mixed with itself and the dark
    // bands equal mid. With more, the third colour is used.
    const Color lo = mid.mix(colors[std::min<std::size_t>(n, 3) - 1], 0.6);
    const Path disc = circle(center, radius);
    const QPointF lightCentre(center.x() - 0.35 * radius, center.y() - 0.45 * radius);
    if (!isHighResolution(context)) {
        context.fill(disc, RadialGradient{Gradient{hi, mid, lo}, lightCentre, 0, 1.7 * radius});
        return;
    }
    // The turn starts at -15 degrees and its nine colours lie 45 degrees apart, which puts the
    // bright bands opposite each other at 75 and 255 degrees. Having lo at both ends closes the
    // turn without a seam.
    const views::Angle start = views::Angle::fromRadians(-0.2617993877991494);
    context.fill(disc, views::AngularGradient::fullTurn(Gradient{lo, mid, hi, mid, lo, mid, hi, mid, lo}, center, start));
    context.fill(disc, RadialGradient{Gradient{Color::white().opacity(0.28), Color::white().opacity(0)}, lightCentre,
                                      0, 1.1 * radius});
    if (radius > 1.6) {
        Path rings;
        // Radius 2 gives rings at 0.4, 0.95 and 1.5; the next, 2.05, would pass the edge.
        for (double r = 0.2 * radius; r < radius - 0.3; r += 0.55) rings.addEllipse(square(center, r));
        if (!rings.isEmpty()) {
            GraphicsContext clipped = context;
            clipped.clip(disc);
            clipped.stroke(rings, lo.opacity(0.14), 0.22);
        }
    }
}

void drawRimLight(GraphicsContext& context, QPointF center, double radius, double opacity)
{
    // Moved in by 0.22, the 0.4 stroke runs from radius - 0.42 to radius - 0.02 and stays on the
    // disc without a clip.
    const double r = radius - 0.22;
    if (r <= 0) return;
    const Color white = Color::white();
    context.stroke(circle(center, r),
                   slantShading({{white.opacity(opacity), 0}, {white.opacity(0.35 * opacity), 0.5},
                                 {white.opacity(0.6 * opacity), 1}},
                                square(center, radius)),
                   0.4);
}

void drawDome(const std::vector<Color>& colors, GraphicsContext& context, QPointF center, double radius, double glint)
{
    if (colors.empty() || radius <= 0) return;
    const Path disc = circle(center, radius);
    context.fill(disc, RadialGradient{Gradient::ofColors(colors),
                                      QPointF(center.x() - 0.32 * radius, center.y() - 0.4 * radius), 0, 1.55 * radius});
    context.fill(disc, RadialGradient{Gradient{{Color::clear(), 0.72}, {Color::black().opacity(0.18), 1}}, center, 0,
                                      radius});
    // drawBevel hides half the stroke, hence the factor 2. Radius 2 shows a rim of 0.28, and above
    // a radius of about 3.2 it stays at 0.45.
    drawBevel(context, disc, 0.45, 0.09, 0.2, 2 * std::min(0.14 * radius, 0.45));
    // The glint's centre lies 0.54 radius out and its own radius is 0.42 of the disc's, 0.96
    // together, so it needs no clip.
    drawGlint(context, {center.x() - 0.34 * radius, center.y() - 0.42 * radius}, 0.42 * radius, glint);
}

void addTeeth(Path& path, int count, QPointF center, double radius, double depth, double halfAngle)
{
    const auto at = [&](double r, double degrees) {
        const double a = degrees * M_PI / 180;
        return QPointF(center.x() + r * std::cos(a), center.y() + r * std::sin(a));
    };
    for (int i = 0; i < count; ++i) {
        // With count 4 and halfAngle 5 the first tooth spans -5 to 5 degrees and the second 85 to
        // 95. A count of zero never reaches this division.
        const double a = i * 360.0 / count - halfAngle;
        const double b = i * 360.0 / count + halfAngle;
        path.move(at(radius - depth, a));
        path.line(at(radius, a));
        path.line(at(radius, b));
        path.line(at(radius - depth, b));
        path.closeSubpath();
    }
}

void drawTextGlow(GraphicsContext& layer, const views::Text& text, const Color& color, QPointF at,
                  views::UnitPoint anchor)
{
    layer.addFilter(GraphicsContext::Filter::blur(0.9));
    layer.draw(text.foregroundColor(color), at, anchor);
}

std::vector<double> hairlineOffsets(double extent)
{
    static constexpr double steps[] = {0.45, 0.6, 0.38, 0.7};
    std::vector<double> offsets;
    double o = 0.3;
    // The four steps repeat, so the spacing looks uneven yet is the same on every redraw. Extent 2
    // gives 0.3, 0.75, 1.35 and 1.73; an extent of 0.3 or less gives none.
    for (std::size_t i = 0; o < extent; ++i) {
        offsets.push_back(o);
        o += steps[i % 4];
    }
    return offsets;
}

void drawHairlines(GraphicsContext& context, const Path& shape, const QRectF& rect, HairlineDirection direction)
{
    const bool horizontal = direction == HairlineDirection::horizontal;
    const std::vector<double> offsets = hairlineOffsets(horizontal ? rect.height() : rect.width());
    if (offsets.empty()) return;
    Path lines;
    for (double o : offsets) {
        if (horizontal) {
            lines.move({rect.left(), rect.top() + o});
            lines.line({rect.right(), rect.top() + o});
        } else {
            lines.move({rect.left() + o, rect.top()});
            lines.line({rect.left() + o, rect.bottom()});
        }
    }
    GraphicsContext clipped = context;
    clipped.clip(shape);
    clipped.stroke(lines, Color::white().opacity(0.12), 0.2);
}

const std::vector<Color>& chromeColors()
{
    static const std::vector<Color> chrome{Color::rgb255(251, 251, 252), Color::rgb255(198, 200, 205),
                                           Color::rgb255(111, 114, 119)};
    return chrome;
}

QPointF onCircle(QPointF center, double radius, double degrees)
{
    const double a = degrees * M_PI / 180;
    return {center.x() + radius * std::cos(a), center.y() + radius * std::sin(a)};
}

views::StrokeStyle roundLine(double width)
{
    views::StrokeStyle style = views::StrokeStyle::withWidth(width);
    style.lineCap = views::LineCap::round;
    style.lineJoin = views::LineJoin::miter;
    style.miterLimit = 10;
    return style;
}

Path segment(QPointF a, QPointF b)
{
    Path p;
    p.move(a);
    p.line(b);
    return p;
}

double cornerAtMost(const QRectF& rect, double k)
{
    // The outer max covers a rectangle whose width or height has become negative. A 6 by 2
    // rectangle with k = 1.4 gives 1.
    return std::max(0.0, std::min({k, rect.width() / 2, rect.height() / 2}));
}

Path roundedRect(const QRectF& rect, double cornerRadius)
{
    return Path().addRoundedRect(rect, std::max(cornerRadius, 0.0), views::RoundedCornerStyle::continuous);
}

Path annulus(QPointF center, double outer, double inner)
{
    Path p = circle(center, outer);
    p.addEllipse(square(center, inner));
    return p;
}

}  // namespace deckshading
