/*
 * Paints the fixed metalwork of the panel into the caller's context, piling shadow, metal, bevel
 * and outline from back to front, so the order of the statements is the order of the layers. Metal
 * colours mostly come in as lists, and the functions differ in what they still draw when a list is
 * empty. Shading that must stay inside a shape goes to a copy of the context with its own clip,
 * which leaves the caller's clip as it was. The lever takes its printed positions and its notches
 * from one shared calculation, so the two line up.
 */
#include "Deck/DetailPanel.h"

#include "Deck/DetailLights.h"

#include <Path.h>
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

// Built on the first call and shared afterwards, so the returned reference stays valid. It is the
// dark outer tone of the boss in the middle of the toggle's nut.
const Color& bossShade()
{
    static const Color shade = Color::rgb255(46, 48, 52);
    return shade;
}

const std::vector<Color>& brassHousing()
{
    // Kept from light to dark, since the key housing's slanted shading takes the tones in list
    // order.
    static const std::vector<Color> brass{Color::rgb255(234, 219, 178), Color::rgb255(185, 156, 98),
                                          Color::rgb255(110, 84, 40)};
    return brass;
}

}  // namespace

void drawToggle(GraphicsContext& context, QPointF c)
{
    const std::vector<Color>& chrome = chromeColors();
    const double x = c.x();
    const double y = c.y();

    const Path bezel = circle(c, 2.9);
    drawShadowPair(context, bezel, 0.3, 0.3);
    drawMachinedCap(chrome, context, c, 2.9);
    context.stroke(bezel, Color::black().opacity(0.3), 0.4);

    // The hex nut: facets facing the upper left catch the light, those facing the lower right fall
    // into shade, the two side-on facets keep the plain metal.
    for (int i = 0; i < 6; ++i) {
        Path facet;
        facet.lines({c, onCircle(c, 2.25, 60.0 * i), onCircle(c, 2.25, 60.0 * (i + 1))}).closeSubpath();
        // The plain chrome goes down first because the white or black that follows is translucent
        // and only tints it.
        context.fill(facet, chrome[1]);
        // Angles grow clockwise from the right, so 240 degrees is the upper left where the light
        // sits. Facet 3 has its middle at 210 degrees: cos(-30) is 0.87 and it gets white at 0.48.
        // Facet 0, at 30 degrees, gives -0.87 and gets black at 0.30. Facets 2 and 5 lie square to
        // the light, and the 1e-9 margin keeps rounding noise in their cosine from tinting them.
        const double l = std::cos((60.0 * i + 30 - 240) * M_PI / 180);
        if (l > 1e-9) context.fill(facet, Color::white().opacity(0.55 * l));
        else if (l < -1e-9) context.fill(facet, Color::black().opacity(0.35 * std::abs(l)));
    }
    context.fill(circle(c, 1.05), RadialGradient{Gradient{chrome[2], bossShade()}, c, 0, 1.05});

    // The bat hangs down from the pivot.
    Path bat;
    // The stem narrows from 1.5 at the pivot to 1.1 at its lower end, where a ball of radius 1.2
    // is centred. Both parts share one path, so one shadow and one gradient cover them.
    bat.lines({{x - 0.75, y}, {x - 0.55, y + 4.9}, {x + 0.55, y + 4.9}, {x + 0.75, y}}).closeSubpath();
    bat.addEllipse(square({x, y + 4.9}, 1.2));
    drawShadowPair(context, bat, 1.6, 0.35);
    context.fill(bat, LinearGradient{Gradient{chrome[0], chrome[1], chrome[2]}, QPointF(x - 1.2, y), QPointF(x + 1.2, y)});
    context.stroke(segment({x - 0.3, y + 0.6}, {x - 0.25, y + 3.7}), Color::white().opacity(0.85), roundLine(0.3));
    drawGlint(context, {x - 0.4, y + 4.45}, 0.6, 0.95);
    context.stroke(bat, Color::black().opacity(0.35), 0.3);
}

