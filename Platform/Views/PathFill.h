#pragma once
// Filling a path with a brush the way QPainter::fillPath does, faster where Qt is slow on every
// render. An angular (conic) gradient costs Qt an arc tangent per pixel on every fill; here its
// pixels are worked out once per device area and kept, and the path is filled from that image.
// A path of many curves (a record's grooves) in one plain colour costs Qt's antialiasing
// rasterizer far more than its pixels; its filled image is kept, keyed by the path, colour and
// transform, and drawn again where the same fill comes back; faint concentric rings (the grooves
// themselves) go into that image pixel by pixel from each pixel's distance to the centre rather
// than through the rasterizer. Internal to the view layer.

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstddef>

namespace views::detail {

// Fills `path` (in the painter's coordinates) with `brush`, as painter.fillPath would.
void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush);

// The pixels of a conic-gradient brush over the device rectangle `area` under the world
// transform `world`: premultiplied ARGB, the colours Qt would fill there at full opacity.
QImage conicGradientImage(const QBrush& brush, const QTransform& world, const QRect& area);

// True for a path of two or more whole circles about one centre, filled even-odd: rings whose
// pixels fillPath can work out itself rather than through the rasterizer.
bool isConcentricRings(const QPainterPath& path);

// Forgets the kept gradient and path images (tests and benchmarks measure a first render with it).
void clearFillImages();
// How many images are kept, of each kind.
std::size_t gradientImageCount();
std::size_t pathImageCount();

}  // namespace views::detail
