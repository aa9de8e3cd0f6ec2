#pragma once
// Resampling for blurs computed on a reduced copy.

#include <QImage>
#include <QSize>

namespace imaging {

// The image enlarged f times (f ≥ 1) with bilinear filtering, as a smooth scaled draw would show
// it (pixel centres map to centres, the edges repeat), cut to `size` (at most the image's size × f).
QImage enlarged(const QImage& image, int f, QSize size);

}  // namespace imaging
