/*
 * Paints the round fittings of the deck, from the back layer to the front, and adds light to some
 * of them while the deck plays. The playing state is handed in on each call that needs it, and
 * nothing is kept between calls. Angles are in degrees and grow clockwise from the right, so 90
 * points straight down. The strobe ring and the belt are laid out around the record's centre, the
 * other fittings around their own. The geometry of the strobe marks and of the belt's straight
 * runs is worked out in separate functions, which the drawing functions call.
 */
#include "Deck/DetailRound.h"

#include "Deck/DesignCanvas.h"
#include "Deck/DetailLights.h"

#include <algorithm>
#include <cmath>

namespace deckhardware {

using namespace deckshading;
using views::Angle;
using views::Gradient;
using views::RadialGradient;

// The knob's own cap is not painted here; its radius serves only to size the knurl. Skirt and
// ticks are independent, so either can be absent.
void drawKnobSkirtAndTicks(GraphicsContext& context, const ThemeDetail::Knob& knob, bool isPlaying)
{
    const QPointF c = knob.center;
    const double k = knob.skirtRadius;
    if (k > 0 && !knob.skirt.empty()) {
        const Path skirt = circle(c, k);
        drawShadowPair(context, skirt, 0.5, 0.32);
        context.fill(skirt, slantShading(knob.skirt, square(c, k)));
        if (isHighResolution(context)) {
            // Knurl shadows on the skirt's outer band.
            Path knurl;
            // The size follows the band left visible around the knob: a skirt of 10 around a knob
            // of 6 gives 0.55 * 4 = 2.2.
            addTeeth(knurl, 30, c, k, 0.55 * (k - knob.radius), 3);
            context.fill(knurl, knob.skirt.back().opacity(0.3));
        }
        drawBevel(context, skirt, 0.6, 0.12, 0.22, 0.9);
        context.stroke(skirt, Color::black().opacity(0.22), 0.4);
    }
    if (!knob.tickColors.empty()) {
        const Color plain = knob.tickColors.front();
        const Color lit = *colorAt(knob.tickColors, 1);
        for (std::size_t i = 0; i < knob.ticks.size(); ++i) {
            const QPointF p = onCircle(c, knob.tickRadius, knob.ticks[i]);
            // Only the first tick lights up. Its glow fades to the same colour at zero opacity,
            // which keeps the hue steady out to the edge.
            if (i == 0 && isPlaying) {
                context.fill(circle(p, 1.9), RadialGradient{Gradient{lit.opacity(0.5), lit.opacity(0)}, p, 0.3, 1.9});
                context.fill(circle(p, 0.55), lit);
            } else {
                context.fill(circle(p, 0.55), plain);
            }
        }
    }
}

void drawScrew(GraphicsContext& context, QPointF c, double angle)
{
    drawRecess(circle(c, 1.55), false, context, 0.3);
    const Path head = circle(c, 1.3);
    drawShadowPair(context, head, 0.25, 0.3);
    drawMachinedCap(chromeColors(), context, c, 1.3);
    drawBevel(context, head, 0.6, 0.12, 0.35, 0.7);
    // The slot's ends lie opposite each other, so an angle and that angle plus 180 draw the same
    // slot.
    const QPointF e1 = onCircle(c, 1.05, angle);
    const QPointF e2 = onCircle(c, 1.05, angle + 180);
    const QPointF lip(0.12, 0.32);
    // The pale copy goes first, and the dark slot then covers all but a sliver along its lower
    // edge, which reads as the lit lip of the cut.
    context.stroke(segment(e1 + lip, e2 + lip), Color::white().opacity(0.28), roundLine(0.32));
    context.stroke(segment(e1, e2), Color::rgb255(62, 64, 69), roundLine(0.4));
    context.stroke(head, Color::black().opacity(0.35), 0.3);
}

void drawJack(GraphicsContext& context, QPointF c, double r)
{
    if (r <= 0) return;
    const Path body = circle(c, r);
    drawShadowPair(context, body, 0.3, 0.3);
    drawMachinedCap(chromeColors(), context, c, r);
    drawBevel(context, body, 0.7, 0.14, 0.35, 0.8);
    context.stroke(body, Color::black().opacity(0.35), 0.4);
    // The dark centre is shifted to the lower right, so the upper left wall of the hole turns grey
    // sooner.
    context.fill(circle(c, 0.48 * r), RadialGradient{Gradient{Color::rgb255(5, 5, 6), Color::rgb255(42, 43, 46)},
                                                     QPointF(c.x() + 0.1 * r, c.y() + 0.12 * r), 0, 0.5 * r});
    // The lower rim of the hole, from 20 to 160 degrees through straight down.
    Path lip;
    // Moving to the arc's first point keeps a stray joining line out of the path.
    lip.move(onCircle(c, 0.48 * r, 20));
    lip.arc(c, 0.48 * r, Angle::degrees(20), Angle::degrees(160), false);
    context.stroke(lip, Color::white().opacity(0.45), 0.35);
}

// The recess stays at the button's centre while a pressed body moves down by 0.2 and casts a
// shorter shadow. Nothing is drawn without colours or with a radius of zero or less.
void drawRoundButton(GraphicsContext& context, const ThemeDetail::RoundButton& button, bool isPlaying)
{
    const QPointF c = button.center;
    const double r = button.radius;
    if (button.colors.empty() || r <= 0) return;
    drawRecess(circle(c, r + 0.55), false, context, 0.45);
    QPointF b = c;
    double d = 0.5;
    if (button.isDown) {
        b = {c.x(), c.y() + 0.2};
        d = 0.15;
        if (isPlaying) {
            const Color glow = *colorAt(button.colors, 1);
            // Painted before the body, which covers the middle and leaves a halo. For a radius of
            // 2 the light fades from 1.8 out to 4.8.
            context.fill(circle(c, 2.4 * r),
                         RadialGradient{Gradient{glow.opacity(0.32), glow.opacity(0)}, c, 0.9 * r, 2.4 * r});
        }
    }
    const Path body = circle(b, r);
    drawShadowPair(context, body, d, 0.4);
    drawDome(button.colors, context, b, r, 0.65);
    context.stroke(body, button.colors.back().mix(Color::black(), 0.3).opacity(0.6), 0.4);
}

void drawLamp(GraphicsContext& context, const ThemeDetail::Lamp& lamp, bool isPlaying)
{
    const QPointF c = lamp.center;
    const double r = lamp.radius;
    const Color& light = lamp.light;
    if (isPlaying) {
        // The pool is an ellipse about 19 by 10.5 points whose long axis follows the aim.
        GraphicsContext pool = context;
        // The pool's centre lies 5.5 from the lamp along its aim, so an aim of 90 puts it straight
        // below.
        const QPointF at = onCircle(c, 5.5, lamp.aim);
        pool.translateBy(at.x(), at.y());
        pool.rotate(Angle::degrees(lamp.aim));
        // The squeeze must follow the rotation so that it acts across the aim: 9.5 stays the half
        // length, and the half width becomes about 5.26. The transforms sit on a copy and do not
        // reach the housing.
        pool.scaleBy(1, 0.5538461538461539);
        pool.fill(circle({0, 0}, 9.5), RadialGradient{Gradient{light.opacity(0.22), light.opacity(0)}, QPointF(0, 0), 3.5, 9.5});
    }
    const Path housing = circle(c, r + 0.8);
    drawShadowPair(context, housing, 0.6, 0.35);
    drawMachinedCap(padded(lamp.colors, 2), context, c, r + 0.8);
    drawBevel(context, housing, 0.6, 0.12, 0.3, 0.8);
    context.stroke(housing, Color::black().opacity(0.35), 0.4);
    // The housing is 0.8 wider than the lens, so it is drawn even when there is no lens to fill.
    if (r <= 0) return;
    context.fill(circle(c, r + 0.15), Color::black().opacity(0.45));
    // Lit, the lens runs from near white through the lamp's colour to a darker rim. Idle, it keeps
    // a dulled version of the same colour.
    const Gradient lens = isPlaying ? Gradient{Color::rgb255(255, 251, 233), light, light.mix(Color::black(), 0.35)}
                                    : Gradient{light.mix(Color::white(), 0.2).mix(Color::black(), 0.25),
                                               light.mix(Color::black(), 0.5)};
    context.fill(circle(c, r), RadialGradient{lens, QPointF(c.x() - 0.1 * r, c.y() - 0.15 * r), 0, r});
    if (isPlaying) {
        context.stroke(circle(c, 0.45 * r), Color::white().opacity(0.22), 0.3);
        context.stroke(circle(c, 0.75 * r), Color::white().opacity(0.22), 0.3);
    }
    drawGlint(context, {c.x() - 0.35 * r, c.y() - 0.4 * r}, 0.38 * r, 0.8);
}

// The marks are radial dashes, 3 * dot long and centred on the radius: radius 50 and dot 0.4 give
// dashes from 49.4 to 50.6. A count of zero or less skips the loop, and with it the division, and
// returns an empty path.
Path strobeMarks(int count, QPointF center, double radius, double dot)
{
    Path marks;
    for (int i = 0; i < count; ++i) {
        const double theta = i * 360.0 / count;
        marks.move(onCircle(center, radius - 1.5 * dot, theta));
        marks.line(onCircle(center, radius + 1.5 * dot, theta));
    }
    return marks;
}

void drawStrobeGlow(GraphicsContext& layer, const Path& marks, const Color& color, double opacity, double dot)
{
    // The blur stays on the layer that was passed in and would soften later drawing there too, so
    // the caller supplies a layer just for the glow.
    layer.addFilter(GraphicsContext::Filter::blur(1));
    layer.stroke(marks, color.opacity(0.7 * opacity), 2.6 * dot);
}

void drawStrobe(GraphicsContext& context, const ThemeDetail::Strobe& strobe, bool isPlaying)
{
    const Path marks = strobeMarks(strobe.count, DesignCanvas::recordCenter(), strobe.radius, strobe.dot);
    if (marks.isEmpty()) return;
    if (strobe.glows && isPlaying) {
        context.drawLayer([&](GraphicsContext& layer) {
            drawStrobeGlow(layer, marks, strobe.color, strobe.opacity, strobe.dot);
        });
    }
    // The sharp marks go over the glow, whose strokes are about twice as wide.
    context.stroke(marks, strobe.color.opacity(strobe.opacity), 1.25 * strobe.dot);
}

// Finds the two outer tangents of the loop and the pulley. A tangent is square to both radii, so
// it touches both circles at the same angle, phi to either side of the line between the centres,
// where cos(phi) = (r - q) / d. With r 60, q 10 and d 100 that is 0.5, so phi is 60 degrees.
std::vector<BeltRun> beltRuns(const ThemeDetail::Belt& belt)
{
    const QPointF o = DesignCanvas::recordCenter();
    const QPointF p = belt.pulley;
    const double r = belt.radius;
    const double q = belt.pulleyRadius;
    const double d = std::hypot(p.x() - o.x(), p.y() - o.y());
    // A pulley on the centre, or one the loop swallows, has no outer tangents to run along.
    if (!(d > 0) || std::abs((r - q) / d) > 1) return {};
    const double theta = std::atan2(p.y() - o.y(), p.x() - o.x());
    const double phi = std::acos((r - q) / d);
    std::vector<BeltRun> runs;
    for (const double a : {theta + phi, theta - phi}) {
        const double degrees = a * 180 / M_PI;
        runs.push_back({onCircle(o, r, degrees), onCircle(p, q, degrees)});
    }
    return runs;
}

void drawBelt(GraphicsContext& context, const ThemeDetail::Belt& belt)
{
    const QPointF o = DesignCanvas::recordCenter();
    const QPointF p = belt.pulley;
    const double q = belt.pulleyRadius;
    const double w = belt.width;
    Path path = circle(o, belt.radius);
    // If there are no runs, the two circles are still drawn. Keeping everything in one path lets
    // the translucent shadow be stroked once, without darker patches where the parts meet.
    for (const BeltRun& run : beltRuns(belt)) path.addPath(segment(run.onLoop, run.onPulley));
    path.addPath(circle(p, q + 0.2));

    drawRecess(circle(p, q + 0.9), false, context, 0.35);
    context.stroke(path.offsetBy(0.15, 0.35), Color::black().opacity(0.25), w);
    context.stroke(path, belt.color, w);
    // The highlight is moved up by a quarter of the belt's width and is about a third as wide, so
    // it lies on the upper part of the belt.
    context.stroke(path.offsetBy(-0.1, -0.25 * w), Color::white().opacity(0.1), 0.35 * w);
    drawMachinedCap(chromeColors(), context, p, q - 0.25);
    drawRimLight(context, p, q - 0.25, 0.6);
    context.fill(circle(p, 0.6), Color::rgb255(42, 43, 46));
    context.fill(circle({p.x() - 0.15, p.y() - 0.2}, 0.22), Color::white().opacity(0.4));
}

void drawQuad(GraphicsContext& context, const ThemeDetail::Quad& quad, bool isPlaying)
{
    const QPointF c = quad.center;
    const QRectF rect(c.x() - 5.6, c.y() - 4.4, 11.2, 8.8);
    const Path plate = roundedRect(rect, 2.2);
    drawShadowPair(context, plate, 0.4, 0.3);
    // Without colours the plate keeps its shadow, bevel and edge.
    if (!quad.colors.empty()) context.fill(plate, slantShading(quad.colors, rect));
    drawBevel(context, plate, 0.7, 0.14, 0.25, 0.8);
    context.stroke(plate, quad.edge, 0.4);
    // The four lights sit 2.5 to the side of the centre and 2 above or below it, and all follow
    // the same playing state.
    for (const QPointF at : {QPointF(c.x() - 2.5, c.y() - 2), QPointF(c.x() + 2.5, c.y() - 2), QPointF(c.x() - 2.5, c.y() + 2),
                             QPointF(c.x() + 2.5, c.y() + 2)})
        drawLED(context, at, 0.95, quad.color, isPlaying, true);
}

}  // namespace deckhardware
