#include "Element.h"

#include <ImageBuffers.h>
#include <LayerBlend.h>
#include <Resample.h>
#include <SoftLight.h>

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <typeinfo>
#include <unordered_map>

namespace views::detail {

QSizeF Element::sizeThatFits(const ProposedSize& p)
{
    for (int i = 0; i < cacheCount_; ++i) {
        if (cache_[i].proposal == p) return cache_[i].size;
    }
    const QSizeF s = measure(p);
    cache_[cacheNext_] = {p, s};
    cacheNext_ = (cacheNext_ + 1) % int(cache_.size());
    cacheCount_ = std::min(cacheCount_ + 1, int(cache_.size()));
    return s;
}

void Element::place(const QRectF& frame, const ProposedSize& p)
{
    frame_ = frame;
    visual_.reset();
    placeChildren(p);
}

std::optional<double> Element::explicitAlignment(Axis, AlignmentKey, const ProposedSize&, GuideScope) { return std::nullopt; }

double Element::alignment(Axis axis, AlignmentKey key, const ProposedSize& p, QSizeF size)
{
    if (auto v = explicitAlignment(axis, key, p, GuideScope::aligning)) return *v;
    const double length = axis == Axis::horizontal ? size.width() : size.height();
    switch (key) {
    case AlignmentKey::start: return 0;
    case AlignmentKey::center: return length / 2;
    default: return length;  // the end, and baselines of views without text
    }
}

QRectF Element::visualBounds()
{
    if (!visual_) visual_ = computeVisualBounds();
    return *visual_;
}

bool Element::hitTest(QPointF, HitInfo&) const { return false; }

void Element::forEachChild(const std::function<void(Element&)>&) {}

QString Element::accessibilityText() const { return {}; }

std::optional<Date> Element::nextTimeChange(Date) const { return std::nullopt; }

std::size_t childKey(std::size_t parent, std::size_t index, const Element& child)
{
    std::size_t h = parent ^ (typeid(child).hash_code() + 0x9e3779b97f4a7c15ULL + (parent << 6) + (parent >> 2));
    h ^= index + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

namespace {
void walkFrom(Element& e, std::size_t key, const std::function<void(Element&, std::size_t)>& f)
{
    f(e, key);
    std::size_t i = 0;
    e.forEachChild([&](Element& c) { walkFrom(c, childKey(key, i++, c), f); });
}
}  // namespace

void walkKeyed(Element& root, const std::function<void(Element&, std::size_t)>& f) { walkFrom(root, rootKey, f); }

std::optional<double> ModifierElement::explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope)
{
    return child_->explicitAlignment(axis, key, p, scope);
}

void placeAligned(Element& primary, const ProposedSize& proposal, Element& secondary, Alignment alignment)
{
    const QRectF frame = primary.frame();
    const ProposedSize offered = ProposedSize::of(frame.size());
    const QSizeF size = secondary.sizeThatFits(offered);
    const double x = primary.alignment(Axis::horizontal, alignment.horizontal.key, proposal, frame.size()) -
                     secondary.alignment(Axis::horizontal, alignment.horizontal.key, offered, size);
    const double y = primary.alignment(Axis::vertical, alignment.vertical.key, proposal, frame.size()) -
                     secondary.alignment(Axis::vertical, alignment.vertical.key, offered, size);
    secondary.place(QRectF(frame.x() + x, frame.y() + y, size.width(), size.height()), offered);
}

namespace {
// Per thread: layouts are made on whichever thread asks for one.
thread_local QTransform placementTransform;
}  // namespace

PlacementTransform::PlacementTransform(const QTransform& t, Mode mode) : saved_(placementTransform)
{
    placementTransform = mode == Mode::compose ? t * placementTransform : t;
}

PlacementTransform::~PlacementTransform() { placementTransform = saved_; }

const QTransform& PlacementTransform::current() { return placementTransform; }

double deviceScale(const QPainter& painter)
{
    const QTransform& t = painter.worldTransform();
    return std::sqrt(std::abs(t.determinant()));
}

QPointF deviceVector(const QPainter& painter, QPointF v)
{
    const QTransform& t = painter.worldTransform();
    return t.map(v) - t.map(QPointF(0, 0));
}

namespace {

Layer layerOver(const DrawContext& ctx, QRect area, const std::function<void(DrawContext&)>& draw)
{
    if (area.isEmpty()) return {};
    // Very large layers would only come from runaway transforms; refuse rather than exhaust memory.
    if (qint64(area.width()) * area.height() > 64LL * 1024 * 1024) return {};
    Layer layer;
    layer.origin = area.topLeft();
    layer.image = imaging::clearScratchImage(area.size());
    if (layer.image.isNull()) return {};
    QPainter p(&layer.image);
    p.setRenderHints(ctx.painter->renderHints());
    p.setTransform(ctx.painter->worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    DrawContext sub{&p, &layer.image, QRect(QPoint(0, 0), area.size())};
    draw(sub);
    p.end();
    return layer;
}

}  // namespace

namespace {

QRect layerArea(const DrawContext& ctx, const QRectF& bounds, int margin, int reach)
{
    QRect area = ctx.painter->worldTransform().mapRect(bounds).toAlignedRect().adjusted(-margin - 1, -margin - 1, margin + 1, margin + 1);
    const int r = std::max(reach, margin) + 1;
    return area & ctx.visible.adjusted(-r, -r, r, r);
}

}  // namespace

Layer renderLayer(const DrawContext& ctx, const QRectF& bounds, int margin, int reach, const std::function<void(DrawContext&)>& draw)
{
    if (bounds.isNull()) return {};
    return layerOver(ctx, layerArea(ctx, bounds, margin, reach), draw);
}

Layer renderReducedLayer(const DrawContext& ctx, const QRectF& bounds, int margin, int reach, int f, QSize& size,
                         const std::function<void(DrawContext&)>& draw)
{
    if (f <= 1) {
        Layer layer = renderLayer(ctx, bounds, margin, reach, draw);
        size = layer.image.size();
        return layer;
    }
    if (bounds.isNull()) return {};
    const QRect area = layerArea(ctx, bounds, margin, reach);
    if (area.isEmpty() || qint64(area.width()) * area.height() > 64LL * 1024 * 1024) return {};
    Layer layer;
    layer.origin = area.topLeft();
    // Block (i, j) of the full area is pixel (i, j) here, as shrinking the full drawing would have it.
    const QSize small((area.width() + f - 1) / f, (area.height() + f - 1) / f);
    layer.image = imaging::clearScratchImage(small);
    if (layer.image.isNull()) return {};
    size = area.size();
    QPainter p(&layer.image);
    p.setRenderHints(ctx.painter->renderHints());
    p.setTransform(ctx.painter->worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()) * QTransform::fromScale(1.0 / f, 1.0 / f));
    DrawContext sub{&p, &layer.image, QRect(QPoint(0, 0), small)};
    draw(sub);
    p.end();
    return layer;
}

Layer renderExactLayer(const DrawContext& ctx, const QRectF& bounds, const std::function<void(DrawContext&)>& draw)
{
    if (bounds.isNull()) return {};
    const QRectF device = ctx.painter->worldTransform().mapRect(bounds);
    const QRect area = QRect(QPoint(int(std::round(device.left())), int(std::round(device.top()))),
                             QPoint(int(std::round(device.right())) - 1, int(std::round(device.bottom())) - 1));
    return layerOver(ctx, area & ctx.visible, draw);
}

namespace {

// How much a blur of this radius (device pixels) lets its input shrink. Shrinking by f, blurring
// and enlarging again adds a spread of variance f² / 4 (box averaging, then bilinear), which the
// reduced blur takes off its own; from sigma = 1.5 f on, the result stays within a few levels
// of the full blur.
int reduction(double radius)
{
    const double sigma = imaging::sigmaForRadius(radius);
    return sigma >= 6 ? 4 : sigma >= 3 ? 2 : 1;
}

// The radius, in pixels of the image shrunk by f, that gives the same overall spread.
double reducedRadius(double radius, int f)
{
    const double sigma = imaging::sigmaForRadius(radius);
    return 2.0 * std::sqrt(std::max(0.0, sigma * sigma - f * f / 4.0)) / f;
}

}  // namespace

namespace {

// Blurs and shadows of the same pixels come back on every render of a still scene. Their results
// are kept, keyed by the exact pixels they were computed from (compared whole, after a hash), so a
// scene drawn again pays for drawing its layers but not for blurring them.
struct KeptBlur {
    enum class Kind { blur, reducedBlur, shadow, softLight } kind = Kind::blur;
    double radius = 0;
    int edge = 0;
    QRgb colour = 0;
    QSize size;  // of the result before any cut
    std::uint64_t hash = 0;
    QImage input;
    QImage backdrop;  // for a blend: what it was drawn over, and where the input lay on it
    QPoint at;
    imaging::Shadow result;
};

struct KeptBlurs {
    QMutex mutex;
    std::list<KeptBlur> entries;  // most recent first
    // The entries by hash: a busy scene keeps hundreds of small shadows, and a lookup must not
    // walk them all.
    std::unordered_multimap<std::uint64_t, std::list<KeptBlur>::iterator> byHash;
    std::size_t bytes = 0;

