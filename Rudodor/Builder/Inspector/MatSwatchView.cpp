/*
 * Draws the small pictures of mats and desks, in two separate ways. A mat is painted on a canvas:
 * the view's body hands its pad to a painter that lays down the ground colour and then either
 * stops or goes on to a texture pass clipped to the swatch. A desk is composed from gradient,
 * rectangle and dot views instead, and the result is empty for a desk that has no drawing here.
 * The texture pass takes its line and dot positions from the two stride helpers, which differ in
 * whether the end itself counts.
 */
#include "MatSwatchView.h"

#include <Canvas.h>
#include <Color.h>
#include <Path.h>
#include <Shape.h>
#include <ShapeStyle.h>

#include <cmath>

using namespace views;
using Pad = LiveWallpaper::Custom::Pad;
using Desk = LiveWallpaper::Custom::Desk;

namespace Inspector {

// Positions from start to end, the end included: 0 through 24 by 8 gives 0, 8, 16, 24. Both bounds
// must be finite, since only passing the end stops the loop.
std::vector<double> strideThrough(double from, double through, double by)
{
    std::vector<double> out;
    // Written as a negation so that a NaN step is turned away along with zero and negative ones;
    // none of them would ever reach the end.
    if (!(by > 0)) return out;
    // A step that lands on the end within rounding counts as landing on it.
    for (int i = 0;; ++i) {
        // Multiplied from the start each time rather than summed, so rounding errors do not pile
        // up over many steps.
        const double v = from + i * by;
        if (v > through + 1e-9) break;
        out.push_back(std::min(v, through));
    }
    return out;
}

// As strideThrough but without the end: 2 to 10 by 4 gives 2 and 6. A value that rounding leaves
// just short of the end is dropped too, and a start at or past the end gives an empty list.
std::vector<double> strideTo(double from, double to, double by)
{
    std::vector<double> out;
    if (!(by > 0)) return out;
    for (int i = 0;; ++i) {
        const double v = from + i * by;
        if (v >= to - 1e-9) break;
        out.push_back(v);
    }
    return out;
}

}  // namespace Inspector

