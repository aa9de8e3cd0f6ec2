#include "PathFill.h"

#include <ImageBuffers.h>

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
    QLinearGradient line(QPointF(0.5, 0), QPointF(tableSize - 0.5, 0));
    line.setStops(g.stops());
    line.setInterpolationMode(g.interpolationMode());
    line.setSpread(QGradient::PadSpread);
    QPainter p(&strip);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(strip.rect(), line);
    p.end();
    const auto* row = reinterpret_cast<const QRgb*>(strip.constScanLine(0));
    return std::vector<QRgb>(row, row + tableSize);
}

// atan2 within about 1e-5 radians: far finer than one entry of the table (6e-3 radians). In
// single precision, whose division costs a fraction of a double one.
inline float fastAtan2(float y, float x)
{
    const float ax = std::abs(x), ay = std::abs(y);
    const float hi = std::max(ax, ay);
    if (hi == 0) return 0;
    const float a = std::min(ax, ay) / hi;
    const float s = a * a;
    float r = ((((-0.0117212f * s + 0.05265332f) * s - 0.11643287f) * s + 0.19354346f) * s - 0.33262347f) * s * a + 0.99997726f * a;
    if (ay > ax) r = std::numbers::pi_v<float> / 2 - r;
    if (x < 0) r = std::numbers::pi_v<float> - r;
    return y < 0 ? -r : r;
}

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
    std::size_t bytes = 0;
};

constexpr std::size_t cacheEntries = 24;
constexpr std::size_t cacheBytes = 12u << 20;

Cache& cache()
{
    static Cache* c = new Cache;
    return *c;
}

// A plain-colour fill of a complex path, kept as its device pixels.
struct PathKey {
    std::vector<double> elements;  // type, x, y of each
    int fillRule = 0;
    bool antialiased = true;
    QRgb colour = 0;
    double m[6] = {};  // the transform, its translation less the whole pixels the image is moved by
    std::size_t hash = 0;

    bool operator==(const PathKey& o) const
    {
        return hash == o.hash && fillRule == o.fillRule && antialiased == o.antialiased && colour == o.colour &&
               std::equal(m, m + 6, o.m) && elements == o.elements;
    }
};

struct PathImage {
    QImage image;
    QPoint origin;  // its top left, relative to the whole-pixel translation
};

struct PathCache {
    QMutex mutex;
    std::list<std::pair<PathKey, PathImage>> entries;
    std::size_t bytes = 0;
};

// Enough for the groove sets of a few records at 2×.
constexpr std::size_t pathEntries = 48;
constexpr std::size_t pathBytes = 16u << 20;
// Paths simpler than this rasterize about as fast as their image draws.
constexpr int complexPath = 64;

PathCache& pathCache()
{
    static PathCache* c = new PathCache;
    return *c;
}