    void dropOldest()
    {
        const auto oldest = std::prev(entries.end());
        for (auto [at, end] = byHash.equal_range(oldest->hash); at != end; ++at) {
            if (at->second == oldest) {
                byHash.erase(at);
                break;
            }
        }
        entries.pop_back();
    }
};

// Bounded by their bytes above all: a scene drawn again finds every result it kept only while
// all of them fit, and a count bound below the number of shadows in a scene would have every
// render compute (and keep) each one afresh. The count bound only stops a flood of tiny entries.
constexpr std::size_t keptBlurEntries = 1024;
constexpr std::size_t keptBlurBytes = 32u << 20;

KeptBlurs& keptBlurs()
{
    static KeptBlurs* k = new KeptBlurs;
    return *k;
}

std::uint64_t pixelHash(const QImage& image)
{
    // Four independent lanes, so the multiplications overlap instead of waiting on each other.
    std::uint64_t h[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                          std::uint64_t(image.width()) << 32 | std::uint32_t(image.height())};
    const std::size_t row = std::size_t(image.width()) * 4;
    const auto hashRow = [&](int y) {
        const uchar* line = image.constScanLine(y);
        std::size_t i = 0;
        for (; i + 32 <= row; i += 32) {
            for (int k = 0; k < 4; ++k) {
                std::uint64_t v;
                std::memcpy(&v, line + i + 8 * k, 8);
                h[k] = (h[k] ^ v) * 0xff51afd7ed558ccdull;
                h[k] ^= h[k] >> 29;
            }
        }
        for (; i < row; ++i) h[0] = (h[0] ^ line[i]) * 0x100000001b3ull;
    };
    // Every fourth row and the last: the hash only picks the entries to compare whole, and
    // drawing that changes pixels changes them over more than a row or three.
    const int rows = image.height();
    for (int y = 0; y < rows; y += 4) hashRow(y);
    if (rows > 0 && (rows - 1) % 4 != 0) hashRow(rows - 1);
    return h[0] ^ (h[1] * 0x9e3779b97f4a7c15ull) ^ (h[2] * 0xc2b2ae3d27d4eb4full) ^ (h[3] * 0x165667b19e3779f9ull);
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format()) return false;
    const std::size_t row = std::size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), row) != 0) return false;
    }
    return true;
}

