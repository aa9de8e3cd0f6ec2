#include "LayerRenderer.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a.united(b);
}

double scaleOf(const QTransform& t) { return std::sqrt(std::abs(t.determinant())); }

bool hasOwnDrawing(const Layer& l) { return !l.contents().isNull() || l.backgroundColor().alpha() > 0; }

std::optional<QPainter::CompositionMode> modeFor(CompositingFilter f)
{
    switch (f) {
    case CompositingFilter::multiply: return QPainter::CompositionMode_Multiply;
    case CompositingFilter::screen: return QPainter::CompositionMode_Screen;
    case CompositingFilter::none: break;
    }
    return std::nullopt;
}

// Draws an image over `rect`; when the painter maps it one to one onto whole device pixels,
// as a plain blit (Qt's fast path) instead of a scaled draw.
void blit(QPainter& p, const QRectF& rect, const QImage& image)
{
    const QTransform& t = p.worldTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        const QRectF device = t.mapRect(rect);
        if (std::abs(device.width() - image.width()) < 0.01 && std::abs(device.height() - image.height()) < 0.01 &&
            std::abs(device.x() - std::round(device.x())) < 0.01 && std::abs(device.y() - std::round(device.y())) < 0.01) {
            p.save();
            p.resetTransform();
            // A target rectangle, so the image's own pixel ratio does not shrink it.
            p.drawImage(QRect(QPoint(int(std::round(device.x())), int(std::round(device.y()))), image.size()), image);
            p.restore();
            return;
        }
    }
    p.drawImage(rect, image);
}

}  // namespace

QRectF subtreeRect(const Layer& layer, double t)
{
    QRectF r = hasOwnDrawing(layer) ? layer.bounds() : QRectF();
    for (const Layer::Ptr& s : layer.sublayers()) {
        if (s->isHidden()) continue;
        const QRectF sub = subtreeRect(*s, t);
        if (!sub.isEmpty()) r = unite(r, s->toSuperlayer(t).mapRect(sub));
    }
    if (layer.masksToBounds()) r = r.intersected(layer.bounds());
    return r;
}

void LayerRenderer::draw(QPainter& painter, const Layer& root, double mediaTime, double pixelRatio)
{
    ++frame_;
    lastFrameRasterizations_ = 0;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawLayer(painter, root, mediaTime, pixelRatio);
    painter.restore();
    // Forget images of layers that are gone or were not drawn lately.
    std::erase_if(cache_, [this](const auto& kv) { return kv.second.layer.expired() || frame_ - kv.second.frame > 120; });
}

QImage LayerRenderer::render(const Layer& root, QSizeF size, double scale, double mediaTime)
{
    const QSize px(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6)));
    QImage image(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        draw(p, root, mediaTime, 1);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

void LayerRenderer::drawOwn(QPainter& p, const Layer& layer, double)
{
    if (layer.backgroundColor().alpha() > 0) p.fillRect(layer.bounds(), layer.backgroundColor());
    if (!layer.contents().isNull()) blit(p, layer.bounds(), layer.contents());
}

void LayerRenderer::drawLayer(QPainter& p, const Layer& layer, double t, double pixelRatio)
{
    if (layer.isHidden()) return;
    const double opacity = layer.presentationOpacity(t);
    if (opacity <= 0) return;
    p.save();
    p.setWorldTransform(layer.toSuperlayer(t) * p.worldTransform());
    p.setOpacity(p.opacity() * opacity);
    if (const auto mode = modeFor(layer.compositingFilter())) p.setCompositionMode(*mode);
    const bool still = std::none_of(layer.sublayers().begin(), layer.sublayers().end(), [t](const Layer::Ptr& s) { return s->isSubtreeAnimating(t); });
    if (still) {
        drawStill(p, layer, t, pixelRatio);
    } else {
        drawOwn(p, layer, pixelRatio);
        if (layer.masksToBounds()) p.setClipRect(layer.bounds(), Qt::IntersectClip);
        for (const Layer::Ptr& s : layer.sublayers()) drawLayer(p, *s, t, pixelRatio);
    }
    p.restore();
}

void LayerRenderer::drawStill(QPainter& p, const Layer& layer, double t, double pixelRatio)
{
    // A layer alone is drawn as it is: its contents are an image already.
    if (layer.sublayers().empty()) {
        drawOwn(p, layer, pixelRatio);
        return;
    }
    // Device pixels per unit of this layer, in steps fine enough to stay sharp and coarse
    // enough that a wobbling transform does not redraw every frame.
    const double scale = std::max(0.01, std::round(scaleOf(p.worldTransform()) * pixelRatio * 100) / 100);
    Entry& e = cache_[&layer];
    const quint64 revision = layer.subtreeRevision();
    if (e.layer.expired() || e.revision != revision || e.scale != scale) {
        e = Entry{};
        e.layer = layer.weak_from_this();
        e.revision = revision;
        e.scale = scale;
        e.rect = subtreeRect(layer, t);
        const QSize px(int(std::ceil(e.rect.width() * scale)), int(std::ceil(e.rect.height() * scale)));
        if (!e.rect.isEmpty() && !px.isEmpty() && qint64(px.width()) * px.height() <= 64LL * 1024 * 1024) {
            e.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
            e.image.fill(Qt::transparent);
            QPainter sub(&e.image);
            sub.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            sub.scale(scale, scale);
            sub.translate(-e.rect.topLeft());
            drawOwn(sub, layer, 1);
            if (layer.masksToBounds()) sub.setClipRect(layer.bounds(), Qt::IntersectClip);
            for (const Layer::Ptr& s : layer.sublayers()) drawLayer(sub, *s, t, 1);
            sub.end();
            // Its rectangle grows to whole pixels so the image maps onto it exactly.
            e.rect.setSize(QSizeF(px.width() / scale, px.height() / scale));
        }
        ++rasterizations_;
        ++lastFrameRasterizations_;
    }
    e.frame = frame_;
    if (!e.image.isNull()) blit(p, e.rect, e.image);
}

QRectF LayerRenderer::movingArea(const Layer& root, double t) const
{
    QRectF area;
    std::function<void(const Layer&, const QTransform&)> visit = [&](const Layer& l, const QTransform& toRoot) {
        if (l.isHidden()) return;
        const QTransform here = l.toSuperlayer(t) * toRoot;
        if (l.isAnimating(t)) {
            area = unite(area, here.mapRect(subtreeRect(l, t)));
            return;
        }
        for (const Layer::Ptr& s : l.sublayers()) {
            if (s->isSubtreeAnimating(t)) visit(*s, here);
        }
    };
    visit(root, QTransform());
    return area;
}

}  // namespace layers