// The outer detents sit 2.2 inside the two ends and the rest are spaced evenly between them. With
// origin x 0, width 24.4 and three labels the step is 20 / 2 = 10, giving 2.2, 12.2 and 22.2.
std::vector<double> leverDetents(QPointF origin, double width, std::size_t labelCount)
{
    std::vector<double> xs;
    // One label has no spacing to work out, and the division below would be by zero. With no
    // labels, the unsigned count minus one would wrap round, so both cases leave before it.
    if (labelCount == 1) xs.push_back(origin.x() + 2.2);
    if (labelCount < 2) return xs;
    const double h = (width - 4.4) / double(labelCount - 1);
    for (std::size_t i = 0; i < labelCount; ++i) xs.push_back(origin.x() + 2.2 + double(i) * h);
    return xs;
}

// The origin is the left end of the slot's centre line, with the labels and their tick marks above
// it. The knob is drawn at the first detent, whatever the number of labels.
void drawLever(GraphicsContext& context, QPointF origin, double width, const std::vector<QString>& labels,
               const Color& color, const std::vector<Color>& knob)
{
    const double x = origin.x();
    const double y = origin.y();
    const double w = width;
    const std::vector<double> detents = leverDetents(origin, width, labels.size());

    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The detents were computed from the number of labels, so the same index fits both lists.
        const double xi = detents[i];
        context.draw(Text(labels[i]).font(hardwareFont(5.194)).tracking(0.2).foregroundColor(color), QPointF(xi, y - 6.1),
                     UnitPoint::center());
        context.stroke(segment({xi, y - 3.3}, {xi, y - 2.4}), color.opacity(0.8), roundLine(0.4));
    }

    const QRectF slotRect(x - 0.3, y - 1.9, w + 0.6, 3.8);
    // Half the shorter side as radius turns the ends of the slot into full half circles.
    const Path slot = roundedRect(slotRect, std::min(slotRect.width(), slotRect.height()) / 2);
    drawShadowPair(context, slot, 0.25, 0.3);
    // The slot and the knob take their metal from the knob's colours; without any they are left bare.
    const bool hasKnob = !knob.empty();
    const Color k0 = hasKnob ? knob.front() : Color::clear();
    const Color k1 = hasKnob ? *colorAt(knob, 1) : Color::clear();
    const Color kl = hasKnob ? knob.back() : Color::clear();
    if (hasKnob) context.fill(slot, slantShading({k0, k0.mix(k1, 0.6), k1.mix(kl, 0.3)}, slotRect));
    if (isHighResolution(context)) drawHairlines(context, slot, slotRect, HairlineDirection::horizontal);
    drawBevel(context, slot, 0.85, 0.17, 0.35, 0.7);
    if (hasKnob) context.stroke(slot, kl.mix(Color::black(), 0.3).opacity(0.6), 0.3);

    const QRectF channelRect(x + 1.2, y - 0.55, w - 2.4, 1.1);
    // A width under 2.4 makes the channel's width negative, and the clamp then keeps the corner
    // radius at zero.
    Path channel = roundedRect(channelRect, std::max(0.0, std::min(channelRect.width(), channelRect.height()) / 2));
    // The notches have a radius of 0.85 against the channel's half height of 0.55, so they bulge
    // 0.3 above and below it. Being in the same path, they are recessed together with the channel.
    for (double xi : detents) channel.addEllipse(square({xi, y}, 0.85));
    drawRecess(channel, false, context, 0.95);

    if (!hasKnob) return;
    const QPointF kc(x + 2.2, y);
    const Path k = circle(kc, 2.6);
    drawShadowPair(context, k, 1.4, 0.5);
    // Three or more colours give a machined cap with a small dimple; one or two give a plain dome.
    if (knob.size() >= 3) {
        drawMachinedCap(knob, context, kc, 2.6);
        drawRimLight(context, kc, 2.6, 0.7);
        context.fill(circle(kc, 1.17), RadialGradient{Gradient{k0.mix(Color::white(), 0.3), k1},
                                                      QPointF(kc.x() - 0.3, kc.y() - 0.35), 0, 1.3});
    } else {
        // The dome gets a copy of the list with a darker tone added at the end, so that even a
        // single colour has something to shade towards.
        std::vector<Color> dome = knob;
        dome.push_back(kl.mix(Color::black(), 0.25));
        drawDome(dome, context, kc, 2.6, 0.8);
    }
    context.stroke(k, kl.mix(Color::black(), 0.35).opacity(0.7), 0.3);
}

