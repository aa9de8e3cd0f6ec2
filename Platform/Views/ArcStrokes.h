#pragma once
// Round-capped strokes of circular arcs, all in one colour, worked out pixel by pixel instead of
// traced by QPainter's stroker: a worn ring is hundreds of short arcs, and tracing each outline
// costs far more than measuring how much of every pixel near it the stroke covers.

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <vector>

namespace views::detail {

struct ArcStrokeData {
    QPointF center;
    double radius = 0;
    double start = 0;  // radians, growing clockwise on screen
    double sweep = 0;  // 0…2π, clockwise on screen from start
    double alpha = 1;  // the colour's opacity times the arc's own
};

// Draws the strokes (lineWidth wide, round caps) in `rgb` at each arc's alpha, in the painter's
// opacity and composition mode, as strokes drawn one after another would. Returns false, having
// drawn nothing, when it cannot match that: a transform that stretches, skews or flips, drawing
// without antialiasing, or a composition mode other than source-over, screen or multiply.
bool drawArcStrokes(QPainter& painter, const std::vector<ArcStrokeData>& arcs, const QColor& rgb, double lineWidth);

}  // namespace views::detail