std::size_t keptBytes(const KeptBlur& k)
{
    return std::size_t(k.input.sizeInBytes() + k.backdrop.sizeInBytes() + k.result.image.sizeInBytes());
}

// The kept result for `key` (its input and hash filled in), or `make()` kept for next time.
imaging::Shadow keptOr(KeptBlur key, const std::function<imaging::Shadow()>& make)
{
    key.input = key.input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    key.hash = pixelHash(key.input);
    if (!key.backdrop.isNull()) key.hash ^= pixelHash(key.backdrop) * 0x9e3779b97f4a7c15ull;
    KeptBlurs& k = keptBlurs();
    {
        QMutexLocker lock(&k.mutex);
        for (auto [at, end] = k.byHash.equal_range(key.hash); at != end; ++at) {
            const auto it = at->second;
            if (it->kind == key.kind && it->radius == key.radius && it->edge == key.edge && it->colour == key.colour &&
                it->size == key.size && it->at == key.at && samePixels(it->input, key.input) &&
                it->backdrop.isNull() == key.backdrop.isNull() && (key.backdrop.isNull() || samePixels(it->backdrop, key.backdrop))) {
                k.entries.splice(k.entries.begin(), k.entries, it);
                return it->result;
            }
        }
    }
    key.result = make();
    const std::size_t bytes = keptBytes(key);
    if (key.result.image.isNull() || bytes > keptBlurBytes / 4) return key.result;
    const imaging::Shadow result = key.result;
    QMutexLocker lock(&k.mutex);
    k.entries.push_front(std::move(key));
    k.byHash.emplace(k.entries.front().hash, k.entries.begin());
    k.bytes += bytes;
    while (k.entries.size() > keptBlurEntries || k.bytes > keptBlurBytes) {
        k.bytes -= keptBytes(k.entries.back());
        k.dropOldest();
    }
    return result;
}

}  // namespace

