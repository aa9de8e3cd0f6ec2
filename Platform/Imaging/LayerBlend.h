#pragma once
// Composition of a drawn layer onto the pixels under it, in place, for the separable modes the
// scenes use most. QPainter does these with a generic per-pixel pass over the whole layer; these
// loops use the same integer arithmetic (so the results agree to a level) but skip the layer's
// empty pixels, which in a blurred shadow or a beam of light are most of them.

#include "Blend.h"

#include <QImage>
#include <QPoint>

namespace imaging {

// True for the modes composeInPlace() does.
bool composesInPlace(BlendMode mode);

// Draws `source` (premultiplied ARGB32) onto `backdrop` (premultiplied ARGB32, written in place)
// with its top left at `at`, blended by `mode` and faded by QPainter's reading of `opacity`.
// Returns false, leaving the backdrop as it was, for a mode it does not do or other formats.
bool composeInPlace(QImage& backdrop, const QImage& source, QPoint at, BlendMode mode, double opacity);

}  // namespace imaging
