/*
 * Fills paths with conical gradients by computing the pixels directly and reusing them between
 * draws. fillPath maps the path to device pixels and asks conicGradientImage for an image of just
 * the area it covers, then paints the path with that image as a texture. conicGradientImage looks
 * in a process-wide, mutex-guarded cache and calls paint on a miss. Brushes of other styles,
 * devices other than a QImage, and transforms that are not affine or not invertible go to
 * QPainter's own fill.
 */
#include "GradientFill.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <vector>

namespace views::detail {

namespace {

// Qt looks gradients up in a table of this many colours.
constexpr int tableSize = 1024;

// The gradient's colour table as Qt builds it: a linear gradient with the same stops and mode,
// sampled once at the centre of each entry.
std::vector<QRgb> colourTable(const QGradient& g)
{
    QImage strip(tableSize, 1, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    // The line runs between the centres of the first and last pixel, so entry i holds the colour
    // at i / 1023: entry 0 is exactly the first stop's end and entry 1023 the last.
    QLinearGradient line(QPointF(0.5, 0), QPointF(tableSize - 0.5, 0));
    line.setStops(g.stops());
    line.setInterpolationMode(g.interpolationMode());
    line.setSpread(QGradient::PadSpread);
    QPainter p(&strip);
    // Source mode writes each colour with its alpha as it is, instead of blending it with what the
    // strip holds.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(strip.rect(), line);
    p.end();
    const auto* row = reinterpret_cast<const QRgb*>(strip.constScanLine(0));
    return std::vector<QRgb>(row, row + tableSize);
}

// atan2 within about 1e-5 radians: far finer than one entry of the table (6e-3 radians).
inline double fastAtan2(double y, double x)
{
    const double ax = std::abs(x), ay = std::abs(y);
    const double hi = std::max(ax, ay);
    // Both inputs are zero at the gradient's centre; returning here avoids 0 / 0.
    if (hi == 0) return 0;
    const double a = std::min(ax, ay) / hi;
    const double s = a * a;
    // The polynomial covers only ratios from 0 to 1, an eighth of a turn; the lines below mirror
    // its result into the other octants. For y = 1, x = -1 the ratio is 1, r is about 0.7854, and
    // pi - r gives 2.3562, which is 135 degrees.
    double r = ((((-0.0117212 * s + 0.05265332) * s - 0.11643287) * s + 0.19354346) * s - 0.33262347) * s * a + 0.99997726 * a;
    if (ay > ax) r = std::numbers::pi / 2 - r;
    if (x < 0) r = std::numbers::pi - r;
    return y < 0 ? -r : r;
}

// What an image's pixels depend on. The matrix is relative to the area's corner, so the area's
// position is not part of the key, and a shape moved together with its gradient by whole pixels
// can reuse its image. Numbers compare exactly.
struct Key {
    QGradientStops stops;
    int interpolation = 0;
    double angle = 0;
    double m[6] = {};  // device pixel (relative to the area's corner) → gradient space
    QSize size;

    bool operator==(const Key& o) const
    {
        return interpolation == o.interpolation && angle == o.angle && size == o.size && std::equal(m, m + 6, o.m) && stops == o.stops;
    }
};

// Kept images, most recent first; bounded by count and bytes.
struct Cache {
    QMutex mutex;
    std::list<std::pair<Key, QImage>> entries;
    // Sum of the sizes of the images in entries; change both together under the mutex, since
    // eviction relies on it.
    std::size_t bytes = 0;
};

constexpr std::size_t cacheEntries = 24;
constexpr std::size_t cacheBytes = 12u << 20;

Cache& cache()
{
    // Allocated once and not destroyed, so drawing during program exit still finds a live cache.
    static Cache* c = new Cache;
    return *c;
}

// Walks the area row by row, stepping the gradient-space position by the matrix's first row per
// pixel instead of mapping each point. Returns a null image if one of this size can't be
// allocated.
QImage paint(const Key& key, const QGradient& g)
{
    const std::vector<QRgb> table = colourTable(g);
    QImage out(key.size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return out;
    const double angle = key.angle * std::numbers::pi / 180.0;
    for (int y = 0; y < key.size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Pixel centres, as Qt samples them.
        double rx = key.m[2] * (y + 0.5) + key.m[4] + key.m[0] * 0.5;
        double ry = key.m[3] * (y + 0.5) + key.m[5] + key.m[1] * 0.5;
        for (int x = 0; x < key.size.width(); ++x) {
            // The angle is subtracted because y grows downward while a conical gradient runs
            // counterclockwise. Straight up at angle 0, atan2 gives -pi/2, so t is 1.25 and i is
            // 1279, which wraps to 255, a quarter into the table.
            const double t = 1 - (fastAtan2(ry, rx) + angle) / (2 * std::numbers::pi);
            int i = int(t * (tableSize - 1) + 0.5);
            // A conic gradient repeats around the turn.
            i %= tableSize;
            // The remainder keeps the sign of i, so a negative index is moved up by one table:
            // -255 becomes 769.
            if (i < 0) i += tableSize;
            row[x] = table[size_t(i)];
            rx += key.m[0];
            ry += key.m[1];
        }
    }
    return out;
}

}  // namespace

QImage conicGradientImage(const QBrush& brush, const QTransform& world, const QRect& area)
{
    const auto* g = static_cast<const QConicalGradient*>(brush.gradient());
    if (!g || brush.style() != Qt::ConicalGradientPattern || area.isEmpty()) return {};
    const QTransform toDevice = brush.transform() * world;
    if (!toDevice.isAffine() || !toDevice.isInvertible()) return {};
    // Device pixel (relative to the area) → gradient coordinates centred on the gradient's centre.
    const QTransform back = QTransform::fromTranslate(area.x(), area.y()) * toDevice.inverted() *
                            QTransform::fromTranslate(-g->center().x(), -g->center().y());
    Key key;
    key.stops = g->stops();
    key.interpolation = int(g->interpolationMode());
    key.angle = g->angle();
    key.m[0] = back.m11();
    key.m[1] = back.m12();
    key.m[2] = back.m21();
    key.m[3] = back.m22();
    key.m[4] = back.dx();
    key.m[5] = back.dy();
    key.size = area.size();

    Cache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
            if (it->first == key) {
                // Moves the hit to the front without copying it; the iterator stays valid, so it
                // can still be read.
                c.entries.splice(c.entries.begin(), c.entries, it);
                return it->second;
            }
        }
    }
    // Painted without the lock, so a slow gradient does not hold up other threads. Two threads
    // missing the same key may each paint and store it.
    const QImage image = paint(key, *g);
    if (image.isNull()) return image;
    const std::size_t size = std::size_t(image.sizeInBytes());
    // An image above 6 MiB is returned but not kept. This also means the loop below stops before
    // it reaches the entry just added.
    if (size > cacheBytes / 2) return image;
    QMutexLocker lock(&c.mutex);
    c.entries.emplace_front(key, image);
    c.bytes += size;
    while (c.entries.size() > cacheEntries || c.bytes > cacheBytes) {
        c.bytes -= std::size_t(c.entries.back().second.sizeInBytes());
        c.entries.pop_back();
    }
    return image;
}

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    auto* target = dynamic_cast<QImage*>(painter.device());
    const QTransform& world = painter.worldTransform();
    if (brush.style() != Qt::ConicalGradientPattern || !target || !world.isAffine()) {
        painter.fillPath(path, brush);
        return;
    }
    const QPainterPath device = world.map(path);
    // The extra pixel on each side leaves room for antialiased edges; the part outside the target
    // is not computed.
    QRect area = device.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & target->rect();
    // The clip's bounds come in the painter's logical coordinates, so they are mapped to device
    // pixels first.
    if (painter.hasClipping()) area &= world.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (area.isEmpty()) return;
    const QImage pixels = conicGradientImage(brush, world, area);
    if (pixels.isNull()) {
        painter.fillPath(path, brush);
        return;
    }
    QBrush texture(pixels);
    // The texture starts at the area's corner, so its pixels fall one to one on device pixels.
    texture.setTransform(QTransform::fromTranslate(area.x(), area.y()));
    painter.save();
    // The path is already in device coordinates; with the world transform left on it would be
    // applied twice.
    painter.resetTransform();
    painter.fillPath(device, texture);
    painter.restore();
}

void clearGradientImages()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.entries.clear();
    c.bytes = 0;
}

std::size_t gradientImageCount()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    return c.entries.size();
}

}  // namespace views::detail
