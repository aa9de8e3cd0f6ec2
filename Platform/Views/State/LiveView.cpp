#include "LiveView.h"

#include <QPainter>

#include <cmath>

namespace views {

namespace detail {
std::optional<std::size_t> componentKey(const Element& e);
}

LiveView::LiveView()
{
    graph_.setInvalidationHandler([this] {
        if (onInvalidate_) onInvalidate_();
    });
}

void LiveView::setInvalidationHandler(std::function<void()> handler) { onInvalidate_ = std::move(handler); }

void LiveView::invalidateAll()
{
    const bool was = needsUpdate();
    all_ = true;
    if (!was && onInvalidate_) onInvalidate_();
}

void LiveView::setView(const View& view)
{
    view_ = view;
    invalidateAll();
}

void LiveView::setEnvironment(const Environment& env)
{
    if (env == env_) return;
    env_ = env;
    invalidateAll();
}

void LiveView::setSize(QSizeF size, double scale)
{
    if (size == size_ && scale == scale_) return;
    size_ = size;
    scale_ = scale > 0 ? scale : 1;
    invalidateAll();
}

void LiveView::setBackground(const QColor& color)
{
    if (color == background_) return;
    background_ = color;
    invalidateAll();
}

bool LiveView::needsUpdate() const { return all_ || graph_.needsUpdate(); }

QRegion LiveView::changedArea()
{
    std::unordered_map<std::size_t, QRectF> bounds;
    std::unordered_map<std::size_t, QRectF> components;
    bounds.reserve(bounds_.size());
    detail::walkKeyed(layout_->root(), [&](detail::Element& e, std::size_t key) {
        const QRectF r = e.visualBounds();
        bounds.emplace(key, r);
        if (auto c = detail::componentKey(e)) components.emplace(*c, r);
    });
    QRegion area;
    auto add = [&](const QRectF& r) {
        if (!r.isEmpty()) area += r.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    bool all = false;
    for (const std::size_t c : graph_.dirtyComponents()) {
        // A model read outside every component (0) may have changed anything.
        if (c == 0) all = true;
        if (auto it = components.find(c); it != components.end()) add(it->second);
        if (auto it = components_.find(c); it != components_.end()) add(it->second);
    }
    for (const auto& [key, r] : bounds) {
        auto it = bounds_.find(key);
        if (it == bounds_.end()) add(r);
        else if (it->second != r) {
            add(r);
            add(it->second);
        }
    }
    for (const auto& [key, r] : bounds_) {
        if (!bounds.contains(key)) add(r);
    }
    bounds_ = std::move(bounds);
    components_ = std::move(components);
    if (all) return QRegion(QRect(QPoint(), size_.toSize()).adjusted(-1, -1, 1, 1));
    return area;
}

QRegion LiveView::update()
{
    if (!needsUpdate() || size_.isEmpty()) return {};
    const bool all = all_;
    all_ = false;
    layout_ = graph_.layout(view_, size_, scale_, env_);
    const QRect whole(QPoint(), QSize(int(std::ceil(size_.width())), int(std::ceil(size_.height()))));
    QRegion area = changedArea();
    const QSize px(int(std::ceil(size_.width() * scale_ - 1e-6)), int(std::ceil(size_.height() * scale_ - 1e-6)));
    if (all || image_.size() != px || image_.devicePixelRatio() != scale_) {
        image_ = QImage(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        area = QRegion(whole);
    }
    area &= whole;
    lastArea_ = 0;
    for (const QRect& r : area) lastArea_ += double(r.width()) * r.height();
    if (area.isEmpty()) return area;
    // The view layer reads device pixels from the painter's transform, not the image's ratio.
    image_.setDevicePixelRatio(1);
    {
        QPainter p(&image_);
        p.scale(scale_, scale_);
        p.setClipRegion(area);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(whole, background_);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        detail::drawHere(*layout_, p);
    }
    image_.setDevicePixelRatio(scale_);
    return area;
}

}  // namespace views
