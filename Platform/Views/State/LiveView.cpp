/*
 * Keeps an image in step with a view. Setters record a change and raise a flag, and the handler is
 * called when the first flag goes up. update() then clears the flags, lays out, moves elements
 * along their animation tracks and repaints only the area that differs. That area comes from
 * comparing the new layout with the bounds, components and moving places stored by the previous
 * update.
 */
#include "LiveView.h"

#include <MediaClock.h>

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
    // Read before the flag is raised, so several changes in a row call the handler once.
    const bool was = needsUpdate();
    all_ = true;
    if (!was && onInvalidate_) onInvalidate_();
}

void LiveView::setView(const View& view)
{
    view_ = view;
    // Kept for the later update(). A plain transaction does not overwrite one that is still
    // waiting.
    if (const Transaction t = Transaction::current(); t.animation || t.disablesAnimations) viewTransaction_ = t;
    invalidateAll();
}

void LiveView::frameDue()
{
    if (!isAnimating()) return;
    const bool was = needsUpdate();
    frame_ = true;
    if (!was && onInvalidate_) onInvalidate_();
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

bool LiveView::needsUpdate() const { return all_ || frame_ || graph_.needsUpdate(); }

// Replaces the stored bounds and moving places as it compares, so it must run exactly once per
// layout.
QRegion LiveView::changedArea(const std::unordered_map<const detail::Element*, AnimatedMotion>& motions)
{
    std::unordered_set<std::size_t> moving;
    std::unordered_map<std::size_t, QRectF> bounds;
    std::unordered_map<std::size_t, QRectF> components;
    std::vector<QRectF> movedHere;
    bounds.reserve(bounds_.size());
    detail::walkKeyed(layout_->root(), [&](detail::Element& e, std::size_t key) {
        const QRectF r = e.visualBounds();
        bounds.emplace(key, r);
        if (auto c = detail::componentKey(e)) components.emplace(*c, r);
        // A moving opacity or colour keeps its bounds; its last frame is drawn as well.
        if (motions.empty() && moving_.empty()) return;
        const bool moves = motions.contains(&e);
        if (moves) moving.insert(key);
        if (moves || moving_.contains(key)) movedHere.push_back(r);
    });
    QRegion area;
    auto add = [&](const QRectF& r) {
        // Rounded outwards and widened by a point to cover soft edges: a span from 10.3 to 20.6
        // becomes 10 to 21, then 9 to 22.
        if (!r.isEmpty()) area += r.toAlignedRect().adjusted(-1, -1, 1, 1);
    };
    for (const QRectF& r : movedHere) add(r);
    moving_ = std::move(moving);
    bool all = false;
    for (const std::size_t c : graph_.dirtyComponents()) {
        // A model read outside every component (0) may have changed anything.
        if (c == 0) all = true;
        // Both the new and the former frame are added, since a component that shrank must also
        // clear what it left.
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
    // Returned only after the stored maps are replaced, so the next comparison starts from this
    // layout.
    if (all) return QRegion(QRect(QPoint(), size_.toSize()).adjusted(-1, -1, 1, 1));
    return area;
}

QRegion LiveView::update()
{
    // With an empty size the flags stay raised, and the work waits until a size is set.
    if (!needsUpdate() || size_.isEmpty()) return {};
    const bool all = all_;
    all_ = false;
    frame_ = false;
    // The changes animate under the transaction they were made in; the window's first frame
    // shows things where they are.
    std::optional<Transaction> transaction = graph_.pendingTransaction();
    // A transaction from the graph's changes wins over the one from setView, which is used up
    // either way.
    if (!transaction) transaction = viewTransaction_;
    viewTransaction_.reset();
    std::optional<Animation> animation;
    if (transaction && !transaction->disablesAnimations) animation = transaction->animation;
    const Date now(layers::MediaClock::now());
    const bool animate = layout_.has_value();
    std::unordered_map<const detail::Element*, AnimatedMotion> motions;
    layout_ = graph_.layout(
        view_, size_, scale_, env_,
        [&](detail::Element& root) {
            // layout_ still holds the previous layout while this runs, so the tracks can compare
            // old and new elements.
            tracks_.take(root, now, animation, animate, layout_ ? &layout_->root() : nullptr, scale_);
            tracks_.apply(root, now, true, &motions);
        },
        [&](detail::Element& root) { tracks_.apply(root, now, false, &motions); });
    const QRect whole(QPoint(), QSize(int(std::ceil(size_.width())), int(std::ceil(size_.height()))));
    QRegion area = changedArea(motions);
    // Views that are leaving: where they stand now and where they stood at the last frame.
    const QRectF leaving = tracks_.leavingArea(now);
    for (const QRectF& r : {leaving, leavingArea_}) {
        if (!r.isEmpty()) area += r.toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    leavingArea_ = leaving;
    leavingMotion_ = !leaving.isEmpty();
    // The small subtraction stops rounding noise from adding a pixel: 201.0000000001 gives 201,
    // while 226.5 still gives 227.
    const QSize px(int(std::ceil(size_.width() * scale_ - 1e-6)), int(std::ceil(size_.height() * scale_ - 1e-6)));
    if (all || image_.size() != px || image_.devicePixelRatio() != scale_) {
        // A new image has undefined pixels, so all of it must be painted.
        image_ = QImage(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        area = QRegion(whole);
    }
    area &= whole;
    lastArea_ = 0;
    // The rectangles of a region do not overlap, so their areas simply add up.
    for (const QRect& r : area) lastArea_ += double(r.width()) * r.height();
    if (area.isEmpty()) return area;
    // The view layer reads device pixels from the painter's transform, not the image's ratio.
    image_.setDevicePixelRatio(1);
    {
        QPainter p(&image_);
        p.scale(scale_, scale_);
        p.setClipRegion(area);
        // Source mode replaces the old pixels. Blending a transparent background over them would
        // leave the last drawing visible.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(whole, background_);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        detail::drawHere(*layout_, p);
        // Departing views are no longer in the layout, so they are drawn separately, on top.
        tracks_.drawLeaving(p, now);
    }
    // Restored for the host, and for the ratio check in the next update, which would otherwise
    // rebuild the image at scales other than 1.
    image_.setDevicePixelRatio(scale_);
    return area;
}

}  // namespace views