namespace {

// The blur of `small` (the image shrunk f times) enlarged to `size`. One colour at varying alpha
// (a plain fill, the usual thing to blur) blurs and enlarges its alphas alone.
QImage blurEnlarged(const QImage& small, double radius, int f, QSize size, imaging::BlurEdge edge)
{
    const double r = f > 1 ? reducedRadius(radius, f) : radius;
    if (edge == imaging::BlurEdge::transparent) {
        if (const auto tint = imaging::singleTint(small)) return imaging::blurredTint(small, *tint, r, f, size);
    }
    const QImage blurred = imaging::gaussianBlur(small, r, edge);
    return f > 1 ? imaging::enlarged(blurred, f, size) : blurred;
}

}  // namespace

QImage softBlur(const QImage& image, double radius, imaging::BlurEdge edge)
{
    const int f = reduction(radius);
    if (image.isNull() || !(radius > 0)) return imaging::gaussianBlur(image, radius, edge);
    KeptBlur key;
    key.radius = radius;
    key.edge = int(edge);
    key.size = image.size();
    key.input = image;
    return keptOr(key, [&] {
               const QImage small = imaging::shrunk(image, f, edge == imaging::BlurEdge::clamp);
               return imaging::Shadow{blurEnlarged(small, radius, f, image.size(), edge), {}};
           })
        .image;
}

int blurReduction(double radius) { return radius > 0 ? reduction(radius) : 1; }

QImage softBlurReduced(const QImage& small, double radius, QSize size)
{
    const int f = blurReduction(radius);
    if (f == 1) return softBlur(small, radius);
    if (small.isNull()) return small;
    KeptBlur key;
    key.kind = KeptBlur::Kind::reducedBlur;
    key.radius = radius;
    key.size = size;
    key.input = small;
    return keptOr(key, [&] { return imaging::Shadow{blurEnlarged(small, radius, f, size, imaging::BlurEdge::transparent), {}}; }).image;
}

imaging::Shadow softShadow(const QImage& image, const QColor& color, double radius)
{
    const int f = reduction(radius);
    if (image.isNull()) return imaging::shadowImage(image, color, radius);
    KeptBlur key;
    key.kind = KeptBlur::Kind::shadow;
    key.radius = radius;
    key.colour = color.isValid() ? color.rgba() : 0;
    key.size = image.size();
    if (f == 1) {
        key.input = image;
        return keptOr(key, [&] { return imaging::shadowImage(image, color, radius); });
    }
    key.input = image;
    return keptOr(key, [&] { return imaging::reducedShadowImage(image, color, reducedRadius(radius, f), f); });
}

