/*
 * Draws four pieces of hardware, each built from back to front: a shadow, shaded fills, a bevel or
 * cap, and a thin outline that tidies the edge. The routines share no state; each works from its
 * arguments and the context, except that the clamp takes its centre from the design canvas. The
 * power button and the slide also ask whether the display is dense, and then add fine work or
 * change their proportions. Since later strokes cover earlier ones, the order of the calls is part
 * of the picture.
 */
#include "DetailCueClampPower.h"

#include "Deck/DesignCanvas.h"
#include "Deck/DetailStrips.h"

#include <algorithm>
#include <cmath>

namespace deckhardware {

using namespace deckshading;

using views::Angle;
using views::Gradient;
using views::LinearGradient;
using views::RadialGradient;
using views::StrokeStyle;
using views::UnitPoint;

namespace {

// The weights add up to 1, so the result runs from 0 for black to 1 for white. Pure green, at
// 0.7152, counts as light; pure red, at 0.2126, does not.
bool isLight(const Color& c)
{
    const views::ResolvedColor r = c.resolve();
    return 0.2126 * r.red + 0.7152 * r.green + 0.0722 * r.blue > 0.5;
}

}  // namespace

void drawCue(GraphicsContext& context, QPointF base, double length, const std::vector<Color>& tip)
{
    const double x = base.x();
    const double y = base.y();
    const double l = length;
    const std::vector<Color>& chrome = chromeColors();

    Path stem;
    // The stem tapers from 1.7 points wide at the pivot to 1.1 at its end.
    stem.lines({{x - 0.85, y}, {x - 0.55, y + l}, {x + 0.55, y + l}, {x + 0.85, y}});
    stem.closeSubpath();
    // The block is centred on the end of the stem, so the cue reaches 1.6 points past its length:
    // a length of 30 puts the block between 28.4 and 31.6 below the base.
    const QRectF blockRect(x - 1.8, y + l - 1.6, 3.6, 3.2);
    const Path block = roundedRect(blockRect, 1.1);

    // Stem and block are joined into one path for the shadow; two separate shadows would add up
    // where the parts overlap.
    Path both = stem;
    both.addPath(block);
    drawShadowPair(context, both, 1.3, 0.4);

    context.fill(stem, LinearGradient{Gradient::ofColors(chrome), QPointF(x - 0.85, y), QPointF(x + 0.85, y)});
    context.stroke(segment({x - 0.35, y + 1}, {x - 0.25, y + l - 1.4}), Color::white().opacity(0.8), roundLine(0.3));

    // A tip of one colour is an even fill; a cue with no tip colours keeps its lever bare.
    if (!tip.empty()) context.fill(block, slantShading(padded(tip, 2), blockRect));
    // The bevel and outline are drawn whether or not the tip has colours, so a bare lever still
    // shows the edge of its block.
    drawBevel(context, block, 0.65, 0.13, 0.3, 0.8);
    context.stroke(block, Color::black().opacity(0.45), 0.4);

    // The pivot comes after the stem because its disc has to hide the stem's flat upper end.
    const QPointF pivot(x, y);
    const Path p = circle(pivot, 2.3);
    drawShadowPair(context, p, 0.6, 0.4);
    drawMachinedCap(chrome, context, pivot, 2.3);
    drawRimLight(context, pivot, 2.3, 0.7);
    context.stroke(p, Color::black().opacity(0.4), 0.4);

    context.fill(circle(pivot, 0.8), RadialGradient{Gradient{chrome[2], Color::rgb255(58, 60, 64)}, pivot, 0, 0.8});
    context.fill(circle({x - 0.2, y - 0.25}, 0.3), Color::white().opacity(0.5));
}

void drawClamp(GraphicsContext& context, double radius, const std::vector<Color>& colors, int knurl)
{
    if (colors.empty()) return;
    // With the empty list already turned away, padding to three entries makes the indices 0 to 2
    // valid below.
    const std::vector<Color> c = padded(colors, 3);
    const QPointF r0 = DesignCanvas::recordCenter();
    const double r = radius;
    const Path body = circle(r0, r);

    drawShadowPair(context, body, 0.28 * r, 0.55);
    context.fill(body, slantShading({c[1], c[2]}, square(r0, r)));
    double g = 0.86;
    if (knurl >= 1) {
        Path teeth;
        // The last argument is a quarter of the angle from one ridge to the next: 30 ridges stand
        // 12 degrees apart and give 3. The test for at least one ridge also keeps this division
        // away from zero.
        addTeeth(teeth, knurl, r0, r, 0.16 * r, 90.0 / knurl);
        context.fill(teeth, c[2].mix(Color::black(), 0.3).opacity(0.55));
        // A ridged clamp gets a smaller cap, 0.8 of the radius instead of 0.86, which leaves more
        // of the ridged rim in view.
        g = 0.8;
    }
    drawBevel(context, body, 0.6, 0.12, 0.35, 0.8);

    const double q = g * r;
    // This dark ring lies just outside the cap and is stroked before it, so the cap's edge covers
    // the ring's inner side.
    context.stroke(circle(r0, q + 0.2), Color::black().opacity(0.25), 0.45);
    drawMachinedCap(c, context, r0, q);
    drawRimLight(context, r0, q, 0.85);

    // The boss repeats the sequence of shadow, shading and outline on top of the finished cap, at
    // 0.3 of the clamp's radius.
    const double w = 0.3 * r;
    const Path boss = circle(r0, w);
    drawShadowPair(context, boss, 0.4, 0.35);
    drawDome(c, context, r0, w, 0.8);
    context.stroke(boss, c[2].opacity(0.6), 0.4);

    context.stroke(body, Color::black().opacity(0.45), 0.4);
}

double powerRingWidth(bool highResolution) { return highResolution ? 1.15 : 1.55; }

void drawPower(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
               const Color& edge, const Color& ring, bool isLit)
{
    const QPointF c = center;
    const double r = radius;
    const bool high = isHighResolution(context);
    // The ring runs from 0.1 outside the button to the ring width. A button of radius 5 has its
    // ring between 5.1 and 6.15 on a dense display, and between 5.1 and 6.55 otherwise.
    const double r1 = r + powerRingWidth(high);
    const double r2 = r + 0.1;
    const Path ringPath = annulus(c, r1, r2);

    if (isLit) {
        // The halo lies under the recess and the ring. Its gradient starts 0.4 inside the ring's
        // outer edge, so the glow is already fading where it comes into view.
        context.fill(circle(c, r1 + 2.6),
                     RadialGradient{Gradient{ring.opacity(0.3), ring.opacity(0)}, c, r1 - 0.4, r1 + 2.6});
        drawRecess(circle(c, r1 + 0.3), false, context, 0.5);
        // On a dense display the middle of the band is whitened, which makes it look like a round
        // tube. Elsewhere all three stops are the same colour and the ring is flat.
        const Color middle = high ? ring.mix(Color::white(), 0.45) : ring;
        context.fill(ringPath, RadialGradient{Gradient{{ring, 0}, {middle, 0.5}, {ring, 1}}, c, r2, r1},
                     {.eoFill = true});
    } else {
        drawRecess(circle(c, r1 + 0.3), false, context, 0.5);
        context.fill(ringPath,
                     RadialGradient{Gradient{ring.mix(Color::white(), 0.3).mix(Color::black(), 0.3),
                                             ring.mix(Color::white(), 0.15).mix(Color::black(), 0.45)},
                                    c, r2, r1},
                     {.eoFill = true});
        // With y pointing down, 15 to 75 degrees is the lower right, so the unlit ring catches its
        // reflection there, along the middle of the band.
        Path reflection;
        reflection.arc(c, (r1 + r2) / 2, Angle::degrees(15), Angle::degrees(75), false);
        context.stroke(reflection, Color::white().opacity(0.4), 0.35);
    }

    const Path button = circle(c, r);
    {
        // The clip is set on a copy: it holds the button's shadow inside the ring's outer edge
        // without cutting anything drawn afterwards.
        GraphicsContext within = context;
        within.clip(circle(c, r1));
        drawShadowPair(within, button, 0.6, 0.5);
    }
    // Without colours only the ring and the button's outline are drawn. The check has to come
    // before `colors.back()`, which is undefined on an empty vector.
    const auto c0 = colorAt(colors, 0);
    if (c0) {
        const Color cl = colors.back();
        context.fill(button, RadialGradient{Gradient{c0->mix(Color::white(), 0.1), cl},
                                            QPointF(c.x() - 0.4 * r, c.y() - 0.5 * r), 0, 1.9 * r});
        if (high) {
            drawBevel(context, button, 0.8, 0.16, 0.4, 0.9);
            const double s = 0.42 * r;
            Path symbol;
            // The arc covers 290 degrees and leaves a gap of 70 centred on straight up. The bar
            // stands in that gap: for a radius of 5, `s` is 2.1 and the bar runs from 2.73 to 0.42
            // above the centre. The move starts a new subpath, so no line joins the arc to the
            // bar.
            symbol.arc(c, s, Angle::degrees(-55), Angle::degrees(235), false);
            symbol.move({c.x(), c.y() - 1.3 * s});
            symbol.line({c.x(), c.y() - 0.2 * s});
            const StrokeStyle style = roundLine(0.5);
            // The light copy goes first and slightly lower, so that it shows as a lit lower edge
            // beneath the dark symbol.
            context.stroke(symbol.offsetBy(0.08, 0.25), Color::white().opacity(0.25), style);
            context.stroke(symbol, Color::black().opacity(isLight(*c0) ? 0.4 : 0.6), style);
        }
    }
    context.stroke(button, edge.opacity(0.6), 0.3);
}

std::optional<double> slideLabelSize(double frameHeight, bool highResolution)
{
    // A slot 2 points tall gives 3.6, which prints at 3.816 on a dense display and not at all on
    // others. A slot 6 points tall is held to 5.4 and prints at 5.724 on either.
    const double t = std::min(frameHeight + 1.6, 5.4);
    // A slot too flat for print (down to a size of nothing) leaves its positions unprinted.
    if (!(t > 0)) return std::nullopt;
    if (t < 4.5 && !highResolution) return std::nullopt;
    return 1.06 * t;
}

void drawSlide(GraphicsContext& context, const QRectF& frame, const std::vector<QString>& labels, const Color& color,
               const Color& live, const std::vector<Color>& nub, const Color& nubEdge)
{
    // Besides leaving the piece out, this protects `nub.back()` just below.
    if (nub.empty()) return;
    const QRectF f = frame;
    const Color nl = nub.back();
    const bool high = isHighResolution(context);

    const QRectF g = f.adjusted(-0.9, -1.7, 0.9, 1.7);
    // The corner radius is held to half of each side, so a very flat or narrow slot does not get
    // corners larger than itself.
    const Path slot = roundedRect(g, std::min({g.width() / 2, 1.3, g.height() / 2}));
    drawShadowPair(context, slot, 0.25, 0.3);
    context.fill(slot, slantShading({nl.mix(Color::black(), 0.06), nl.mix(Color::black(), 0.2),
                                     nl.mix(Color::black(), 0.36)},
                                    g));
    if (high) drawHairlines(context, slot, g, HairlineDirection::horizontal);
    drawBevel(context, slot, 0.85, 0.17, 0.35, 0.7);
    context.stroke(slot, Color::black().opacity(0.35), 0.3);

    const QRectF trackRect(f.left() + 1.3, f.center().y() - 0.75, f.width() - 2.6, 1.5);
    // A frame narrower than 2.6 points gives the track a negative width; the outer maximum then
    // keeps the corner radius at zero.
    drawRecess(roundedRect(trackRect, std::max(0.0, std::min(trackRect.width(), trackRect.height()) / 2)), false,
               context, 0.95);

    // The knob has a fixed width and sits near the left end whatever the frame's width, which is
    // the first position. It stands 0.7 past the frame above and below.
    const QRectF k(f.left() + 0.5, f.top() - 0.7, 5.6, f.height() + 1.4);
    const Path knob = roundedRect(k, std::min({2.8, 1.1, k.height() / 2}));
    drawShadowPair(context, knob, 1, 0.5);
    // The added darker shade gives even a nub of a single colour a gradient.
    std::vector<Color> shading = nub;
    shading.push_back(nl.mix(Color::black(), 0.14));
    context.fill(knob, slantShading(shading, k));
    for (int i = 0; i < 4; ++i) {
        // The four grooves fall at 1.15, 2.25, 3.35 and 4.45 across the knob's 5.6 points, leaving
        // the same margin on both sides. Each is a light line with a dark one just to its right.
        const double gx = k.left() + 1.15 + 3.3 * i / 3;
        context.stroke(segment({gx - 0.22, k.top() + 1}, {gx - 0.22, k.bottom() - 1}), Color::white().opacity(0.8),
                       roundLine(0.32));
        context.stroke(segment({gx + 0.2, k.top() + 1}, {gx + 0.2, k.bottom() - 1}), nubEdge.opacity(0.55),
                       roundLine(0.32));
    }
    drawBevel(context, knob, 0.9, 0.18, 0.35, 0.8);
    context.stroke(knob, nubEdge.opacity(0.85), 0.35);

    // The labels hang outside the widened slot, the first ending 1.6 points to its left and the
    // second starting 1.6 points to its right. A list with fewer than two entries leaves the
    // missing side blank.
    const std::optional<double> size = slideLabelSize(f.height(), high);
    if (!size) return;
    if (labels.size() > 0)
        context.draw(hardwarePrint(labels[0], *size, 0.2, live), {g.left() - 1.6, f.center().y()},
                     UnitPoint::trailing());
    if (labels.size() > 1)
        context.draw(hardwarePrint(labels[1], *size, 0.2, color), {g.right() + 1.6, f.center().y()},
                     UnitPoint::leading());
}

}  // namespace deckhardware