namespace {

using Inspector::strideThrough;
using Inspector::strideTo;

Color rgb(double r, double g, double b, double a = 1) { return Color::rgb(r, g, b, a); }

StrokeStyle line(double width)
{
    StrokeStyle s = StrokeStyle::withWidth(width);
    // Butt caps end a stroke exactly at its endpoint, so the dashes in stitched do not grow into
    // the gaps between them.
    s.lineCap = LineCap::butt;
    return s;
}

// The ground is filled first because the dashed seam has to lie on top of it.
void stitched(GraphicsContext& ctx, QSizeF size, const Color& base, const Color& stitch)
{
    ctx.fill(Path::rect(QRectF(QPointF(), size)), base);
    const double width = 0.8;
    // Stroked inside the inset outline: the outline is pulled in by half the line's width.
    const QRectF outline = QRectF(QPointF(), size).adjusted(2.5, 2.5, -2.5, -2.5);
    // Half of 0.8 is 0.4, so the path runs 2.9 from the edge and the ink covers 2.5 to 3.3. The
    // corner radius shrinks by the same 0.4, to 5.6, which keeps the seam's outer edge at radius
    // 6.
    const double half = width / 2;
    Path path;
    path.addRoundedRect(outline.adjusted(half, half, -half, -half), std::max(0.0, 6 - half), RoundedCornerStyle::continuous);
    StrokeStyle s = line(width);
    s.lineJoin = LineJoin::miter;
    s.miterLimit = 10;
    s.dash = {2.5, 1.5};
    s.dashPhase = 0;
    ctx.stroke(path, stitch, s);
}

void gradient(GraphicsContext& ctx, QSizeF size, const std::vector<Color>& colors)
{
    const QRectF r(QPointF(), size);
    ctx.fill(Path::rect(r), LinearGradient{Gradient::ofColors(colors), UnitPoint::topLeading(), UnitPoint::bottomTrailing()});
}

void pattern(GraphicsContext& ctx, QSizeF size, Pad pad)
{
    const double w = size.width(), h = size.height();
    // Several textures deliberately run past the swatch, such as slanted lines that begin left of
    // it, and the clip trims them. drawMat calls this last, so nothing after it is affected.
    ctx.clip(Path::rect(QRectF(0, 0, w, h)));
    switch (pad) {
    case Pad::tweed:
        // Each line moves right by h while falling by h, hence 45 degrees. Starting at -h covers
        // the lower left: at 40 by 40 the first line runs from (-40, 0) to (0, 40).
        for (double x : strideThrough(-h, w + h, 6)) ctx.stroke(Path().lines({{x, 0}, {x + h, h}}), Color::white(0.4, 0.3), line(1.5));
        break;
    case Pad::boucle:
        if (h <= 2) break;
        // Dots are 2 wide and start every 4, leaving gaps of 2. At a width of 40 they start at 2,
        // 6 and so on up to 38, and the last one ends right at the edge.
        for (double y : strideTo(2, h, 4)) {
            for (double x : strideTo(2, w, 4)) ctx.fill(Path::ellipse(QRectF(x, y, 2, 2)), Color::white(1, 0.45));
        }
        break;
    case Pad::cane:
        // The end is included, so a width that is a multiple of 8 gets a line on both edges, each
        // half clipped away. The horizontal lines come second and cross over these.
        for (double x : strideThrough(0, w, 8)) ctx.stroke(Path().lines({{x, 0}, {x, h}}), rgb(0.82, 0.67, 0.46), line(2));
        for (double y : strideThrough(0, h, 8)) ctx.stroke(Path().lines({{0, y}, {w, y}}), rgb(0.78, 0.63, 0.42), line(2));
        break;
    case Pad::rubber:
        // Rings grow past half the width so that arcs fill the corners. At 40 by 40 the radii run
        // from 4 to 32, while a corner is about 28.3 from the centre.
        for (double r : strideThrough(4, 0.8 * w, 3.5)) ctx.stroke(Path::ellipse(QRectF(w / 2 - r, h / 2 - r, 2 * r, 2 * r)), Color::white(0.28), line(0.8));
        break;
    case Pad::whitemarble: {
        Path vein;
        vein.move({0.1 * w, 0}).curve({0.9 * w, h}, {0.6 * w, 0.3 * h}, {0.4 * w, 0.7 * h});
        ctx.stroke(vein, rgb(0.62, 0.64, 0.67, 0.45), line(1.8));
        break;
    }
    case Pad::washi: {
        Path fibres;
        fibres.move({0.2 * w, 0.15 * h}).line({0.45 * w, 0.3 * h});
        fibres.move({0.6 * w, 0.6 * h}).line({0.85 * w, 0.75 * h});
        ctx.stroke(fibres, rgb(0.80, 0.76, 0.70, 0.6), line(0.8));
        break;
    }
    case Pad::denim:
        for (double x : strideThrough(-h, w, 3.5)) ctx.stroke(Path().lines({{x, 0}, {x + h, h}}), rgb(0.24, 0.38, 0.58, 0.6), line(1));
        break;
    default: break;
    }
}

// Cases that return are finished pictures; cases that break have only laid their ground and still
// need pattern. A pad missing from this switch would reach pattern without a ground, so a new
// textured pad needs a case in both.
void drawMat(GraphicsContext& ctx, QSizeF size, Pad pad)
{
    const QRectF all(QPointF(), size);
    const Color stitch = rgb(0.93, 0.84, 0.71, 0.55);
    switch (pad) {
    case Pad::bare: return;
    case Pad::leather: return stitched(ctx, size, rgb(0.49, 0.27, 0.16), stitch);
    case Pad::felt: return ctx.fill(Path::rect(all), rgb(0.53, 0.50, 0.47));
    case Pad::cork: return ctx.fill(Path::rect(all), rgb(0.75, 0.56, 0.36));
    case Pad::baize: return stitched(ctx, size, rgb(0.17, 0.39, 0.28), stitch);
    case Pad::tray: return ctx.fill(Path::rect(all), rgb(0.87, 0.84, 0.77));
    case Pad::runner: return ctx.fill(Path::rect(all), rgb(0.77, 0.73, 0.66));
    case Pad::dyedfelt: return ctx.fill(Path::rect(all), rgb(0.59, 0.57, 0.55));
    case Pad::suede: return gradient(ctx, size, {rgb(0.78, 0.64, 0.49), rgb(0.71, 0.57, 0.43)});
    case Pad::blackleather: return stitched(ctx, size, rgb(0.11, 0.11, 0.11), Color::white(0.75, 0.40));
    case Pad::oxblood: return stitched(ctx, size, rgb(0.33, 0.11, 0.10), rgb(0.85, 0.70, 0.60, 0.45));
    case Pad::slate: return gradient(ctx, size, {rgb(0.22, 0.24, 0.26), rgb(0.18, 0.19, 0.21)});
    case Pad::velvet: return gradient(ctx, size, {rgb(0.08, 0.26, 0.16), rgb(0.18, 0.42, 0.28), rgb(0.06, 0.20, 0.12)});
    case Pad::tweed: ctx.fill(Path::rect(all), rgb(0.55, 0.55, 0.54)); break;
    case Pad::boucle: ctx.fill(Path::rect(all), rgb(0.90, 0.87, 0.82)); break;
    case Pad::cane: ctx.fill(Path::rect(all), rgb(0.12, 0.09, 0.07)); break;
    case Pad::rubber: ctx.fill(Path::rect(all), rgb(0.10, 0.10, 0.11)); break;
    case Pad::whitemarble: ctx.fill(Path::rect(all), rgb(0.94, 0.94, 0.93)); break;
    case Pad::washi: ctx.fill(Path::rect(all), rgb(0.94, 0.92, 0.88)); break;
    case Pad::denim: ctx.fill(Path::rect(all), rgb(0.16, 0.27, 0.43)); break;
    }
    pattern(ctx, size, pad);
}

View dot(double diameter, const Color& color, double x, double y) { return Circle().fill(color).frame(diameter, diameter).offset(x, y); }

// The index is passed on so that strips can differ by position. There is one gap fewer than there
// are strips, and a count of zero gives an empty row.
View strips(int count, double spacing, const std::function<View(int)>& strip)
{
    std::vector<View> out;
    for (int i = 0; i < count; ++i) out.push_back(strip(i));
    return HStack(spacing, out);
}

View linear(const std::vector<Color>& colors, UnitPoint from, UnitPoint to) { return View(LinearGradient{Gradient::ofColors(colors), from, to}); }

}  // namespace

