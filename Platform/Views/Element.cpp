#include "Element.h"

#include <algorithm>
#include <cmath>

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

std::optional<double> Element::explicitAlignment(Axis, AlignmentKey, const ProposedSize&) { return std::nullopt; }

double Element::alignment(Axis axis, AlignmentKey key, const ProposedSize& p, QSizeF size)
{
    if (auto v = explicitAlignment(axis, key, p)) return *v;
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

std::optional<double> ModifierElement::explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p)
{
    return child_->explicitAlignment(axis, key, p);
}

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
