#pragma once
// A layer: a rectangle of drawing placed in its superlayer, the unit a host composes a frame
// from. A layer has bounds in its own coordinates, a position in its superlayer's where its
// anchor point sits, a 4×4 transform applied about the anchor point, an opacity, a contents
// image stretched over its bounds, a background colour, sublayers drawn over it in order,
// optional clipping to its bounds and a compositing filter. Animations change the transform or
// opacity as shown at a media time (the presentation), never the values set here (the model).
//
//     auto record = Layer::make();
//     record->setBounds({0, 0, 300, 300});
//     record->setPosition({150, 150});
//     record->setContents(image);
//     record->addAnimation(spin, "spin");
//
// Layers are shared and changed on the main thread; any change marks the layer's subtree so a
// renderer knows which cached drawing is out of date.

#include "LayerAnimation.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace layers {

enum class CompositingFilter { none, multiply, screen };

class Layer : public std::enable_shared_from_this<Layer> {
public:
    using Ptr = std::shared_ptr<Layer>;
    static Ptr make();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // --- Model values ----------------------------------------------------------------------
    const QRectF& bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds);
    QPointF position() const { return position_; }
    void setPosition(QPointF position);
    // In unit coordinates of the bounds; the centre by default.
    QPointF anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(QPointF anchorPoint);
    const QMatrix4x4& transform() const { return transform_; }
    void setTransform(const QMatrix4x4& transform);
    void setAffineTransform(const QTransform& transform) { setTransform(QMatrix4x4(transform)); }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    // Drawn stretched over the bounds; its device pixel ratio says how sharp it is.
    const QImage& contents() const { return contents_; }
    void setContents(const QImage& contents);
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    bool masksToBounds() const { return masks_; }
    void setMasksToBounds(bool masks);
    CompositingFilter compositingFilter() const { return filter_; }
    void setCompositingFilter(CompositingFilter filter);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    QString name;

    // --- The tree ---------------------------------------------------------------------------
    const std::vector<Ptr>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }
    void addSublayer(const Ptr& layer);
    void insertSublayer(const Ptr& layer, std::size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();

    // --- Animations, by key ------------------------------------------------------------------
    // Replaces any animation under the same key.
    void addAnimation(const BasicAnimation& animation, const QString& key);
    void removeAnimation(const QString& key);
    void removeAllAnimations();
    const BasicAnimation* animation(const QString& key) const;
    std::vector<QString> animationKeys() const;
    const std::vector<std::pair<QString, BasicAnimation>>& animations() const { return animations_; }
    // Drops the finished animations that are removed on completion; true when one went.
    bool removeCompletedAnimations(double mediaTime);

    // --- Presentation at a media time -------------------------------------------------------
    QMatrix4x4 presentationTransform(double mediaTime) const;
    double presentationOpacity(double mediaTime) const;
    // The affine map from this layer's coordinates to its superlayer's, as presented.
    QTransform toSuperlayer(double mediaTime) const;
    // True when this layer's own animations still move at (or after) `mediaTime`.
    bool isAnimating(double mediaTime) const;
    // True when this layer or any below it is animating.
    bool isSubtreeAnimating(double mediaTime) const;
    // The latest change anywhere in the subtree: equal numbers mean nothing below changed.
    quint64 subtreeRevision() const;
    quint64 revision() const { return revision_; }

private:
    Layer() = default;
    void touch();
    void adopt(const Ptr& layer);

    QRectF bounds_;
    QPointF position_;
    QPointF anchorPoint_{0.5, 0.5};
    QMatrix4x4 transform_;
    double opacity_ = 1;
    QImage contents_;
    QColor background_ = Qt::transparent;
    bool masks_ = false;
    bool hidden_ = false;
    CompositingFilter filter_ = CompositingFilter::none;
    std::vector<Ptr> sublayers_;
    Layer* superlayer_ = nullptr;
    std::vector<std::pair<QString, BasicAnimation>> animations_;
    quint64 revision_ = 0;
};

}  // namespace layers
