#pragma once
// A layer: a rectangle of drawing placed in its superlayer, the unit a host composes a frame
// from. A layer has bounds in its own coordinates, a position in its superlayer's where its
// anchor point sits, a 4×4 transform applied about the anchor point, an opacity, a contents
// image stretched over its bounds, a background colour, sublayers drawn over it in order,
// optional clipping to its bounds and a compositing filter. Animations change the transform,
// opacity, position, bounds or contents as shown at a media time (the presentation), never the values set
// here (the model). Inside a Transaction a change of one of these animates by itself from what is
// shown to the new value (an implicit animation); outside any, it shows at once.
//
// Sublayers are placed with y growing downwards from the top of the bounds, as Qt draws; a layer
// whose geometry is flipped places them with y growing upwards from the bottom instead (a whole
// tree built that way needs only its root flipped). Contents images show upright either way.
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
#include <optional>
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
    // A promise that the contents cover the bounds with no transparency: they are then copied
    // onto what lies beneath, where they land pixel for pixel, instead of blended over it.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque);
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    bool masksToBounds() const { return masks_; }
    void setMasksToBounds(bool masks);
    CompositingFilter compositingFilter() const { return filter_; }
    void setCompositingFilter(CompositingFilter filter);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Sublayers placed from the bottom of the bounds, y upwards.
    bool isGeometryFlipped() const { return flipped_; }
    void setGeometryFlipped(bool flipped);
    QString name;

    // --- Values by key path (see LayerAnimation.h for the paths and their numbers) -----------
    // The model value, or nothing for a path that is not animatable.
    std::optional<std::vector<double>> value(const QString& keyPath) const;
    // Sets the model value; false for an unknown path or the wrong count of numbers. Inside a
    // transaction that allows actions it animates from the value shown now.
    bool setValue(const QString& keyPath, const std::vector<double>& value);
    // The value as presented at a media time: the model with the animations on that path (or, for
    // parts of the transform, on the whole transform and its parts) applied in the order added.
    std::optional<std::vector<double>> presentationValue(const QString& keyPath, double mediaTime) const;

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
    QPointF presentationPosition(double mediaTime) const;
    // The contents image as shown: the model's, or the mix a "contents" fade shows.
    QImage presentationContents(double mediaTime) const;
    QRectF presentationBounds(double mediaTime) const;
    // Where sublayers' coordinates (their toSuperlayer) land in this layer's: the flip within the
    // presented bounds when the geometry is flipped, else nothing.
    QTransform sublayerTransform(double mediaTime) const;
    // True while an animation changes what the layer itself draws (its bounds or contents), so a drawing of
    // it cannot be kept.
    bool animatesOwnDrawing(double mediaTime) const;
    // The affine map from this layer's coordinates to its superlayer's, as presented.
    QTransform toSuperlayer(double mediaTime) const;
    // The fastest rate the layer's running animations prefer, when every one of them states a
    // range; nothing when one states none, or none runs.
    std::optional<double> preferredFrameRate(double mediaTime) const;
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
    // Before a model change of `keyPath` to `to`: the implicit animation an open transaction asks for.
    void animateChange(const QString& keyPath, const std::vector<double>& to);
    void setTransformQuietly(const QMatrix4x4& transform);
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
    bool flipped_ = false;
    bool opaque_ = false;
    CompositingFilter filter_ = CompositingFilter::none;
    std::vector<Ptr> sublayers_;
    Layer* superlayer_ = nullptr;
    std::vector<std::pair<QString, BasicAnimation>> animations_;
    quint64 revision_ = 0;
};

// A group of layer changes with the settings of their implicit animations: a duration (0.25 s
// unless set), a timing curve (linear unless set) and whether actions are disabled (then changes
// show at once). Transactions nest; an inner one starts with its outer one's settings. Main
// thread only, as layers are.
class Transaction {
public:
    static void begin();
    static void commit();
    static void setAnimationDuration(double seconds);
    static void setAnimationTimingFunction(const TimingFunction& timing);
    static void setDisableActions(bool disable);
    // The innermost open transaction's settings; with none open, changes never animate.
    static bool isOpen();
    static double animationDuration();
    static TimingFunction animationTimingFunction();
    static bool disableActions();
};

// begin() now, commit() at the end of the scope.
class ScopedTransaction {
public:
    ScopedTransaction() { Transaction::begin(); }
    ~ScopedTransaction() { Transaction::commit(); }
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;
};

}  // namespace layers
