// The drawn pieces of the themed arm besides tube and headshell: counterweights, pivots, the lift
// lever, and the bearing ring that the small arms of both kinds stand on.

#include "Arm/ThemedTonearm.h"

#include "Deck/DetailShading.h"
#include "Surfaces/RestingMat.h"

#include <algorithm>

using namespace views;

namespace {

StrokeStyle line(double width) { return StrokeStyle::withWidth(width); }

// Callers give diameters while the shared helper takes a radius, hence the halving.
Path circle(QPointF center, double diameter) { return deckshading::circle(center, diameter / 2); }

LinearGradient acrossFromLeading(const Gradient& g) { return {g, UnitPoint::leading(), UnitPoint::trailing()}; }

Gradient counterweightStops(const std::vector<Color>& colors) { return gradientStops(colors, {0, 0.45, 1}); }
Gradient pivotStops(const std::vector<Color>& colors) { return gradientStops(colors, {0, 0.6, 1}); }

// The frame is the whole design canvas, anchored at its top left, so the pieces can draw in design
// coordinates such as pivot without converting them.
View canvasOf(std::function<void(GraphicsContext&)> draw)
{
    return Canvas([draw = std::move(draw)](GraphicsContext& ctx, QSizeF) { draw(ctx); })
        .frame(DesignCanvas::size().width(), DesignCanvas::size().height(), Alignment::topLeading());
}

}  // namespace

View ThemedTonearm::counterweightPiece() const
{
    // Pivot and colours are copied because the canvas may run the closure after this arm value is
    // gone. Capturing this would leave it dangling.
    const QPointF p = pivot;
    const Theme::Arm a = arm;
    return canvasOf([p, a](GraphicsContext& ctx) {
        // The block spans 24 to 13 points above the pivot and the stem continues from 13 to 3, so
        // the two meet without a gap. The stem's last 7.5 points lie inside the pivot bearing,
        // whose radius is 10.5.
        const Path block = deckshading::roundedRect({p.x() - 6, p.y() - 24, 12, 11}, 2.5);
        ctx.fill(block, acrossFromLeading(counterweightStops(a.counterweight)));
        ctx.stroke(block, Color::black().opacity(0.25), line(0.5));
        ctx.fill(Path::rect({p.x() - 1.8, p.y() - 13, 3.6, 10}), a.tube);
        // The highlight is a quarter of the stem's width and sits left of its middle, from -1.35
        // to -0.45 within -1.8 to 1.8.
        ctx.fill(Path::rect({p.x() - 1.35, p.y() - 13, 0.9, 10}), Color::white().opacity(0.45));
    });
}

View ThemedTonearm::pivotPiece() const
{
    const QPointF p = pivot;
    const Theme::Arm a = arm;
    return canvasOf([p, a](GraphicsContext& ctx) {
        // The circles are painted from large to small, 28, 21 and 11 across, because each covers
        // the middle of the one before.
        ctx.fill(circle(p, 28), a.armboard);
        const Path bearing = circle(p, 21);
        // The gradient's centre is off to the upper left, so its radius must exceed the bearing's
        // 10.5. The farthest edge is about 15.04 away, and 15.75 still covers it.
        ctx.fill(bearing, RadialGradient{pivotStops(a.pivot), UnitPoint{0.38, 0.32}, 0, 15.75});
        ctx.stroke(bearing, Color::black().opacity(0.3), line(0.6));
        // The cap shades with the darker end of the metal.
        const std::vector<Color> capColors =
            a.pivot.size() <= 2 ? a.pivot : std::vector<Color>(a.pivot.end() - 2, a.pivot.end());
        // A metal of four colours gives the cap its last two. The size test above matters for
        // short lists, where end() - 2 would point before the beginning.
        ctx.fill(circle(p, 11), RadialGradient{Gradient::ofColors(capColors), UnitPoint{0.4, 0.35}, 0, 7.7});
        ctx.fill(circle({p.x() - 1.6, p.y() - 1.8}, 3.2), Color::white().opacity(0.55));
    });
}

void ThemedTonearm::liftLeverCanvas(GraphicsContext& ctx) const
{
    // The lever mirrors playback: playing puts the handle at the lower end of its slot.
    drawLiftLever(ctx, {pivot.x() + 7.5, pivot.y() + 66, 7, 14}, arm.pivot, state.isPlaying);
}

View ThemedTonearm::smallCounterweightPiece() const
{
    const QPointF p = pivot;
    const Theme::Arm a = arm;
    return canvasOf([p, a](GraphicsContext& ctx) {
        // The stub ends at the pivot and reaches 10 points up, while the weight covers 17 to 9.
        // The one point of overlap, with the weight painted last, hides the joint.
        const Path stub = Path::rect({p.x() - 1.6, p.y() - 10, 3.2, 10});
        ctx.fill(stub, a.tube);
        ctx.stroke(stub, Color::black().opacity(0.4), line(0.5));
        const Path weight = deckshading::roundedRect({p.x() - 5, p.y() - 17, 10, 8}, 2);
        ctx.fill(weight, acrossFromLeading(counterweightStops(a.counterweight)));
        ctx.stroke(weight, Color::black().opacity(0.5), line(0.5));
    });
}

