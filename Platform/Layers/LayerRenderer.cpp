#include "LayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace layers {

namespace {

QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a.united(b);
}

// The empty border of every cached image, in device pixels.
constexpr double edge = 2;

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
// as a plain blit (Qt's fast path) instead of a scaled draw. An image whose edge pixels are
// all transparent (`clearEdges`) has no edge to soften, so a turned draw of it skips Qt's
// antialiased edges, which cost a fifth more.
void blit(QPainter& p, const QRectF& rect, const QImage& image, bool& cleared, bool clearEdges = false)
{
    const bool copies = std::exchange(cleared, false) && p.opacity() == 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    const QTransform& t = p.worldTransform();
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        const QRectF device = t.mapRect(rect);
        if (std::abs(device.width() - image.width()) < 0.01 && std::abs(device.height() - image.height()) < 0.01 &&
            std::abs(device.x() - std::round(device.x())) < 0.01 && std::abs(device.y() - std::round(device.y())) < 0.01) {
            p.save();
            p.resetTransform();
            // Pixel onto pixel, smoothing changes nothing, but with the hint on Qt blends through
            // its general path at twice the cost.
            p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
            // Over nothing, laying an image over is copying it, which Qt does row by row.
            if (copies) p.setCompositionMode(QPainter::CompositionMode_Source);
            // A target rectangle, so the image's own pixel ratio does not shrink it.
            p.drawImage(QRect(QPoint(int(std::round(device.x())), int(std::round(device.y()))), image.size()), image);
            p.restore();
            return;
        }
    }
    if (clearEdges && p.testRenderHint(QPainter::Antialiasing)) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(rect, image);
        p.setRenderHint(QPainter::Antialiasing, true);
        return;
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

void LayerRenderer::draw(QPainter& painter, const Layer& root, double mediaTime, double pixelRatio, bool cleared)
{
    cleared_ = cleared;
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
        draw(p, root, mediaTime, 1, true);
    }
    image.setDevicePixelRatio(scale);
    return image;
}

void LayerRenderer::drawOwn(QPainter& p, const Layer& layer, double)
{
    if (layer.backgroundColor().alpha() > 0) {
        cleared_ = false;
        p.fillRect(layer.bounds(), layer.backgroundColor());
    }
    if (!layer.contents().isNull()) blit(p, layer.bounds(), layer.contents(), cleared_);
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
        // Two pixels of nothing all round: a turned draw of the image then never meets an edge
        // that has ink (smooth sampling reaches one pixel in).
        e.rect = subtreeRect(layer, t);
        if (!e.rect.isEmpty()) e.rect.adjust(-edge / scale, -edge / scale, edge / scale, edge / scale);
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
    if (!e.image.isNull()) blit(p, e.rect, e.image, cleared_, true);
}

QRectF LayerRenderer::movingArea(const Layer& root, double t) const
{
    QRectF area;
    addMovingArea(area, root, QTransform(), t);
    return area;
}

void LayerRenderer::addMovingArea(QRectF& area, const Layer& l, const QTransform& toRoot, double t) const
{
    if (l.isHidden()) return;
    const QTransform here = l.toSuperlayer(t) * toRoot;
    if (l.isAnimating(t)) {
        if (const std::optional<double> reach = inkReach(l); reach && here.isAffine()) {
            // The ink lies in a circle about the anchor point; the transform makes it an ellipse.
            const QRectF& b = l.bounds();
            const QPointF centre = here.map(QPointF(b.x() + l.anchorPoint().x() * b.width(), b.y() + l.anchorPoint().y() * b.height()));
            const double rx = *reach * std::hypot(here.m11(), here.m21()), ry = *reach * std::hypot(here.m12(), here.m22());
            area = unite(area, QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry));
        } else {
            area = unite(area, here.mapRect(subtreeRect(l, t)));
        }
        return;
    }
    for (const Layer::Ptr& s : l.sublayers()) {
        if (s->isSubtreeAnimating(t)) addMovingArea(area, *s, here, t);
    }
}

std::optional<double> LayerRenderer::inkReach(const Layer& layer) const
{
    const auto it = cache_.find(&layer);
    if (it == cache_.end()) return std::nullopt;
    const Entry& e = it->second;
    if (e.layer.expired() || e.revision != layer.subtreeRevision() || e.image.isNull()) return std::nullopt;
    if (!e.reach) {
        const QRectF& b = layer.bounds();
        // In the image's pixels; each row's ink ends are the farthest it has from any point.
        const QPointF c = (QPointF(b.x() + layer.anchorPoint().x() * b.width(), b.y() + layer.anchorPoint().y() * b.height()) - e.rect.topLeft()) * e.scale;
        double far2 = -1;
        const int w = e.image.width();
        for (int y = 0; y < e.image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(e.image.constScanLine(y));
            int x0 = 0;
            while (x0 < w && qAlpha(row[x0]) == 0) ++x0;
            if (x0 == w) continue;
            int x1 = w;
            while (qAlpha(row[x1 - 1]) == 0) --x1;
            const double dy = std::max(std::abs(y - c.y()), std::abs(y + 1 - c.y()));
            const double dx = std::max(std::abs(x0 - c.x()), std::abs(x1 - c.x()));
            far2 = std::max(far2, dx * dx + dy * dy);
        }
        // One pixel more for what smooth sampling spreads beyond the last inked pixel.
        e.reach = far2 < 0 ? 0.0 : (std::sqrt(far2) + 1) / e.scale;
    }
    return e.reach;
}

}  // namespace layers
