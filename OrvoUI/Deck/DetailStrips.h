#pragma once
// Deck hardware drawn straight into the details canvas: the capacitive touch strip, the pitch
// fader, the thumbwheel, the speaker grille, printed legends and the outline of the dust-cover
// hinge. Everything is in design-canvas points; fine print appears only at high resolution.

#include "Deck/DetailShading.h"

#include <QString>

#include <vector>

namespace deckhardware {

using views::Color;
using views::GraphicsContext;
using views::Path;

// Text in the hardware print face at a fixed size.
views::Text hardwarePrint(const QString& text, double size, double tracking, const Color& color);

// A strip of touch segments, one per label, with its indicator light at the left end. A label
// that is exactly "■" is printed as a small square.
void drawTouchStrip(GraphicsContext& context, const QRectF& frame, const std::vector<QString>& labels,
                    const Color& color, const Color& led, bool isPlaying);

// The scale ticks above a pitch fader's track: long at the ends and quarters, none at the centre.
Path pitchScale(QPointF origin, double length);
// A horizontal fader from `origin` over `length`, its grooved cap resting at the centre.
void drawPitch(GraphicsContext& context, QPointF origin, double length, const std::vector<Color>& cap,
               const Color& mark, const Color& color);

// A ribbed wheel standing in its slot, lit off centre (at least three colours).
void drawThumbwheel(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors);

// Holes of a grille on a staggered grid: odd rows hold one hole fewer, half a pitch to the right.
Path grilleHoles(QPointF origin, int columns, int rows, double pitch);
void drawGrille(GraphicsContext& context, QPointF origin, int columns, int rows, double pitch, const Color& color);

// Small print of three or more characters is left out on low-density displays.
bool legendShows(const QString& text, double size, bool highResolution);
// Printed text centred on `baseline`'s x with its first baseline on `baseline`'s y, letterpressed
// at high resolution.
void drawLegend(GraphicsContext& context, const QString& text, QPointF baseline, const QString& font, double size,
                double tracking, const Color& color, const Color& shade);

// The outline of a hinge leaf whose left edge is at `x`; it reaches above the canvas's top edge.
Path hingeShape(double x);

}  // namespace deckhardware
