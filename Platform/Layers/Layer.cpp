#include "Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace layers {

namespace {
// One counter for every layer: a subtree's revision is the largest below it, so any change
// anywhere under a layer gives it a number it never had.
std::atomic<quint64> nextRevision{1};
}  // namespace

Layer::Ptr Layer::make()
{
    Ptr l(new Layer());
    l->touch();
    return l;
}

void Layer::touch() { revision_ = nextRevision++; }

void Layer::setBounds(const QRectF& bounds)
{
    if (bounds == bounds_) return;
    bounds_ = bounds;
    touch();
}

void Layer::setPosition(QPointF position)
{
    if (position == position_) return;
    position_ = position;
    touch();
}

void Layer::setAnchorPoint(QPointF anchorPoint)
{
    if (anchorPoint == anchorPoint_) return;
    anchorPoint_ = anchorPoint;
    touch();
}

void Layer::setTransform(const QMatrix4x4& transform)
{
    if (transform == transform_) return;
    transform_ = transform;
    touch();
}

void Layer::setOpacity(double opacity)
{
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity == opacity_) return;
    opacity_ = opacity;
    touch();
}

void Layer::setContents(const QImage& contents)
{
    contents_ = contents;
    touch();
}

void Layer::setBackgroundColor(const QColor& color)
{
    if (color == background_) return;
    background_ = color;
    touch();
}

void Layer::setMasksToBounds(bool masks)
{
    if (masks == masks_) return;
    masks_ = masks;
    touch();
}

void Layer::setCompositingFilter(CompositingFilter filter)
{
    if (filter == filter_) return;
    filter_ = filter;
    touch();
}

void Layer::setHidden(bool hidden)
{
    if (hidden == hidden_) return;
    hidden_ = hidden;
    touch();
}

void Layer::adopt(const Ptr& layer)
{
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
}

void Layer::addSublayer(const Ptr& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const Ptr& layer, std::size_t index)
{
    if (!layer || layer.get() == this) return;
    // A layer cannot hold one of its own ancestors.
    for (Layer* a = superlayer_; a; a = a->superlayer_) {
        if (a == layer.get()) return;
    }
    const Ptr keep = layer;  // it may be held only by its old superlayer
    adopt(keep);
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(std::min(index, sublayers_.size())), keep);
    touch();
}

void Layer::removeFromSuperlayer()
{
    Layer* s = superlayer_;
    if (!s) return;
    superlayer_ = nullptr;
    auto& list = s->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ptr& p) { return p.get() == this; }), list.end());
    s->touch();
}

void Layer::removeAllSublayers()
{
    for (const Ptr& l : sublayers_) l->superlayer_ = nullptr;
    sublayers_.clear();
    touch();
}

void Layer::addAnimation(const BasicAnimation& animation, const QString& key)
{
    removeAnimation(key);
    animations_.emplace_back(key, animation);
    touch();
}

void Layer::removeAnimation(const QString& key)
{
    const auto it = std::remove_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a.first == key; });
    if (it == animations_.end()) return;
    animations_.erase(it, animations_.end());
    touch();
}

void Layer::removeAllAnimations()
{
    if (animations_.empty()) return;
    animations_.clear();
    touch();
}

const BasicAnimation* Layer::animation(const QString& key) const
{
    for (const auto& [k, a] : animations_) {
        if (k == key) return &a;
    }
    return nullptr;
}

std::vector<QString> Layer::animationKeys() const
{
    std::vector<QString> keys;
    for (const auto& a : animations_) keys.push_back(a.first);
    return keys;
}

bool Layer::removeCompletedAnimations(double mediaTime)
{
    const auto it = std::remove_if(animations_.begin(), animations_.end(),
                                   [&](const auto& a) { return a.second.removedOnCompletion && a.second.isFinished(mediaTime); });
    if (it == animations_.end()) return false;
    animations_.erase(it, animations_.end());
    touch();
    return true;
}

QMatrix4x4 Layer::presentationTransform(double mediaTime) const
{
    QMatrix4x4 m = transform_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("transform") || !a.valueFunction) continue;
        if (const auto v = a.valueAt(mediaTime)) m = BasicAnimation::transformFor(*a.valueFunction, *v);
    }
    return m;
}

double Layer::presentationOpacity(double mediaTime) const
{
    double o = opacity_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("opacity")) continue;
        if (const auto v = a.valueAt(mediaTime); v && !v->empty()) o = std::clamp((*v)[0], 0.0, 1.0);
    }
    return o;
}

QTransform Layer::toSuperlayer(double mediaTime) const
{
    const QPointF anchor(bounds_.x() + anchorPoint_.x() * bounds_.width(), bounds_.y() + anchorPoint_.y() * bounds_.height());
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * presentationTransform(mediaTime).toTransform() *
           QTransform::fromTranslate(position_.x(), position_.y());
}

bool Layer::isAnimating(double mediaTime) const
{
    for (const auto& [key, a] : animations_) {
        if (!a.isFinished(mediaTime)) return true;
    }
    return false;
}

bool Layer::isSubtreeAnimating(double mediaTime) const
{
    if (isAnimating(mediaTime)) return true;
    return std::any_of(sublayers_.begin(), sublayers_.end(), [&](const Ptr& l) { return l->isSubtreeAnimating(mediaTime); });
}

quint64 Layer::subtreeRevision() const
{
    quint64 r = revision_;
    for (const Ptr& l : sublayers_) r = std::max(r, l->subtreeRevision());
    return r;
}

}  // namespace layers
