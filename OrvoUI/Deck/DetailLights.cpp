/*
 * Draws lamps, knob bodies and keys by laying translucent fills and strokes over one another, with
 * the light falling from the upper left. The routines first turn away sizes or colour lists they
 * cannot draw, then paint glow or shadow, body, surface and finally the mark or label on top. None
 * of them keeps state, and lit or pressed looks follow from flags the caller passes. Display
 * density decides whether bezels, pointer grooves and very small labels appear.
 */
#include "Deck/DetailLights.h"

#include <TextView.h>

#include <algorithm>
#include <cmath>

namespace deckhardware {

using namespace deckshading;
using views::Gradient;
using views::LinearGradient;
using views::RadialGradient;
using views::Text;
using views::UnitPoint;

namespace {

// Relative luminance of the colour's sRGB components, as the eye weighs them.
double luminance(const Color& c)
{
    const views::ResolvedColor r = c.resolve();
    // Black gives 0 and white gives 1. Pure blue gives only 0.0722, which is dark enough for the
    // label glow in `drawKey`.
    return 0.2126 * r.red + 0.7152 * r.green + 0.0722 * r.blue;
}

}  // namespace

views::Font hardwareFont(double size) { return views::Font::custom(QStringLiteral("DINAlternate-Bold"), size); }

void drawLED(GraphicsContext& context, QPointF c, double r, const Color& color, bool isLit, bool hasBezel)
{
    if (r <= 0) return;
    if (isLit) {
        // Two halos overlap, a faint wide one and a stronger one near the lens: a lamp of radius 1
        // tints the panel out to 7 points and visibly brightens it out to 2.8. Both must precede
        // the lens, which covers their centres.
        context.fill(circle(c, 7 * r), RadialGradient{Gradient{color.opacity(0.18), color.opacity(0)}, c, r, 7 * r});
        context.fill(circle(c, 2.8 * r),
                     RadialGradient{Gradient{color.opacity(0.5), color.opacity(0)}, c, 0.7 * r, 2.8 * r});
    }
    if (hasBezel && isHighResolution(context)) {
        // The recess and the thin ring lie outside the lens radius; the ring turns from light to
        // dark across its box, so it reads as a raised edge.
        drawRecess(circle(c, r + 0.5), false, context, 0.4);
        context.stroke(circle(c, r + 0.28),
                       slantShading({Color::white().opacity(0.6), Color::white().opacity(0.1), Color::black().opacity(0.3)},
                                    square(c, r + 0.28)),
                       0.35);
    }
    const Path lens = circle(c, r);
    if (isLit) {
        // The lens is white at its centre, half whitened at a quarter of the radius, and reaches
        // the pure colour only at the rim.
        context.fill(lens, RadialGradient{Gradient{{Color::white(), 0}, {color.mix(Color::white(), 0.5), 0.25}, {color, 1}},
                                          c, 0, r});
    } else {
        context.fill(lens, color.mix(Color::black(), 0.62));
        // A reflection in the lower right of the dark lens.
        context.fill(lens, RadialGradient{Gradient{color.mix(Color::black(), 0.12).opacity(0.9),
                                                   color.mix(Color::black(), 0.5).opacity(0)},
                                          QPointF(c.x() + 0.35 * r, c.y() + 0.4 * r), 0, r});
    }
    // The highlight sits in the upper left and reaches about 0.81 of the radius, so it stays
    // within the lens. It is drawn in both states, a little weaker when unlit.
    context.fill(circle({c.x() - 0.34 * r, c.y() - 0.38 * r}, 0.3 * r), Color::white().opacity(isLit ? 0.85 : 0.7));
}

void drawKnob(GraphicsContext& context, QPointF c, double r, const std::vector<Color>& colors, const Color& pointer,
              double angle, int knurl, bool cap)
{
    // A short list reads its last colour in place of the missing ones; an empty one has no body.
    const std::vector<Color> shades = padded(colors, 3);
    if (shades.empty() || r <= 0) return;
    const Path body = circle(c, r);
    drawShadowPair(context, body, 0.3 * r, 0.45);
    context.fill(body, slantShading({shades[1], shades[2]}, square(c, r)));
    if (knurl > 0) {
        Path ridges;
        // The positive count guards the division. With 45 ridges the spacing is 8 degrees and the
        // argument a quarter of that, 2.
        addTeeth(ridges, knurl, c, r, 0.2 * r, 90.0 / knurl);
        context.fill(ridges, shades[2].mix(Color::black(), 0.25).opacity(0.55));
    }
    drawBevel(context, body, 0.55, 0.11, 0.35, 0.8);

    // The cap sits slightly up and to the left of the body, which leaves more of the lower right
    // side showing. The pointer is measured from this centre too; taken from `c` it would look
    // off-centre on the cap.
    const QPointF capCentre(c.x() - 0.04 * r, c.y() - 0.06 * r);
    // For a radius of 10 the cap measures 8.4 on a smooth knob and 7.6 on a ridged one, whose rim
    // needs the room.
    const double q = (knurl > 0 ? 0.76 : 0.84) * r;
    if (cap) {
        context.stroke(circle(capCentre, q + 0.2), Color::black().opacity(0.25), 0.45);
        drawMachinedCap(shades, context, capCentre, q);
        drawRimLight(context, capCentre, q, 0.85);
    } else {
        drawDome(shades, context, capCentre, q, 0.6);
    }

    if (isHighResolution(context)) {
        // The groove is 0.13 of the radius wide but at least 0.55: a radius of 10 gives 1.3, while
        // a radius of 3 would give 0.39 and is raised to the minimum.
        const double w = std::max(0.13 * r, 0.55);
        const QPointF p1 = onCircle(capCentre, 0.28 * q, angle);
        const QPointF p2 = onCircle(capCentre, 0.86 * q, angle);
        // A catch light just below the groove.
        context.stroke(segment(p1 + QPointF(0.12, 0.32), p2 + QPointF(0.12, 0.32)), Color::white().opacity(0.28),
                       roundLine(0.8 * w));
        context.stroke(segment(p1, p2), pointer, roundLine(w));
    } else {
        // Without fine detail the pointer is one plain line from the centre, longer and at least a
        // full point wide so that it stays visible.
        context.stroke(segment(capCentre, onCircle(capCentre, 0.92 * q, angle)), pointer, roundLine(std::max(0.16 * r, 1.0)));
    }
    context.stroke(body, Color::black().opacity(0.4), 0.4);
}

// Builds the key from its well outwards and prints the label last. `labelColor` is used as given;
// `isLit` only decides whether the label may glow.
void drawKey(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors, const Color& edge,
             const QString& label, const Color& labelColor, bool isLit, bool isDown)
{
    if (colors.empty()) return;
    const Color c0 = colors.front();
    const Color cl = colors.back();
    const bool high = isHighResolution(context);
    // The corner radius follows the height up to a limit: 5 points tall gives 1, and from 6.5
    // upwards it stays at 1.3.
    const double k = std::min(0.2 * frame.height(), 1.3);

    const QRectF wellRect = frame.adjusted(-0.6, -0.6, 0.6, 0.6);
    const Path well = roundedRect(wellRect, cornerAtMost(wellRect, k + 0.6));
    drawRecess(well, false, context, high ? 0.6 : 0.45);

    // A pressed key loses 0.35 at its upper edge while its lower edge stays in place, so the well
    // shows above it.
    const double d = isDown ? 0.35 : 0;
    const QRectF faceRect(frame.x(), frame.y() + d, frame.width(), frame.height() - d);
    const Path face = roundedRect(faceRect, cornerAtMost(faceRect, k));
    {
        // Clipping a copy keeps the key's shadow inside the well and leaves the caller's context
        // unclipped.
        GraphicsContext inWell = context;
        inWell.clip(well);
        drawShadowPair(inWell, face, isDown ? 0.2 : 0.6, 0.5);
    }
    context.fill(face, slantShading({c0.mix(Color::white(), 0.12), cl, cl.mix(Color::black(), 0.25)}, faceRect));

    // A raised key shows a taller front edge below its top.
    const double t = isDown ? 0.5 : 0.9;
    // A raised key 8 points tall has a top of 6.45. Pressed, the face is 7.65 tall and the top
    // 6.5, since the front edge shrinks by slightly more than the face does.
    const QRectF topRect(faceRect.x() + 0.55, faceRect.y() + 0.45, faceRect.width() - 1.1,
                         faceRect.height() - 0.45 - t - 0.2);
    // On a tiny key the insets can use up the whole face; the top is then skipped, and the face
    // and bevel stand alone.
    if (topRect.width() > 0 && topRect.height() > 0) {
        const Path top = roundedRect(topRect, cornerAtMost(topRect, std::max(k - 0.5, 0.4)));
        context.fill(top, LinearGradient{Gradient{{c0.mix(cl, 0.25), 0}, {c0, 0.35}, {cl, 1}},
                                         QPointF(topRect.x(), topRect.top()), QPointF(topRect.x(), topRect.bottom())});
        if (isDown) context.fill(top, Color::black().opacity(0.06));
    }
    const double h = isDown ? 0.35 : 0.7;
    drawBevel(context, face, h, 0.2 * h, 0.3, 0.7);
    context.stroke(face, edge.opacity(high ? 0.7 : 0.5), 0.3);

    if (label.isEmpty()) return;
    // The print follows the height of the top: 6.45 gives the limit of 6, while 3 gives 4, which
    // is printed only on a dense display.
    const double s = std::min(topRect.height() + 1, 6.0);
    // A key too small for its print leaves it out; on a dense display only a size of nothing does.
    if (s <= 0 || (s < 4.5 && !high)) return;
    const QPointF at(topRect.center().x(), topRect.center().y() + 0.1);
    const Text text = Text(label).font(hardwareFont(1.06 * s)).tracking(0.25);
    // The glow needs both a lit key and a dark face. It goes into its own layer beneath the sharp
    // text drawn afterwards.
    if (isLit && luminance(c0) < 0.15) {
        context.drawLayer([&](GraphicsContext& layer) {
            drawTextGlow(layer, text, labelColor.opacity(0.7), at, UnitPoint::center());
        });
    }
    context.draw(text.foregroundColor(labelColor), at, UnitPoint::center());
}

}  // namespace deckhardware
