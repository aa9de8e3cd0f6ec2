#include "Arm/ThemedTonearm.h"

#include "Deck/DeckEnvironment.h"
#include "EnvironmentValues.h"
#include "Shape.h"
#include "Surfaces/RestingMat.h"

#include <cmath>
#include <numbers>

using namespace views;

namespace {

Path roundedRect(const QRectF& r, double radius)
{
    return Path().addRoundedRect(r, radius, RoundedCornerStyle::continuous);
}

StrokeStyle outline(double width)
{
    StrokeStyle s;
    s.lineWidth = width;
    return s;
}

// A gradient over a shape's own bounding box in canvas points, top-left to bottom-right.
LinearGradient diagonalOver(const Path& shape, const QTransform& t, Gradient g)
{
    const QRectF box = shape.applying(t).boundingRect();
    return {std::move(g), GradientPoint(box.topLeft()), GradientPoint(box.bottomRight())};
}

}  // namespace

ThemedTonearm ThemedTonearm::reading(const Environment& env) const
{
    ThemedTonearm t = *this;
    t.options = env[deckOptions];
    t.movesTonearm = env[::movesTonearm];
    t.timelineDate = env[::timelineDate];
    t.reduceMotion = env[accessibilityReduceMotion];
    t.isSmall = env[isSmallWidget];
    return t;
}

const LinearGradient& railGradient()
{
    static const LinearGradient g{Gradient{{Color::rgb255(244, 244, 246), 0},
                                           {Color::rgb255(185, 187, 193), 0.5},
                                           {Color::rgb255(139, 141, 148), 1}},
                                  UnitPoint::leading(), UnitPoint::trailing()};
    return g;
}

void drawSoftShadow(GraphicsContext& ctx, const Path& path, double blur, double dx, double dy, double opacity)
{
    GraphicsContext copy = ctx;
    copy.drawLayer([&](GraphicsContext& layer) {
        layer.addFilter(GraphicsContext::Filter::blur(blur));
        layer.translateBy(dx, dy);
        layer.fill(path, Color::black().opacity(opacity));
    });
}

// --- Linear-tracking arm --------------------------------------------------------------------------

View ThemedTonearm::linearArm(double railLength, double carriageX) const
{
    const QPointF c = center;
    const Color armboard = arm.armboard;
    View rails = Canvas([c, railLength, armboard](GraphicsContext& ctx, QSizeF) {
        ctx.fill(roundedRect({c.x() + 4, c.y() - 15, railLength, 3}, 1.5), railGradient());
        GraphicsContext lower = ctx;
        lower.opacity = 0.85;
        lower.fill(roundedRect({c.x() + 4, c.y() - 9, railLength, 3}, 1.5), railGradient());
        const Path block = roundedRect({188, c.y() - 22, 10, 22}, 3);
        ctx.fill(block, armboard);
        ctx.stroke(block, Color::black().opacity(0.25), outline(0.5));
    });
    std::optional<Animation> animation;
    if (!reduceMotion) animation = tonearmAnimation();
    View carriage = linearCarriage().offset(carriageX, 0).animation(animation, carriageX);
    return ZStack(Alignment::topLeading(), {rails, carriage}).frame(356, 170, Alignment::topLeading());
}

View ThemedTonearm::linearCarriage() const
{
    const ThemedTonearm self = *this;
    return Canvas([self](GraphicsContext& ctx, QSizeF) {
        const double cy = self.center.y();
        GraphicsContext shadow = ctx;
        shadow.drawLayer([&](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(1.4));
            layer.fill(roundedRect({-6, cy - 2, 28, 4}, 2), Color::black().opacity(0.35));
        });
        const QRectF bodyRect(-2, cy - 19, 22, 14);
        const Path body = roundedRect(bodyRect, 3);
        ctx.fill(body, LinearGradient{gradientStops(self.arm.counterweight, {0, 0.45, 1}),
                                      GradientPoint(QPointF(bodyRect.left(), bodyRect.center().y())),
                                      GradientPoint(QPointF(bodyRect.right(), bodyRect.center().y()))});
        ctx.stroke(body, Color::black().opacity(0.3), outline(0.5));
        ctx.fill(roundedRect({-6, cy - 6, 26, 4}, 2), self.arm.tube);
        ctx.fill(roundedRect({-9, cy - 7.5, 8, 7}, 1.2), self.arm.headshell);
        ctx.fill(roundedRect({-8, cy - 1, 6, 3.5}, 0.8), self.arm.cartridge);
    });
}

