#include "PathFill.h"

#include <ImageBuffers.h>

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <optional>
#include <unordered_map>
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

// Kept images, most recent first, found by the hash of their key; bounded by bytes above all, so
// a scene with more gradients than a small count keeps every one (a count bound under the
// scene's gradients has each render paint all of them afresh).
struct Cache {
    QMutex mutex;
    std::list<std::pair<Key, QImage>> entries;
    std::unordered_multimap<std::size_t, std::list<std::pair<Key, QImage>>::iterator> byHash;
    std::size_t bytes = 0;
};

constexpr std::size_t cacheEntries = 512;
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

std::size_t keyHash(const Key& key)
{
    std::size_t h = std::size_t(key.size.width()) << 20 ^ std::size_t(key.size.height());
    for (double v : key.m) mix(h, v);
    mix(h, key.angle);
    mix(h, key.interpolation);
    for (const QGradientStop& stop : key.stops) {
        mix(h, stop.first);
        mix(h, stop.second.rgba());
    }
    return h;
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

    const std::size_t hash = keyHash(key);
    Cache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        for (auto [at, end] = c.byHash.equal_range(hash); at != end; ++at) {
            if (at->second->first == key) {
                c.entries.splice(c.entries.begin(), c.entries, at->second);
                return at->second->second;
            }
        }
    }
    const QImage image = paint(key, *g);
    if (image.isNull()) return image;
    const std::size_t size = std::size_t(image.sizeInBytes());
    if (size > cacheBytes / 2) return image;
    QMutexLocker lock(&c.mutex);
    c.entries.emplace_front(key, image);
    c.byHash.emplace(hash, c.entries.begin());
    c.bytes += size;
    while (c.entries.size() > cacheEntries || c.bytes > cacheBytes) {
        const auto oldest = std::prev(c.entries.end());
        c.bytes -= std::size_t(oldest->second.sizeInBytes());
        for (auto [at, end] = c.byHash.equal_range(keyHash(oldest->first)); at != end; ++at) {
            if (at->second == oldest) {
                c.byHash.erase(at);
                break;
            }
        }
        c.entries.pop_back();
    }
    return image;
}