void clearKeptBlurs()
{
    KeptBlurs& k = keptBlurs();
    QMutexLocker lock(&k.mutex);
    k.entries.clear();
    k.byHash.clear();
    k.bytes = 0;
}

std::size_t keptBlurCount()
{
    KeptBlurs& k = keptBlurs();
    QMutexLocker lock(&k.mutex);
    return k.entries.size();
}

void drawLayer(const DrawContext& ctx, const QImage& image, QPoint origin)
{
    if (image.isNull()) return;
    QPainter& p = *ctx.painter;
    p.save();
    p.resetTransform();
    p.drawImage(origin, image);
    p.restore();
}

std::optional<QPainter::CompositionMode> painterMode(BlendMode mode)
{
    if (mode == BlendMode::softLight) return std::nullopt;
    return imaging::painterCompositionMode(mode);
}

void blendLayer(const DrawContext& ctx, const QImage& image, QPoint origin, BlendMode mode)
{
    if (image.isNull()) return;
    QPainter& p = *ctx.painter;
    // Nothing clips it and the painter draws straight into the target: blend the rows in place,
    // skipping the layer's empty pixels (the painter's pass walks and blends every one).
    const bool inPlace = !p.hasClipping() && ctx.target && ctx.target->isDetached() && p.device() == ctx.target &&
                         ctx.target->format() == QImage::Format_ARGB32_Premultiplied && image.format() == QImage::Format_ARGB32_Premultiplied;
    if (inPlace && imaging::composesInPlace(mode) && imaging::composeInPlace(*ctx.target, image, origin, mode, p.opacity())) return;
    // Soft light blends faster than the pixels can be copied out, hashed and kept for next time.
    if (inPlace && mode == BlendMode::softLight) {
        imaging::composeSoftLight(*ctx.target, image, origin, p.opacity());
        return;
    }
    if (auto qt = painterMode(mode)) {
        p.save();
        p.setCompositionMode(*qt);
        p.resetTransform();
        p.drawImage(origin, image);
        p.restore();
        return;
    }
    // QPainter lacks this mode: blend against a copy of the backdrop, then put the result back
    // through the painter so its clip still applies.
    const QRect area = QRect(origin, image.size()) & ctx.target->rect();
    if (area.isEmpty()) return;
    QImage backdrop = imaging::scratchImage(area.size());
    if (backdrop.isNull()) return;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(backdrop.scanLine(y), ctx.target->constScanLine(area.y() + y) + area.x() * 4, std::size_t(area.width()) * 4);
    if (mode == BlendMode::softLight) {
        // A still scene blends the same light over the same backdrop on every render.
        KeptBlur key;
        key.kind = KeptBlur::Kind::softLight;
        key.radius = p.opacity();
        key.size = area.size();
        key.at = origin - area.topLeft();
        key.input = image;
        key.backdrop = backdrop;
        const QImage under = backdrop;
        backdrop = keptOr(key, [&] {
                       QImage out = imaging::scratchImage(under.size());
                       if (out.isNull()) return imaging::Shadow{};
                       for (int y = 0; y < out.height(); ++y)
                           std::memcpy(out.scanLine(y), under.constScanLine(y), std::size_t(out.width()) * 4);
                       imaging::composeSoftLight(out, image, origin - area.topLeft(), p.opacity());
                       return imaging::Shadow{out, {}};
                   }).image;
    } else {
        imaging::compose(backdrop, image, origin - area.topLeft(), mode, p.opacity());
    }
    if (!p.hasClipping() && ctx.target->isDetached()) {
        // Nothing clips it: the rows go straight back (the painter draws into these same pixels).
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(ctx.target->scanLine(area.y() + y) + area.x() * 4, backdrop.constScanLine(y), std::size_t(area.width()) * 4);
        return;
    }
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), backdrop);
    p.restore();
}

}  // namespace views::detail
