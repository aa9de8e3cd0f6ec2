// The lock a resting scene puts over a parked pivoting arm: a clamp on the deck under the tube and
// a latch bar across it, both at 62 % of the tube's length and in the pivot's metal.

#include "Arm/ThemedTonearm.h"

#include "Deck/DetailShading.h"

#include <cmath>
#include <numbers>

using namespace views;

namespace {

// A gradient over a shape's own bounding box in canvas points, top-left to bottom-right.
LinearGradient diagonalOver(const Path& shape, Gradient g)
{
    // Callers pass shapes that are already turned, so the box is upright in the canvas and the
    // light keeps its direction while the arm's angle changes.
    const QRectF box = shape.boundingRect();
    return {std::move(g), GradientPoint(box.topLeft()), GradientPoint(box.bottomRight())};
}

}  // namespace

void drawSoftShadow(GraphicsContext& ctx, const Path& path, double blur, double dx, double dy, double opacity)
{
    // The filter and the shift belong to a layer of the copy, so the caller can paint the same
    // path sharp and unshifted right afterwards.
    GraphicsContext copy = ctx;
    copy.drawLayer([&](GraphicsContext& layer) {
        layer.addFilter(GraphicsContext::Filter::blur(blur));
        layer.translateBy(dx, dy);
        layer.fill(path, Color::black().opacity(opacity));
    });
}

// Builds a local frame for the lock's parts: the origin lies on the tube, x runs across it and y
// along it. Clamp and latch both use it, so they line up when given the same time.
QTransform ThemedTonearm::lockTransform(double angle) const
{
    const Path tube = fullTubePath(drawsStraightTube());
    QTransform turn;
    // QTransform applies the last call first: the pivot moves to the origin, the turn happens
    // there, and the pivot moves back.
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(angle);
    turn.translate(-pivot.x(), -pivot.y());
    const auto pointAt = [&](double share) {
        const Path part = tube.trimmed(0, share);
        // An empty path gives the pivot for both shares. The angle then comes from atan2(0, 0),
        // which is 0, so the transform stays finite.
        if (part.isEmpty()) return pivot;
        return turn.map(part.currentPoint());
    };
    const QPointF p1 = pointAt(0.62);
    const QPointF p2 = pointAt(0.64);
    // The short step from 62 to 64 % gives the tube's direction. For a tube pointing straight down
    // atan2 gives 90 degrees, and the quarter turn taken off leaves the parts unrotated.
    const double phi = std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) - std::numbers::pi / 2;
    QTransform t;
    t.translate(p1.x(), p1.y());
    t.rotateRadians(phi);
    return t;
}

void ThemedTonearm::lockClampCanvas(GraphicsContext& ctx, Date now) const
{
    const QTransform t = lockTransform(armAngle(now));
    const Gradient metal = Gradient::ofColors(arm.pivot);
    const Path body = deckshading::roundedRect({-7.5, -4, 15, 8}, 4).applying(t);
    // The jaws mirror each other and leave -2.6 to 2.6 free, exactly the strip darkened below.
    const Path jaws[] = {deckshading::roundedRect({-6.2, -3, 3.6, 6}, 1.4).applying(t), deckshading::roundedRect({2.6, -3, 3.6, 6}, 1.4).applying(t)};

    drawSoftShadow(ctx, body, 1.4, 1.0, 1.6, 0.5);
    ctx.fill(body, diagonalOver(body, metal));
    ctx.stroke(body, Color::black().opacity(0.35), StrokeStyle::withWidth(0.5));
    ctx.fill(Path::rect({-2.6, -3.4, 5.2, 6.8}).applying(t), Color::black().opacity(0.35));
    for (const Path& jaw : jaws) {
        drawSoftShadow(ctx, jaw, 0.6, 0.5, 0.8, 0.45);
        ctx.fill(jaw, diagonalOver(jaw, metal));
        ctx.stroke(jaw, Color::black().opacity(0.3), StrokeStyle::withWidth(0.4));
    }
}

void ThemedTonearm::lockLatchCanvas(GraphicsContext& ctx, Date now) const
{
    const QTransform t = lockTransform(armAngle(now));
    // The knob uses the metal back to front, so it stands out from the bar it lies on.
    const std::vector<Color> reversed(arm.pivot.rbegin(), arm.pivot.rend());
    const Path bar = deckshading::roundedRect({-6.4, -1.5, 12.8, 3}, 1.5).applying(t);
    const Path knob = Path::ellipse({-5.9, -1.1, 2.2, 2.2}).applying(t);

    drawSoftShadow(ctx, bar, 0.8, 0.7, 1.1, 0.55);
    ctx.fill(bar, diagonalOver(bar, Gradient::ofColors(arm.pivot)));
    ctx.stroke(bar, Color::black().opacity(0.4), StrokeStyle::withWidth(0.4));
    StrokeStyle highlight = StrokeStyle::withWidth(0.5);
    highlight.lineCap = LineCap::round;
    ctx.stroke(Path().lines({{-4, -0.9}, {5.2, -0.9}}).applying(t), Color::white().opacity(0.5), highlight);
    ctx.fill(knob, diagonalOver(knob, Gradient::ofColors(reversed)));
    ctx.stroke(knob, Color::black().opacity(0.35), StrokeStyle::withWidth(0.3));
}