// The origin is the top left corner of the first key, and the housing and well reach out beyond
// it. The key whose index equals `down` is drawn pressed; an index outside the row, such as -1,
// leaves all keys up.
void drawPianoKeys(GraphicsContext& context, QPointF origin, int count, double keyWidth, double keyHeight, double gap,
                   const std::vector<Color>& colors, const Color& edge, int down)
{
    const double x = origin.x();
    const double y = origin.y();
    const int n = std::max(count, 0);
    const double pitch = keyWidth + gap;
    // The last key has no gap after it: four keys 6 wide with a gap of 1 take 4 * 7 - 1 = 27.
    const double rowWidth = n * pitch - gap;

    if (isHighResolution(context)) {
        // The housing stands out 1.4 at the top and sides but 1.0 at the bottom. The well below
        // takes 0.65 and 0.45 of that, which leaves a brass rim of 0.75, or 0.55 along the bottom.
        const QRectF housingRect(x - 1.4, y - 1.4, rowWidth + 2.8, keyHeight + 2.4);
        const Path housing = roundedRect(housingRect, cornerAtMost(housingRect, 1.4));
        drawShadowPair(context, housing, 0.25, 0.3);
        context.fill(housing, slantShading(brassHousing(), housingRect));
        drawBevel(context, housing, 0.75, 0.15, 0.3, 0.6);
        context.stroke(housing, Color::black().opacity(0.3), 0.25);
    }
    const QRectF wellRect(x - 0.65, y - 0.65, rowWidth + 1.3, keyHeight + 1.1);
    const Path well = roundedRect(wellRect, cornerAtMost(wellRect, 0.8));
    drawRecess(well, false, context, 0.9);
    // Without key colours the housing and the empty well remain.
    if (colors.empty()) return;

    const Color c0 = colors.front();
    const Color c1 = *colorAt(colors, 1);
    const Color cl = colors.back();
    for (int i = 0; i < n; ++i) {
        const double xi = x + i * pitch;
        const bool pressed = i == down;
        // A pressed key is shorter at the front and a shade darker.
        const double hi = pressed ? keyHeight - 1.2 : keyHeight;
        const double dim = pressed ? 0.04 : 0;
        const double bottom = y + hi;
        const QRectF keyRect(xi, y, keyWidth, hi);
        const Path key(views::roundedRectPath(keyRect, {0.3, 1.2, 1.2, 0.3}, views::RoundedCornerStyle::continuous));
        {
            // The clip keeps the key's shadow in the well and off the brass rim. It is set on a
            // copy so that it ends with this block.
            GraphicsContext inWell = context;
            inWell.clip(well);
            // A pressed key sits nearer the floor of the well, so its shadow is shorter.
            drawShadowPair(inWell, key, pressed ? 0.25 : 0.8, 0.55);
        }
        const auto dimmed = [dim](const Color& c) { return dim > 0 ? c.mix(Color::black(), dim) : c; };
        // The brightest tone holds from 0.28 to 0.5 of the width and the darkest lies at the right
        // edge, which makes the key look rounded and lit from the left.
        context.fill(key, LinearGradient{Gradient{{dimmed(c1), 0}, {dimmed(c0), 0.28}, {dimmed(c0), 0.5},
                                                  {dimmed(c1), 0.82}, {dimmed(cl), 1}},
                                         QPointF(keyRect.left(), y), QPointF(keyRect.right(), y)});
        {
            GraphicsContext inKey = context;
            inKey.clip(key);
            // Shade falls on the back 2.2 of the key, a little deeper when it is pressed.
            inKey.fill(Path::rect(keyRect), LinearGradient{Gradient{Color::black().opacity(pressed ? 0.32 : 0.26),
                                                                    Color::clear()},
                                                           QPointF(xi, y), QPointF(xi, y + 2.2)});
            // The front 1.8 darkens towards the edge, and the bright line drawn next marks where
            // the key starts to turn down. Both are measured from `bottom`, so they move with a
            // pressed key's shorter front.
            inKey.fill(Path::rect({xi, bottom - 1.8, keyWidth, 1.8}),
                       LinearGradient{Gradient{Color::clear(), Color::black().opacity(0.28)}, QPointF(xi, bottom - 1.8),
                                      QPointF(xi, bottom)});
            inKey.stroke(segment({xi + 0.6, bottom - 1.8}, {xi + keyWidth - 0.6, bottom - 1.8}),
                         Color::white().opacity(pressed ? 0.4 : 0.9), 0.35);
            if (pressed) {
                // The sides of a pressed key lie in shade, fading inwards over 1.2 from the left
                // here and from the right below.
                inKey.fill(Path::rect({xi, y, 1.2, hi}), LinearGradient{Gradient{Color::black().opacity(0.2), Color::clear()},
                                                                        QPointF(xi, y), QPointF(xi + 1.2, y)});
                inKey.fill(Path::rect({xi + keyWidth - 1.2, y, 1.2, hi}),
                           LinearGradient{Gradient{Color::black().opacity(0.2), Color::clear()},
                                          QPointF(xi + keyWidth, y), QPointF(xi + keyWidth - 1.2, y)});
            }
        }
        // One factor scales both strengths of the bevel, so a pressed key looks flatter: 0.35 and
        // 0.07 instead of 0.8 and 0.16.
        const double q = pressed ? 0.35 : 0.8;
        drawBevel(context, key, q, 0.2 * q, 0.3, 0.7);
        context.stroke(key, edge.opacity(0.6), 0.3);
    }
}