View MatSwatchView::body() const
{
    // Copied to a local so the drawing closure holds the pad itself and does not depend on this
    // view still existing when it runs.
    const Pad p = pad;
    return Canvas([p](GraphicsContext& ctx, QSizeF size) { drawMat(ctx, size, p); });
}

namespace Inspector {

std::optional<View> deskDrawing(Desk desk)
{
    switch (desk) {
    case Desk::teak: return linear({rgb(0.77, 0.56, 0.32), rgb(0.46, 0.30, 0.15)}, UnitPoint::top(), UnitPoint::bottom());
    case Desk::butcherblock: {
        const auto block = [](double r, double g, double b) { return View(Rectangle().fill(rgb(r, g, b))); };
        // The rectangle at the back shows through the gaps of 4 between the blocks and forms the
        // joints.
        return ZStack({Rectangle().fill(rgb(0.89, 0.82, 0.71)),
                       VStack(4, {HStack(4, {block(0.84, 0.76, 0.64), block(0.91, 0.84, 0.73)}),
                                  HStack(4, {block(0.90, 0.83, 0.72), block(0.83, 0.74, 0.62)})})});
    }
    case Desk::bamboo:
        return strips(4, 2, [](int) { return linear({rgb(0.89, 0.80, 0.62), rgb(0.78, 0.67, 0.48)}, UnitPoint::top(), UnitPoint::bottom()); });
    // The radii are fixed lengths, not fractions: the first colour holds up to 2 from the centre
    // and the last from 24 outward, whatever the swatch's size.
    case Desk::burl: return View(RadialGradient{Gradient::ofColors({rgb(0.60, 0.40, 0.24), rgb(0.23, 0.13, 0.07)}), UnitPoint::center(), 2, 24});
    case Desk::birdseye:
        return ZStack({Rectangle().fill(rgb(0.95, 0.89, 0.80)), dot(4, rgb(0.72, 0.60, 0.46), -8, -6), dot(3, rgb(0.72, 0.60, 0.46), 7, 5)});
    case Desk::zebrawood:
        // Even positions are light and odd ones dark, so the eight strips begin light and end
        // dark.
        return strips(8, 3, [](int i) { return View(Rectangle().fill(i % 2 == 0 ? rgb(0.85, 0.74, 0.54) : rgb(0.19, 0.13, 0.09))); });
    case Desk::concrete: return linear({rgb(0.78, 0.77, 0.75), rgb(0.66, 0.65, 0.63)}, UnitPoint::topLeading(), UnitPoint::bottomTrailing());
    case Desk::terrazzo:
        return ZStack({Rectangle().fill(rgb(0.90, 0.87, 0.83)), dot(5, rgb(0.78, 0.60, 0.50), -6, 7), dot(6, rgb(0.59, 0.58, 0.56), 8, -5)});
    case Desk::linoleum: return View(Rectangle().fill(rgb(0.20, 0.32, 0.25)));
    case Desk::steel:
        return linear({rgb(0.65, 0.67, 0.70), rgb(0.88, 0.89, 0.92), rgb(0.65, 0.67, 0.70)}, UnitPoint::leading(), UnitPoint::trailing());
    case Desk::lacquer: return View(RadialGradient{Gradient::ofColors({rgb(0.22, 0.22, 0.24), rgb(0.05, 0.05, 0.06)}), UnitPoint::topTrailing(), 2, 28});
    case Desk::smokedglass:
        return View(RadialGradient{Gradient::ofColors({rgb(0.20, 0.22, 0.26), rgb(0.11, 0.12, 0.14)}), UnitPoint::topTrailing(), 2, 26});
    // Callers must handle the empty result and supply their own picture for these desks.
    default: return std::nullopt;
    }
}

}  // namespace Inspector
