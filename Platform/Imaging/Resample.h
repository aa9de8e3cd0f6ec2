#pragma once
// Resampling for blurs computed on a reduced copy.

#include <QImage>
#include <QSize>

namespace imaging {

// The image enlarged f times (f ≥ 1) with bilinear filtering, as a smooth scaled draw would show
// it (pixel centres map to centres, the edges repeat), cut to `size` (at most the image's size × f).
QImage enlarged(const QImage& image, int f, QSize size);

// The image averaged down by f (f × f pixels to one, each channel rounded), after padding it to
// whole reduced pixels with nothing or with copies of its last row and column.
QImage shrunk(const QImage& image, int f, bool repeatEdges);

}  // namespace imaging