void drawRoundKey(GraphicsContext& context, QPointF c, double r, const std::vector<Color>& colors, const Color& edge)
{
    if (colors.empty() || r <= 0) return;
    const bool high = isHighResolution(context);
    const Color c0 = colors.front();
    const Color cl = colors.back();
    // With two colours the middle tone is mixed from them; with one, front and back are the same
    // colour and the key is evenly toned.
    const Color middle = colors.size() >= 3 ? colors[1] : c0.mix(cl, 0.5);
    const Path key = circle(c, r);

    if (high) {
        const Path ringWell = circle(c, r + 0.6);
        drawRecess(ringWell, false, context, 0.6);
        GraphicsContext inWell = context;
        inWell.clip(ringWell);
        drawShadowPair(inWell, key, 0.7, 0.55);
    } else {
        drawShadowPair(context, key, 0.7, 0.45);
    }
    // The light's centre lies 0.71 r from the key's centre, so the far edge is 1.71 r away, about
    // 0.9 of the gradient. The last colour is therefore approached there but not fully reached.
    context.fill(key, RadialGradient{Gradient{{c0, 0}, {c0, 0.22}, {middle, 0.6}, {cl, 1}},
                                     QPointF(c.x() - 0.45 * r, c.y() - 0.55 * r), 0, 1.9 * r});
    // The last argument grows with the key up to a radius of 3.75 and stays at 1.2 beyond it.
    drawBevel(context, key, 0.95, 0.19, 0.4, 2 * std::min(0.16 * r, 0.6));

    const Path dish = circle(c, 0.64 * r);
    // Shade first and light last, the reverse of raised metal such as the brass housing, makes the
    // middle look hollow.
    context.fill(dish, slantShading({Color::black().opacity(0.14), Color::black().opacity(0.02), Color::white().opacity(0.32)},
                                    square(c, 0.64 * r)));
    if (high) {
        context.stroke(dish,
                       slantShading({Color::black().opacity(0.24), Color::clear(), Color::white().opacity(0.85)},
                                    square(c, 0.64 * r)),
                       0.35);
        drawGlint(context, {c.x() - 0.62 * r, c.y() - 0.62 * r}, 0.3 * r, 0.8);
    }
    context.stroke(key, edge.opacity(high ? 0.4 : 0.2), 0.3);
}