template <typename T>
void mix(std::size_t& h, const T& v)
{
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

QImage paint(const Key& key, const QGradient& g)
{
    const std::vector<QRgb> table = colourTable(g);
    QImage out = imaging::scratchImage(key.size);
    if (out.isNull()) return out;
    const double angle = key.angle * std::numbers::pi / 180.0;
    // t = 1 − (θ + angle) / 2π, scaled to the table: index = base − θ · perRadian.
    const float perRadian = float((tableSize - 1) / (2 * std::numbers::pi));
    const float base = float((1 - angle / (2 * std::numbers::pi)) * (tableSize - 1) + 0.5);
    for (int y = 0; y < key.size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Pixel centres, as Qt samples them; the row starts in double so long rows do not drift.
        const double rx0 = key.m[2] * (y + 0.5) + key.m[4] + key.m[0] * 0.5;
        const double ry0 = key.m[3] * (y + 0.5) + key.m[5] + key.m[1] * 0.5;
        for (int x = 0; x < key.size.width(); ++x) {
            const float rx = float(rx0 + key.m[0] * x), ry = float(ry0 + key.m[1] * x);
            // Truncated as Qt truncates; a conic gradient repeats around the turn.
            const int i = int(base - fastAtan2(ry, rx) * perRadian) & (tableSize - 1);
            row[x] = table[size_t(i)];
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
                c.entries.splice(c.entries.begin(), c.entries, it);
                return it->second;
            }
        }
    }
    const QImage image = paint(key, *g);
    if (image.isNull()) return image;
    const std::size_t size = std::size_t(image.sizeInBytes());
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

namespace {

// Fills from a kept image when the same path, colour and transform were filled before; false when
// this fill is not one to keep.
bool fillFromKeptImage(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    const QTransform& world = painter.worldTransform();
    if (brush.style() != Qt::SolidPattern || path.elementCount() < complexPath || !world.isAffine() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    PathKey key;
    key.elements.reserve(std::size_t(path.elementCount()) * 3);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        key.elements.insert(key.elements.end(), {double(e.type), e.x, e.y});
    }
    key.fillRule = int(path.fillRule());
    key.antialiased = painter.testRenderHint(QPainter::Antialiasing);
    key.colour = brush.color().rgba();
    const QPoint whole(int(std::floor(world.dx())), int(std::floor(world.dy())));
    const double m[6] = {world.m11(), world.m12(), world.m21(), world.m22(), world.dx() - whole.x(), world.dy() - whole.y()};
    std::copy(m, m + 6, key.m);
    std::size_t h = key.elements.size();
    for (double v : key.elements) mix(h, v);
    for (double v : key.m) mix(h, v);
    mix(h, key.colour);
    key.hash = h;

    PathImage kept;
    bool found = false;
    PathCache& c = pathCache();
    {
        QMutexLocker lock(&c.mutex);
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it) {
            if (it->first == key) {
                c.entries.splice(c.entries.begin(), c.entries, it);
                kept = it->second;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        const QTransform local(m[0], m[1], m[2], m[3], m[4], m[5]);
        const QPainterPath device = local.map(path);
        const QRect area = device.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        if (area.isEmpty() || qint64(area.width()) * area.height() > qint64(pathBytes / 8 / 4)) return false;
        kept.origin = area.topLeft();
        kept.image = imaging::clearScratchImage(area.size());
        if (kept.image.isNull()) return false;
        QPainter p(&kept.image);
        p.setRenderHint(QPainter::Antialiasing, key.antialiased);
        p.translate(-area.x(), -area.y());
        p.fillPath(device, QColor::fromRgba(key.colour));
        p.end();
        QMutexLocker lock(&c.mutex);
        c.entries.emplace_front(key, kept);
        c.bytes += std::size_t(kept.image.sizeInBytes());
        while (c.entries.size() > pathEntries || c.bytes > pathBytes) {
            c.bytes -= std::size_t(c.entries.back().second.image.sizeInBytes());
            c.entries.pop_back();
        }
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(whole + kept.origin, kept.image);
    painter.restore();
    return true;
}

}  // namespace

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    auto* target = dynamic_cast<QImage*>(painter.device());
    const QTransform& world = painter.worldTransform();
    if (target && fillFromKeptImage(painter, path, brush)) return;
    if (brush.style() != Qt::ConicalGradientPattern || !target || !world.isAffine()) {
        painter.fillPath(path, brush);
        return;
    }
    const QPainterPath device = world.map(path);
    QRect area = device.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & target->rect();
    if (painter.hasClipping()) area &= world.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (area.isEmpty()) return;
    const QImage pixels = conicGradientImage(brush, world, area);
    if (pixels.isNull()) {
        painter.fillPath(path, brush);
        return;
    }
    QBrush texture(pixels);
    texture.setTransform(QTransform::fromTranslate(area.x(), area.y()));
    painter.save();
    painter.resetTransform();
    painter.fillPath(device, texture);
    painter.restore();
}

void clearFillImages()
{
    {
        Cache& c = cache();
        QMutexLocker lock(&c.mutex);
        c.entries.clear();
        c.bytes = 0;
    }
    PathCache& c = pathCache();
    QMutexLocker lock(&c.mutex);
    c.entries.clear();
    c.bytes = 0;
}

std::size_t pathImageCount()
{
    PathCache& c = pathCache();
    QMutexLocker lock(&c.mutex);
    return c.entries.size();
}

std::size_t gradientImageCount()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    return c.entries.size();
}

}  // namespace views::detail
