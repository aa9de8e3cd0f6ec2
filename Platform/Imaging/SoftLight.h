#pragma once
// Soft light composition (the W3C formula on premultiplied colours), done pixel by pixel. QPainter
// has the mode, but its integer pass costs several times more than this one; the results agree to
// a level or two.

#include <QImage>
#include <QPoint>

namespace imaging {

// Draws `source` onto `backdrop` (both premultiplied ARGB32) with its top left at `at`, soft-light
// blended and faded by `opacity` (0…1).
void composeSoftLight(QImage& backdrop, const QImage& source, QPoint at, double opacity = 1);

}  // namespace imaging
