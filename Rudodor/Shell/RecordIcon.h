#pragma once
// The program's icon: a black record with an orange label, drawn as vectors at the size asked for so it
// stays sharp in any tray. Small sizes leave out the grooves and the glint that would blur into grey.

#include "View.h"

#include <QIcon>
#include <QImage>

namespace RecordIcon {

// The icon's view for a square of `size` points.
views::View view(double size);
// The icon as pixels: `size` points at `scale` pixels per point.
QImage image(int size, double scale = 1);
// Every tray size at 1× and 2×.
QIcon icon();

}  // namespace RecordIcon
