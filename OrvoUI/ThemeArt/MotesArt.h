#pragma once
// The dust motes a resting scene lays over the deck: specks of dust caught in a sunbeam that falls
// from above the canvas down and to the right, on a transparent 356 × 170 canvas.

#include <QImage>

namespace themeArt {

// Drawn at twice the design canvas, the same specks on every build.
QImage restingMotes();

}  // namespace themeArt