View ThemedTonearm::smallPivotBlock() const
{
    const QPointF p = pivot;
    const std::vector<Color> metal = arm.pivot;
    return canvasOf([p, metal](GraphicsContext& ctx) {
        // The block is centred on the pivot. The lit outline below is inset by half a point on
        // each side, so it runs just inside the dark one.
        const Path block = deckshading::roundedRect({p.x() - 5.5, p.y() - 7, 11, 14}, 2);
        ctx.fill(block, LinearGradient{Gradient{Color::white(0.3), Color::white(0.1)}, UnitPoint::topLeading(),
                                       UnitPoint::bottomTrailing()});
        ctx.stroke(block, Color::black().opacity(0.6), line(0.6));
        // The outline's second half runs up the left side and over the top: the lit edges.
        ctx.stroke(deckshading::roundedRect({p.x() - 5, p.y() - 6.5, 10, 13}, 2).trimmed(0.5, 1), Color::white().opacity(0.3), line(0.6));
        const Path cap = circle(p, 6);
        ctx.fill(cap, RadialGradient{pivotStops(metal), UnitPoint{0.38, 0.32}, 0, 4.5});
        ctx.stroke(cap, Color::black().opacity(0.4), line(0.5));
    });
}

void drawLiftLever(GraphicsContext& ctx, const QRectF& rect, const std::vector<Color>& metal, bool isLowered)
{
    // For a rectangle 14 high the slot is 11.6 high, leaving 1.2 free at both ends.
    const QRectF slot(rect.center().x() - 0.8, rect.top() + 1.2, 1.6, rect.height() - 2.4);
    deckshading::drawRecess(deckshading::roundedRect(slot, std::min(slot.width(), slot.height()) / 2), false, ctx, 0.75);
    // The shading below reads metal[1], so a shorter list stops here and leaves an empty slot
    // without a handle.
    if (metal.size() < 2) return;

    // With the rectangle's top at 0 and a height of 14, the handle's middle is at 2.8 when raised
    // and 11.2 when lowered. Its half height of 1.35 keeps it 0.25 inside the slot's end.
    const double y = isLowered ? slot.bottom() - 1.6 : slot.top() + 1.6;
    const QRectF handleRect(rect.center().x() - 3.3, y - 1.35, 6.6, 2.7);
    const Path handle = deckshading::roundedRect(handleRect, 1.35);
    deckshading::drawShadowPair(ctx, handle, 1.1, 0.5);
    // The last stop takes the third colour if there is one, otherwise the second. Two colours give
    // index 1, and three or more give index 2.
    const Gradient shading{{metal[0].mix(Color::white(), 0.2), 0},
                           {metal[0], 0.3},
                           {metal[1], 0.62},
                           {metal[std::min<std::size_t>(metal.size(), 3) - 1], 1}};
    // Both points share the same x, so the shading runs straight down between the handle's edges.
    ctx.fill(handle, LinearGradient{shading, GradientPoint(QPointF(0, handleRect.top())),
                                    GradientPoint(QPointF(0, handleRect.bottom()))});
    StrokeStyle highlight = line(0.4);
    highlight.lineCap = LineCap::round;
    ctx.stroke(Path().lines({{handleRect.left() + 1.2, handleRect.top() + 0.6}, {handleRect.right() - 1.6, handleRect.top() + 0.6}}),
               Color::white().opacity(0.8), highlight);
    ctx.stroke(handle, Color::black().opacity(0.5), line(0.4));
}

View BearingRing::body() const
{
    const std::vector<Color> colors = metal;
    return Canvas([colors](GraphicsContext& ctx, QSizeF size) {
        const double s = size.width();
        // The ring's width follows the view: at 30 points the band is 3.6 wide and the opening
        // 22.8.
        const double w = 0.12 * s;
        const QRectF frame(0, 0, s, s);
        const Path disc = Path::ellipse(frame);
        // Blur and shift are set on a layer of a copied context, so the fills after it stay sharp
        // and in place.
        GraphicsContext shadow = ctx;
        shadow.drawLayer([&](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(1.2));
            layer.translateBy(0.6, 1.0);
            layer.fill(disc, Color::black().opacity(0.22));
        });
        ctx.fill(disc, RadialGradient{Gradient{Color::black().opacity(0.26), Color::black().opacity(0.12)},
                                      UnitPoint{0.6, 0.62}, 0, s / 2});
        const QRectF inner = frame.adjusted(w, w, -w, -w);
        Path band = disc;
        band.addEllipse(inner);
        // The band path holds both ellipses. Under the even-odd rule the inner one is enclosed
        // twice and stays unfilled, so the translucent shade painted before shows through the
        // opening.
        FillStyle evenOdd;
        evenOdd.eoFill = true;
        ctx.fill(band, LinearGradient{Gradient::ofColors(colors), UnitPoint::topLeading(), UnitPoint::bottomTrailing()},
                 evenOdd);
        ctx.stroke(Path::ellipse(inner), Color::black().opacity(0.4), line(0.6));
        // The inset of 0.3 is half the line's width, which keeps the highlight within the disc's
        // edge.
        ctx.stroke(Path::ellipse(frame.adjusted(0.3, 0.3, -0.3, -0.3)).trimmed(0.5, 0.8), Color::white().opacity(0.55),
                   line(0.6));
        ctx.stroke(disc, Color::black().opacity(0.3), line(0.4));
    });
}
