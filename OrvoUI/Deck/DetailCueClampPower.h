#pragma once
// The cue lever, the record clamp on the spindle, the power button with its indicator ring and the
// two-position slide switch (the strobe's marks and glow are with the round hardware). Every piece is in
// design-canvas points; a colour list shorter than a piece reads repeats its last colour, and a
// piece whose list is empty is left out.

#include "Deck/DetailShading.h"

#include <QString>

#include <vector>

namespace deckhardware {

using views::Color;
using views::GraphicsContext;
using views::Path;

// A lever hanging `length` down from its chrome pivot at `base`, ending in a tip block.
void drawCue(GraphicsContext& context, QPointF base, double length, const std::vector<Color>& tip);

// The clamp on the spindle at the record centre (three colours: body, ridges, cap and boss).
void drawClamp(GraphicsContext& context, double radius, const std::vector<Color>& colors, int knurl);

// The width of the power button's indicator ring: wider where fine detail is not drawn.
double powerRingWidth(bool highResolution);
// The power button; its ring lights while `isLit`.
void drawPower(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
               const Color& edge, const Color& ring, bool isLit);

// The size the slide's printed positions are set at for a slot `frameHeight` tall, or nothing
// when they are too small to print on this display.
std::optional<double> slideLabelSize(double frameHeight, bool highResolution);
// A two-position slide switch, drawn in its first position with its first label in `live`.
void drawSlide(GraphicsContext& context, const QRectF& frame, const std::vector<QString>& labels, const Color& color,
               const Color& live, const std::vector<Color>& nub, const Color& nubEdge);

}  // namespace deckhardware
