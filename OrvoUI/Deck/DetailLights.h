#pragma once
// Lights, knob bodies and speed keys of deck hardware: the small indicator lamp (also the touch
// strip's light and the quad's four lights), the rotary knob over its skirt and ticks, and the
// rectangular key with its printed label.

#include "Deck/DetailShading.h"

#include <QString>

namespace deckhardware {

using views::Color;
using views::GraphicsContext;

// A lamp of `color`: a halo and a bright lens while lit, a dark lens with a faint reflection
// otherwise. The bezel ring appears only at high resolution.
void drawLED(GraphicsContext& context, QPointF center, double radius, const Color& color, bool isLit, bool hasBezel);

// The knob body: at least three colours (the second and third shade the body, the whole list the
// cap); with fewer the body is drawn from what there is and the cap left out.
void drawKnob(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
              const Color& pointer, double angle, int knurl, bool cap);

// A speed key in its well. `labelColor` is the colour the label is shown in now (the lit colour
// while the deck plays); a lit label on a dark face glows.
void drawKey(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors, const Color& edge,
             const QString& label, const Color& labelColor, bool isLit, bool isDown);

// The printed font of deck hardware at a fixed size.
views::Font hardwareFont(double size);

}  // namespace deckhardware
