// The linear-tracking arm: a carriage that slides along two rails running right from near the
// record's centre, its cartridge on the horizontal line through the centre.

#include "Arm/ThemedTonearm.h"

#include "Deck/DetailShading.h"
#include "Surfaces/RestingMat.h"

using namespace views;

// Built on the first call and kept for the life of the program, so both rails can share the
// returned reference.
const LinearGradient& railGradient()
{
    static const LinearGradient g{Gradient{{Color::rgb255(244, 244, 246), 0},
                                           {Color::rgb255(185, 187, 193), 0.5},
                                           {Color::rgb255(139, 141, 148), 1}},
                                  UnitPoint::leading(), UnitPoint::trailing()};
    return g;
}

View ThemedTonearm::linearArm(double railLength, double carriageX) const
{
    const QPointF c = center;
    const Color armboard = arm.armboard;
    View rails = Canvas([c, railLength, armboard](GraphicsContext& ctx, QSizeF) {
        // Both rails start 4 points right of the centre and lie above it, from 15 to 12 and from 9
        // to 6.
        ctx.fill(deckshading::roundedRect({c.x() + 4, c.y() - 15, railLength, 3}, 1.5), railGradient());
        // The lower opacity is set on a copy, otherwise the armboard block would be faded too.
        GraphicsContext lower = ctx;
        lower.opacity = 0.85;
        lower.fill(deckshading::roundedRect({c.x() + 4, c.y() - 9, railLength, 3}, 1.5), railGradient());
        // The block's x is fixed and follows neither the centre nor the rail length. It spans both
        // rails in height and is painted over them.
        const Path block = deckshading::roundedRect({188, c.y() - 22, 10, 22}, 3);
        ctx.fill(block, armboard);
        ctx.stroke(block, Color::black().opacity(0.25), StrokeStyle::withWidth(0.5));
    });
    // The carriage is drawn around x = 0 and moved as a whole. Tying the animation to carriageX
    // makes its changes slide.
    const View carriage = linearCarriage().offset(carriageX, 0).animation(animation(), carriageX);
    return ZStack(Alignment::topLeading(), {rails, carriage}).frame(356, 170, Alignment::topLeading());
}

View ThemedTonearm::linearCarriage() const
{
    // Negative x values lie left of carriageX: at 100 the headshell covers 91 to 99 and the
    // cartridge 92 to 98.
    const double cy = center.y();
    const Theme::Arm a = arm;
    return Canvas([cy, a](GraphicsContext& ctx, QSizeF) {
        GraphicsContext shadow = ctx;
        shadow.drawLayer([&](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(1.4));
            layer.fill(deckshading::roundedRect({-6, cy - 2, 28, 4}, 2), Color::black().opacity(0.35));
        });
        const Path body = deckshading::roundedRect({-2, cy - 19, 22, 14}, 3);
        ctx.fill(body, LinearGradient{gradientStops(a.counterweight, {0, 0.45, 1}), UnitPoint::leading(), UnitPoint::trailing()});
        ctx.stroke(body, Color::black().opacity(0.3), StrokeStyle::withWidth(0.5));
        // The tube overlaps the body by one point, so no gap opens between them.
        ctx.fill(deckshading::roundedRect({-6, cy - 6, 26, 4}, 2), a.tube);
        ctx.fill(deckshading::roundedRect({-9, cy - 7.5, 8, 7}, 1.2), a.headshell);
        ctx.fill(deckshading::roundedRect({-8, cy - 1, 6, 3.5}, 0.8), a.cartridge);
    });
}