void drawPlate(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors)
{
    // The outline and the screws below need at least one colour, so an empty list draws nothing at
    // all.
    if (colors.empty()) return;
    const Color outline = *colorAt(colors, 2);
    const Path plate = roundedRect(frame, cornerAtMost(frame, 0.9));
    drawShadowPair(context, plate, 0.4, 0.4);
    context.fill(plate, LinearGradient{Gradient::ofColors(colors), frame.topLeft(), QPointF(frame.left(), frame.bottom())});
    drawHairlines(context, plate, frame, HairlineDirection::horizontal);
    drawBevel(context, plate, 0.7, 0.14, 0.35, 0.8);

    const QRectF innerRect = frame.adjusted(1, 1, -1, -1);
    // A plate no larger than 2 in either direction has no room for the inner border.
    if (innerRect.width() > 0 && innerRect.height() > 0) {
        const Path inner = roundedRect(innerRect, cornerAtMost(innerRect, 0.45));
        // The light copy, shifted slightly down, goes under the dark line so that the border looks
        // engraved.
        context.stroke(inner.offsetBy(0.1, 0.3), Color::white().opacity(0.4), 0.3);
        context.stroke(inner, outline.opacity(0.7), 0.35);
    }
    for (const QPointF screw : {QPointF(frame.left() + 2.1, frame.center().y()), QPointF(frame.right() - 2.1, frame.center().y())}) {
        context.fill(circle(screw + QPointF(0.1, 0.2), 0.7), Color::black().opacity(0.3));
        drawDome(colors, context, screw, 0.62, 0.9);
    }
    context.stroke(plate, outline.opacity(0.75), 0.4);
}

// The groove and pins use fixed heights and offsets from x that are symmetrical about x + 6, so
// the shape has to lie to match: near the top, with its middle at x + 6.
void drawHingeLeaf(GraphicsContext& context, const views::Path& shape, double x, const std::vector<Color>& colors,
                   double opacity)
{
    // Shadow, leaf and pins fade together, composited as one group.
    GraphicsContext faded = context;
    // Multiplying keeps an opacity the context already carries: 0.5 on top of 0.5 gives 0.25.
    faded.opacity *= opacity;
    faded.drawLayer([&](GraphicsContext& leaf) {
        drawShadowPair(leaf, shape, 0.7, 0.35);
        const QRectF r = shape.boundingRect();
        // An empty list skips just the metal; shadow, bevel, groove and pins are still drawn.
        if (!colors.empty())
            leaf.fill(shape, LinearGradient{Gradient::ofColors(colors), QPointF(r.left(), r.top()), QPointF(r.right(), r.top())});
        drawHairlines(leaf, shape, r, HairlineDirection::vertical);
        drawBevel(leaf, shape, 0.7, 0.14, 0.3, 0.8);
        leaf.stroke(segment({x + 1.32, 4.52}, {x + 10.92, 4.52}), Color::white().opacity(0.28), roundLine(0.36));
        leaf.stroke(segment({x + 1.2, 4.2}, {x + 10.8, 4.2}), Color::black().opacity(0.45), roundLine(0.45));
        for (const double px : {x + 2, x + 10}) {
            leaf.fill(circle({px, 1.6}, 0.55), Color::black().opacity(0.3));
            leaf.fill(circle({px - 0.1, 1.45}, 0.4), Color::white().opacity(0.5));
        }
        leaf.stroke(shape, Color::black().opacity(0.3), 0.4);
    });
}

}  // namespace deckhardware
