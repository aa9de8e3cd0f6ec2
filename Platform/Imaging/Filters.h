#pragma once
// Photo filters of the slipmat chain that Qt has none of: tones expressed as colour matrices
// (sepia, colour controls, false colour) and a soft vignette.

#include "ColorMatrix.h"

#include <QColor>
#include <QImage>
#include <QPointF>

namespace imaging {

// Sepia at an intensity of 0 (unchanged) to 1 (fully sepia), the W3C sepia matrix.
ColorMatrix sepiaTone(double intensity);

// Saturation (1 = unchanged), then brightness (added), then contrast about mid grey (1 = unchanged).
ColorMatrix colorControls(double saturation, double brightness, double contrast);

// Maps each pixel's luma (Rec. 709) onto the line from `shadow` (black) to `highlight` (white).
ColorMatrix falseColor(QColor shadow, QColor highlight);

// Darkens the periphery: pixels within `radius` of `centre` stay as they are; beyond it the colour
// falls smoothly, over a further radius × falloff, to (1 − intensity) of itself. Alpha is kept.
// The image becomes premultiplied ARGB32.
void applyVignette(QImage& image, QPointF centre, double radius, double intensity, double falloff);

}  // namespace imaging
