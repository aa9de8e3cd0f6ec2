#pragma once
// The VU meter in its wooden housing, the 45-rpm adapter (a three-spoke spider or a holed puck)
// and the faceted jewel pilot light. The meter and the jewel show whether the deck plays; the
// adapter looks the same always.

#include "Deck/DetailShading.h"

#include <vector>

namespace deckhardware {

using views::Color;
using views::GraphicsContext;
using views::Path;

// Where the meter's needle rests: at the left end of the scale while idle, raised while playing.
double vuNeedleAngle(bool isPlaying);
// The needle's pivot below the meter and the radius of its scale.
QPointF vuPivot(const QRectF& frame);
double vuScaleRadius(const QRectF& frame);
// "VU" is printed only on a face wider than 20 points, at high resolution.
bool vuShowsText(const QRectF& frame, bool highResolution);
void drawVUMeter(GraphicsContext& context, const QRectF& frame, bool isPlaying);

// The three spokes of a spider adapter, pointing up, down-right and down-left.
Path adapterSpokes(QPointF center, double radius);
// The puck's disc with its centre hole and three larger holes, one straight below the centre
// (fill it even-odd).
Path adapterPuck(QPointF center, double radius);
void drawAdapter(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
                 bool spokes);

// The jewel's stone is a little larger where its seat and fine bezel notches are not drawn.
double jewelStoneRadius(double radius, bool highResolution);
void drawJewel(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors, bool isLit);

}  // namespace deckhardware