// --- Arm lock -------------------------------------------------------------------------------------

bool ThemedTonearm::drawsStraightTube() const
{
    using Style = Theme::ArmStyle;
    return (arm.style == Style::straight && options.armShape == ArmShape::deck)
        || (options.armShape == ArmShape::straight && arm.style != Style::linear);
}

Path ThemedTonearm::fullTubePath(bool straight)
{
    Path p;
    p.move({170, 34});
    if (straight) {
        p.line({113, 129});
    } else {
        p.curve({144, 112}, {173, 68}, {164, 96});
        p.curve({113, 129}, {124, 128}, {118, 126});
    }
    return p;
}

QTransform ThemedTonearm::lockTransform(double angle) const
{
    const Path tube = fullTubePath(drawsStraightTube());
    QTransform turn;
    turn.translate(pivot.x(), pivot.y());
    turn.rotate(angle);
    turn.translate(-pivot.x(), -pivot.y());
    const auto pointAt = [&](double share) {
        const Path part = tube.trimmed(0, share);
        if (part.isEmpty()) return pivot;
        return turn.map(part.currentPoint());
    };
    const QPointF p1 = pointAt(0.62);
    const QPointF p2 = pointAt(0.64);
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
    const Path body = roundedRect({-7.5, -4, 15, 8}, 4);
    const Path jaws[] = {roundedRect({-6.2, -3, 3.6, 6}, 1.4), roundedRect({2.6, -3, 3.6, 6}, 1.4)};

    drawSoftShadow(ctx, body.applying(t), 1.4, 1.0, 1.6, 0.5);
    ctx.fill(body.applying(t), diagonalOver(body, t, metal));
    ctx.stroke(body.applying(t), Color::black().opacity(0.35), outline(0.5));
    ctx.fill(Path::rect({-2.6, -3.4, 5.2, 6.8}).applying(t), Color::black().opacity(0.35));
    for (const Path& jaw : jaws) {
        drawSoftShadow(ctx, jaw.applying(t), 0.6, 0.5, 0.8, 0.45);
        ctx.fill(jaw.applying(t), diagonalOver(jaw, t, metal));
        ctx.stroke(jaw.applying(t), Color::black().opacity(0.3), outline(0.4));
    }
}

void ThemedTonearm::lockLatchCanvas(GraphicsContext& ctx, Date now) const
{
    const QTransform t = lockTransform(armAngle(now));
    std::vector<Color> reversed(arm.pivot.rbegin(), arm.pivot.rend());
    const Path bar = roundedRect({-6.4, -1.5, 12.8, 3}, 1.5);
    const Path knob = Path::ellipse({-5.9, -1.1, 2.2, 2.2});

    drawSoftShadow(ctx, bar.applying(t), 0.8, 0.7, 1.1, 0.55);
    ctx.fill(bar.applying(t), diagonalOver(bar, t, Gradient::ofColors(arm.pivot)));
    ctx.stroke(bar.applying(t), Color::black().opacity(0.4), outline(0.4));
    StrokeStyle highlight = outline(0.5);
    highlight.lineCap = LineCap::round;
    ctx.stroke(Path().lines({{-4, -0.9}, {5.2, -0.9}}).applying(t), Color::white().opacity(0.5), highlight);
    ctx.fill(knob.applying(t), diagonalOver(knob, t, Gradient::ofColors(reversed)));
    ctx.stroke(knob.applying(t), Color::black().opacity(0.35), outline(0.3));
}
