#pragma once
// Panel hardware: the chrome toggle switch, the detent lever with printed positions, the row of
// piano-style speed keys in a brass housing, the round push key, the brushed name plate and the
// leaf of the dust-cover hinge. None of them changes while the deck plays.

#include "Deck/DetailShading.h"

#include <QString>

namespace deckhardware {

using views::Color;
using views::GraphicsContext;

// Drawn at its unscaled size about `center`; the caller scales the context about the pivot.
void drawToggle(GraphicsContext& context, QPointF center);
void drawLever(GraphicsContext& context, QPointF origin, double width, const std::vector<QString>& labels,
               const Color& color, const std::vector<Color>& knob);
// The x of each labelled detent along the lever's slot, left to right: none without labels, and a
// single one at the knob's place for one label.
std::vector<double> leverDetents(QPointF origin, double width, std::size_t labelCount);
void drawPianoKeys(GraphicsContext& context, QPointF origin, int count, double keyWidth, double keyHeight, double gap,
                   const std::vector<Color>& colors, const Color& edge, int down);
void drawRoundKey(GraphicsContext& context, QPointF center, double radius, const std::vector<Color>& colors,
                  const Color& edge);
void drawPlate(GraphicsContext& context, const QRectF& frame, const std::vector<Color>& colors);
// The leaf inside the hinge shape the renderer builds; at `opacity` as one composited group.
void drawHingeLeaf(GraphicsContext& context, const views::Path& shape, double x, const std::vector<Color>& colors,
                   double opacity);

}  // namespace deckhardware
