#include "Element.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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
    layer.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    QPainter p(&layer.image);
    p.setRenderHints(ctx.painter->renderHints());
    p.setTransform(ctx.painter->worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    DrawContext sub{&p, &layer.image, QRect(QPoint(0, 0), area.size())};
    draw(sub);
    p.end();
    return layer;
}

}  // namespace

Layer renderLayer(const DrawContext& ctx, const QRectF& bounds, int margin, int reach, const std::function<void(DrawContext&)>& draw)
{
    if (bounds.isNull()) return {};
    QRect area = ctx.painter->worldTransform().mapRect(bounds).toAlignedRect().adjusted(-margin - 1, -margin - 1, margin + 1, margin + 1);
    const int r = std::max(reach, margin) + 1;
    area &= ctx.visible.adjusted(-r, -r, r, r);
    return layerOver(ctx, area, draw);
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

// The image averaged down by f (f × f pixels to one), after padding it to whole reduced pixels
// with nothing or with copies of its last row and column.
QImage shrunk(const QImage& image, int f, bool repeatEdges)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width(), sh = source.height();
    const int w = (sw + f - 1) / f, h = (sh + f - 1) / f;
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const unsigned area = unsigned(f * f);
    for (int y = 0; y < h; ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < f; ++dy) {
                const int sy = y * f + dy;
                if (sy >= sh && !repeatEdges) break;
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(sy, sh - 1)));
                for (int dx = 0; dx < f; ++dx) {
                    const int sx = x * f + dx;
                    if (sx >= sw && !repeatEdges) break;
                    const QRgb p = in[std::min(sx, sw - 1)];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    a += qAlpha(p);
                }
            }
            o[x] = qRgba(int((r + area / 2) / area), int((g + area / 2) / area), int((b + area / 2) / area), int((a + area / 2) / area));
        }
    }
    return out;
}

// The image enlarged by f with bilinear filtering, cut to `crop` when given.
QImage enlarged(const QImage& image, int f, QSize crop)
{
    const QSize size = crop.isValid() ? crop : image.size() * f;
    QImage big(size, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(0, 0, image.width() * f, image.height() * f), image);
    p.end();
    return big;
}

}  // namespace

QImage softBlur(const QImage& image, double radius, imaging::BlurEdge edge)
{
    const int f = reduction(radius);
    if (f == 1 || image.isNull()) return imaging::gaussianBlur(image, radius, edge);
    const bool clamp = edge == imaging::BlurEdge::clamp;
    return enlarged(imaging::gaussianBlur(shrunk(image, f, clamp), reducedRadius(radius, f), edge), f, image.size());
}

imaging::Shadow softShadow(const QImage& image, const QColor& color, double radius)
{
    const int f = reduction(radius);
    if (f == 1 || image.isNull()) return imaging::shadowImage(image, color, radius);
    const imaging::Shadow s = imaging::shadowImage(shrunk(image, f, false), color, reducedRadius(radius, f));
    return {enlarged(s.image, f, QSize()), s.offset * f};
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

void blendLayer(const DrawContext& ctx, const QImage& image, QPoint origin, BlendMode mode)
{
    if (image.isNull()) return;
    QPainter& p = *ctx.painter;
    if (auto qt = imaging::painterCompositionMode(mode)) {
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
    QImage backdrop = ctx.target->copy(area);
    imaging::compose(backdrop, image, origin - area.topLeft(), mode, p.opacity());
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), backdrop);
    p.restore();
}

}  // namespace views::detail