namespace {

// The strongest ring colour (alpha, of 255) filled per pixel.
constexpr int faintRings = 24;

// The circles of a path made only of whole circles about one centre (as the view layer's
// ellipses draw them): the centre and the radii, smallest first. Nothing for any other path.
std::optional<std::pair<QPointF, std::vector<double>>> concentricCircles(const QPainterPath& path)
{
    constexpr double k = 0.5522847498;
    const int n = path.elementCount();
    if (n == 0 || n % 13 != 0) return std::nullopt;
    QPointF centre;
    std::vector<double> radii;
    for (int first = 0; first < n; first += 13) {
        const QPainterPath::Element start = path.elementAt(first);
        const QPainterPath::Element left = path.elementAt(first + 6);
        if (!start.isMoveTo()) return std::nullopt;
        const double r = (start.x - left.x) / 2, cx = (start.x + left.x) / 2, cy = start.y;
        if (!(r > 0)) return std::nullopt;
        if (first == 0) centre = QPointF(cx, cy);
        const double eps = 1e-9 * std::max(1.0, std::abs(cx) + std::abs(cy) + r);
        if (std::abs(cx - centre.x()) > eps || std::abs(cy - centre.y()) > eps) return std::nullopt;
        const double expected[13][2] = {{cx + r, cy},
                                        {cx + r, cy + k * r}, {cx + k * r, cy + r}, {cx, cy + r},
                                        {cx - k * r, cy + r}, {cx - r, cy + k * r}, {cx - r, cy},
                                        {cx - r, cy - k * r}, {cx - k * r, cy - r}, {cx, cy - r},
                                        {cx + k * r, cy - r}, {cx + r, cy - k * r}, {cx + r, cy}};
        for (int i = 0; i < 13; ++i) {
            const QPainterPath::Element e = path.elementAt(first + i);
            const auto type = i == 0 ? QPainterPath::MoveToElement : i % 3 == 1 ? QPainterPath::CurveToElement : QPainterPath::CurveToDataElement;
            if (e.type != type || std::abs(e.x - expected[i][0]) > eps || std::abs(e.y - expected[i][1]) > eps) return std::nullopt;
        }
        radii.push_back(r);
    }
    std::sort(radii.begin(), radii.end());
    return std::pair{centre, std::move(radii)};
}

// The share of a pixel (a unit square about its centre) on the inner side of a straight edge at
// distance t from the centre, whose normal has components a ≥ b ≥ 0.
inline float edgeCoverage(float t, float a, float b)
{
    const float corner = (a + b) / 2;
    if (t >= corner) return 1;
    if (t <= -corner) return 0;
    const float flat = (a - b) / 2;
    if (t >= -flat && t <= flat) return 0.5f + t / a;
    const float u = corner - std::abs(t);
    const float cut = u * u / (2 * a * b);
    return t > 0 ? 1 - cut : cut;
}

// Rings filled even-odd in one plain colour (a record's grooves, a mat's machining) cost Qt's
// antialiasing rasterizer milliseconds for their dozens of curves, though each pixel's coverage is
// only a function of its distance from the centre. Here it is worked out per pixel: the circles
// enclosing a pixel whole count by parity, and those crossing it add the area of the pixel inside
// them (the edge taken as straight across the pixel), alternately. Paints `colour` by coverage
// into `image` (clear where the rings are not), under `world`; false, leaving the image as it
// was, when the fill is not such a fill. The result matches the rasterizer's within a few levels
// for the faint colours it takes.
bool paintRings(QImage& image, const QTransform& world, const QPainterPath& path, QRgb colour, bool antialiased)
{
    if (!antialiased || path.fillRule() != Qt::OddEvenFill || image.format() != QImage::Format_ARGB32_Premultiplied || !world.isAffine())
        return false;
    // The rasterizer draws circles as polygons, their edges up to a quarter pixel inside the true
    // circle; faint grooves cannot show that, a strong band's edge pixels could.
    const QRgb premultiplied = qPremultiply(colour);
    if (qAlpha(premultiplied) > faintRings) return false;
    // Circles stay circles under a uniform scale, a turn, a mirror and a move.
    const double scale = std::sqrt(std::abs(world.determinant()));
    const double tolerance = 1e-9 * std::max(1.0, scale);
    const bool turn = std::abs(world.m11() - world.m22()) <= tolerance && std::abs(world.m12() + world.m21()) <= tolerance;
    const bool mirror = std::abs(world.m11() + world.m22()) <= tolerance && std::abs(world.m12() - world.m21()) <= tolerance;
    if (!(scale > 0) || (!turn && !mirror)) return false;
    const auto circles = concentricCircles(path);
    if (!circles) return false;
    const QPointF centre = world.map(circles->first);
    std::vector<float> radii;
    for (double r : circles->second) radii.push_back(float(r * scale));
    const float outer = radii.back();
    const QRect area = QRectF(centre.x() - outer - 1, centre.y() - outer - 1, 2 * outer + 2, 2 * outer + 2).toAlignedRect() & image.rect();
    if (area.isEmpty() || qAlpha(premultiplied) == 0) return true;
    const auto byteMul = [](QRgb x, std::uint32_t a) -> QRgb {
        std::uint32_t t = (x & 0xff00ff) * a;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        std::uint32_t u = ((x >> 8) & 0xff00ff) * a;
        u = u + ((u >> 8) & 0xff00ff) + 0x800080;
        u &= 0xff00ff00;
        return u | t;
    };

    const int count = int(radii.size());
    const float cx = float(centre.x()), cy = float(centre.y());
    // Pixels farther from the edge than this are wholly on one side of it.
    constexpr float reach = 0.7072f;
    // The squared distances within which each circle's edge can reach a pixel: most pixels lie
    // between rings, and are placed without a square root.
    std::vector<float> inner2, outer2;
    for (const float r : radii) {
        inner2.push_back(r > reach ? (r - reach) * (r - reach) : -1.0f);
        outer2.push_back((r + reach) * (r + reach));
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float dy = float(y) + 0.5f - cy;
        int index = 0;  // the first circle whose edge can reach the pixel or lies beyond it
        for (int x = area.left(); x <= area.right(); ++x) {
            const float dx = float(x) + 0.5f - cx;
            const float rho2 = dx * dx + dy * dy;
            while (index > 0 && outer2[size_t(index - 1)] > rho2) --index;
            while (index < count && outer2[size_t(index)] <= rho2) ++index;
            int last = index;  // circles [index, last) cross the pixel; from `last` on they hold it whole
            while (last < count && inner2[size_t(last)] < rho2) ++last;
            float cover = (count - last) % 2 == 1 ? 1.0f : 0.0f;
            if (last > index) {
                const float rho = std::sqrt(rho2);
                float a = std::abs(dx), b = std::abs(dy);
                const float len = rho > 0 ? rho : 1;
                a /= len;
                b /= len;
                if (a < b) std::swap(a, b);
                // Seen from outside in, the circles alternate between adding and taking away.
                float sign = (count - last) % 2 == 1 ? -1.0f : 1.0f;
                for (int i = last - 1; i >= index; --i) {
                    cover += sign * edgeCoverage(radii[size_t(i)] - rho, a, b);
                    sign = -sign;
                }
            }
            const int c = int(std::clamp(cover, 0.0f, 1.0f) * 255 + 0.5f);
            if (c != 0) row[x] = c == 255 ? premultiplied : byteMul(premultiplied, std::uint32_t(c));
        }
    }
    return true;
}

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
        if (!paintRings(kept.image, local * QTransform::fromTranslate(-area.x(), -area.y()), path, key.colour, key.antialiased)) {
            QPainter p(&kept.image);
            p.setRenderHint(QPainter::Antialiasing, key.antialiased);
            p.translate(-area.x(), -area.y());
            p.fillPath(device, QColor::fromRgba(key.colour));
            p.end();
        }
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

bool isConcentricRings(const QPainterPath& path)
{
    return path.fillRule() == Qt::OddEvenFill && path.elementCount() >= 26 && concentricCircles(path).has_value();
}

void clearFillImages()
{
    {
        Cache& c = cache();
        QMutexLocker lock(&c.mutex);
        c.entries.clear();
        c.byHash.clear();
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
