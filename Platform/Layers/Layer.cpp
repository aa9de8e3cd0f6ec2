/*
 * Keeps a tree of layers whose properties have a stored value and, for a given media time, a
 * presented one worked out from the stored value and the layer's animations. An animatable setter
 * first lets an open transaction add an animation from the presented value to the new one, then
 * stores the value and takes a new revision. The presentation functions apply animations in list
 * order, each to the result so far. Sublayers are held by shared pointer, while superlayer_ is a
 * plain back pointer that insertion and removal must keep in step with sublayers_.
 */
#include "Layer.h"

#include "MediaClock.h"

#include <Blend.h>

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

namespace {

// The settings of one begin() and commit() pair. A nested transaction starts as a copy of the
// enclosing one, and its own changes end with its commit.
struct OpenTransaction {
    double duration = 0.25;
    TimingFunction timing;
    bool disableActions = false;
};

// One stack for the whole process; the innermost transaction is at the back, and only its settings
// count.
std::vector<OpenTransaction>& openTransactions()
{
    static std::vector<OpenTransaction> open;
    return open;
}

std::vector<double> rectNumbers(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool isTransformPath(const QString& path) { return path == QLatin1String("transform") || path.startsWith(QLatin1String("transform.")); }

// How many numbers a path takes; 0 for a path that is not animatable.
std::size_t numbersFor(const QString& path)
{
    // `contents` has no entry, so setValue() refuses it; images change through setContents().
    static const std::pair<const char*, std::size_t> paths[] = {
        {"opacity", 1},
        {"position", 2},
        {"bounds", 4},
        {"transform", 16},
        {"transform.rotation.z", 1},
        {"transform.rotation", 1},
        {"transform.scale", 1},
        {"transform.scale.x", 1},
        {"transform.scale.y", 1},
        {"transform.translation", 2},
        {"transform.translation.x", 1},
        {"transform.translation.y", 1},
    };
    for (const auto& [name, count] : paths) {
        if (path == QLatin1String(name)) return count;
    }
    return 0;
}

// In radians from -pi to pi, so a turn of 270 degrees reads as -90.
double rotationOf(const QMatrix4x4& m) { return std::atan2(double(m(1, 0)), double(m(0, 0))); }
double scaleXOf(const QMatrix4x4& m) { return std::hypot(double(m(0, 0)), double(m(1, 0))); }
// The determinant divided by the x scale, which keeps the sign: scale(2, -3) gives -6 / 2 = -3.
// The x scale is a length and never negative, so scale(-2, 3) reads as x 2, y -3 and a half turn.
// Without an x scale to divide by, the length of the y column is used.
double scaleYOf(const QMatrix4x4& m)
{
    const double sx = scaleXOf(m);
    return sx > 0 ? (double(m(0, 0)) * m(1, 1) - double(m(0, 1)) * m(1, 0)) / sx : std::hypot(double(m(0, 1)), double(m(1, 1)));
}

// A part of a transform, read as the path names it.
std::optional<std::vector<double>> partOf(const QMatrix4x4& m, const QString& path)
{
    if (path == QLatin1String("transform")) return fieldsOf(m);
    if (path == QLatin1String("transform.rotation.z") || path == QLatin1String("transform.rotation")) return std::vector<double>{rotationOf(m)};
    // The uniform path reports the x scale alone, even when y differs.
    if (path == QLatin1String("transform.scale") || path == QLatin1String("transform.scale.x")) return std::vector<double>{scaleXOf(m)};
    if (path == QLatin1String("transform.scale.y")) return std::vector<double>{scaleYOf(m)};
    if (path == QLatin1String("transform.translation")) return std::vector<double>{m(0, 3), m(1, 3)};
    if (path == QLatin1String("transform.translation.x")) return std::vector<double>{m(0, 3)};
    if (path == QLatin1String("transform.translation.y")) return std::vector<double>{m(1, 3)};
    return std::nullopt;
}

// The transform with one part replaced by `v` (or, additive, added to), the rest kept.
void setPart(QMatrix4x4& m, const QString& path, const std::vector<double>& v, bool additive)
{
    if (v.empty()) return;
    if (path == QLatin1String("transform")) {
        if (v.size() != 16) return;
        // The additive matrix goes on the left, so it acts after what `m` already does.
        m = additive ? matrixFromFields(v) * m : matrixFromFields(v);
    } else if (path == QLatin1String("transform.rotation.z") || path == QLatin1String("transform.rotation")) {
        // Turned about its own translation, so the scale and whatever else it holds stay.
        const double by = additive ? v[0] : v[0] - rotationOf(m);
        QMatrix4x4 turn;
        turn.translate(m(0, 3), m(1, 3));
        turn.rotate(float(by * 180 / M_PI), 0, 0, 1);
        turn.translate(-m(0, 3), -m(1, 3));
        m = turn * m;
    } else if (path.startsWith(QLatin1String("transform.scale"))) {
        const bool x = path != QLatin1String("transform.scale.y"), y = path != QLatin1String("transform.scale.x");
        const double sx = scaleXOf(m), sy = scaleYOf(m);
        // Targets, not factors: with an x scale of 2, an additive 0.5 aims at 2.5, while a plain
        // 0.5 aims at 0.5.
        const double tx = additive ? sx + v[0] : v[0], ty = additive ? sy + v[0] : v[0];
        // A scale of zero can't be brought to a target by multiplying, so the matrix is rebuilt
        // from the translation and the two scales. Nothing else, such as a rotation, is carried
        // over.
        if (std::abs(sx) < 1e-12 || std::abs(sy) < 1e-12) {
            QMatrix4x4 fresh;
            fresh.translate(m(0, 3), m(1, 3));
            fresh.scale(float(x ? tx : sx), float(y ? ty : sy), path == QLatin1String("transform.scale") ? float(tx) : 1.0f);
            m = fresh;
            return;
        }
        // scale() multiplies on the right, so it works along the layer's own axes and leaves the
        // translation alone. The factor is a ratio: from 2 to 3 it is 1.5. An axis that the path
        // doesn't name gets 1.
        m.scale(float(x ? tx / sx : 1), float(y ? ty / sy : 1), path == QLatin1String("transform.scale") ? float(tx / sx) : 1.0f);
    } else if (path.startsWith(QLatin1String("transform.translation"))) {
        const bool onlyY = path == QLatin1String("transform.translation.y");
        const bool both = path == QLatin1String("transform.translation");
        if (both && v.size() < 2) return;
        if (!onlyY) m(0, 3) = float(additive ? m(0, 3) + v[0] : v[0]);
        if (onlyY || both) {
            const double y = onlyY ? v[0] : v[1];
            m(1, 3) = float(additive ? m(1, 3) + y : y);
        }
    }
}

}  // namespace

void Transaction::begin() { openTransactions().push_back(openTransactions().empty() ? OpenTransaction{} : openTransactions().back()); }

void Transaction::commit()
{
    if (!openTransactions().empty()) openTransactions().pop_back();
}

void Transaction::setAnimationDuration(double seconds)
{
    // Without an open transaction this does nothing. Negative and non-finite durations become 0,
    // which animateChange() treats as no animation.
    if (!openTransactions().empty()) openTransactions().back().duration = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

void Transaction::setAnimationTimingFunction(const TimingFunction& timing)
{
    if (!openTransactions().empty()) openTransactions().back().timing = timing;
}

void Transaction::setDisableActions(bool disable)
{
    if (!openTransactions().empty()) openTransactions().back().disableActions = disable;
}

bool Transaction::isOpen() { return !openTransactions().empty(); }
double Transaction::animationDuration() { return openTransactions().empty() ? 0 : openTransactions().back().duration; }
TimingFunction Transaction::animationTimingFunction() { return openTransactions().empty() ? TimingFunction{} : openTransactions().back().timing; }
// True when no transaction is open, so changes made outside one take effect without an animation.
bool Transaction::disableActions() { return openTransactions().empty() || openTransactions().back().disableActions; }

void Layer::animateChange(const QString& keyPath, const std::vector<double>& to)
{
    if (Transaction::disableActions() || !(Transaction::animationDuration() > 0)) return;
    const double now = MediaClock::now();
    const std::optional<std::vector<double>> from = presentationValue(keyPath, now);
    if (!from || *from == to) return;
    BasicAnimation a;
    a.keyPath = keyPath;
    a.fromValue = *from;
    a.toValue = to;
    a.duration = Transaction::animationDuration();
    a.timing = Transaction::animationTimingFunction();
    a.beginTime = now;
    addAnimation(a, keyPath);
}

std::optional<std::vector<double>> Layer::value(const QString& keyPath) const
{
    if (keyPath == QLatin1String("opacity")) return std::vector<double>{opacity_};
    if (keyPath == QLatin1String("position")) return std::vector<double>{position_.x(), position_.y()};
    if (keyPath == QLatin1String("bounds")) return rectNumbers(bounds_);
    return partOf(transform_, keyPath);
}

bool Layer::setValue(const QString& keyPath, const std::vector<double>& v)
{
    // Refuses unknown paths and wrong counts before anything changes; `position`, for instance,
    // needs exactly two numbers.
    if (numbersFor(keyPath) == 0 || v.size() != numbersFor(keyPath)) return false;
    if (keyPath == QLatin1String("opacity")) {
        setOpacity(v[0]);
    } else if (keyPath == QLatin1String("position")) {
        setPosition({v[0], v[1]});
    } else if (keyPath == QLatin1String("bounds")) {
        setBounds({v[0], v[1], v[2], v[3]});
    } else {
        // Animates just the named part and then stores the matrix quietly. Going through
        // setTransform() would add a second animation, for the whole transform.
        animateChange(keyPath, v);
        QMatrix4x4 m = transform_;
        setPart(m, keyPath, v, false);
        setTransformQuietly(m);
    }
    return true;
}

std::optional<std::vector<double>> Layer::presentationValue(const QString& keyPath, double t) const
{
    if (keyPath == QLatin1String("opacity")) return std::vector<double>{presentationOpacity(t)};
    if (keyPath == QLatin1String("position")) {
        const QPointF p = presentationPosition(t);
        return std::vector<double>{p.x(), p.y()};
    }
    if (keyPath == QLatin1String("bounds")) return rectNumbers(presentationBounds(t));
    if (!isTransformPath(keyPath)) return std::nullopt;
    return partOf(presentationTransform(t), keyPath);
}

void Layer::setBounds(const QRectF& bounds)
{
    // An equal value returns before touch(), so the revision stays and no animation starts.
    if (bounds == bounds_) return;
    animateChange(QStringLiteral("bounds"), rectNumbers(bounds));
    bounds_ = bounds;
    touch();
}

void Layer::setPosition(QPointF position)
{
    if (position == position_) return;
    animateChange(QStringLiteral("position"), {position.x(), position.y()});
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
    animateChange(QStringLiteral("transform"), fieldsOf(transform));
    setTransformQuietly(transform);
}

void Layer::setTransformQuietly(const QMatrix4x4& transform)
{
    if (transform == transform_) return;
    transform_ = transform;
    touch();
}

void Layer::setOpacity(double opacity)
{
    // NaN and infinities become fully opaque; clamp() alone would let a NaN through, and a NaN
    // compares unequal to everything.
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity == opacity_) return;
    animateChange(QStringLiteral("opacity"), {opacity});
    opacity_ = opacity;
    touch();
}

void Layer::setContents(const QImage& contents)
{
    if (!Transaction::disableActions() && Transaction::animationDuration() > 0) {
        const double now = MediaClock::now();
        // The fade starts from the image presented now, so this must come before contents_ is
        // replaced. There is no equality test here: each call takes a new revision.
        BasicAnimation fade = BasicAnimation::contentsFade(presentationContents(now), contents, Transaction::animationDuration());
        fade.timing = Transaction::animationTimingFunction();
        fade.beginTime = now;
        addAnimation(fade, QStringLiteral("contents"));
    }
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

void Layer::setOpaque(bool opaque)
{
    if (opaque == opaque_) return;
    opaque_ = opaque;
    touch();
}

void Layer::setGeometryFlipped(bool flipped)
{
    if (flipped == flipped_) return;
    flipped_ = flipped;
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
    // The copy also matters when `layer` refers to an element of the old superlayer's list, which
    // adopt() erases.
    const Ptr keep = layer;  // it may be held only by its old superlayer
    adopt(keep);
    // The index is limited after adopt() because a move within the same parent shortens the list
    // first. Adding again one of three sublayers passes index 3, but only two are left, so it goes
    // in at 2.
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(std::min(index, sublayers_.size())), keep);
    touch();
}

void Layer::removeFromSuperlayer()
{
    // Kept in a local because erasing the list entry may drop the last reference to this layer; no
    // member is used after that. The old superlayer takes the new revision, since its content is
    // what changed.
    Layer* s = superlayer_;
    if (!s) return;
    superlayer_ = nullptr;
    auto& list = s->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ptr& p) { return p.get() == this; }), list.end());
    s->touch();
}

void Layer::removeAllSublayers()
{
    // Sublayers may live on through other owners, so their back pointers are cleared before the
    // list lets them go.
    for (const Ptr& l : sublayers_) l->superlayer_ = nullptr;
    sublayers_.clear();
    touch();
}

void Layer::addAnimation(const BasicAnimation& animation, const QString& key)
{
    // An animation added again under its key moves to the end of the list, and so is applied after
    // the others.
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

// Drops animations that are finished and marked for removal; finished ones without that mark stay
// and go on being applied. The result tells whether anything was dropped.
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
    // Order matters: a non-additive `transform` animation discards what earlier ones built up,
    // while part paths and additive ones build on it.
    for (const auto& [key, a] : animations_) {
        if (!isTransformPath(a.keyPath)) continue;
        const auto v = a.valueAt(mediaTime);
        if (!v) continue;
        if (a.keyPath == QLatin1String("transform") && a.valueFunction) {
            const QMatrix4x4 made = BasicAnimation::transformFor(*a.valueFunction, *v);
            m = a.additive ? made * m : made;
        } else {
            setPart(m, a.keyPath, *v, a.additive);
        }
    }
    return m;
}

double Layer::presentationOpacity(double mediaTime) const
{
    double o = opacity_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("opacity")) continue;
        // Clamped at each step, not once at the end: 0.8 with additive 0.5 gives 1.0, and a
        // following additive -0.3 then gives 0.7.
        if (const auto v = a.valueAt(mediaTime); v && !v->empty()) o = std::clamp(a.additive ? o + (*v)[0] : (*v)[0], 0.0, 1.0);
    }
    return o;
}

QPointF Layer::presentationPosition(double mediaTime) const
{
    QPointF p = position_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("position")) continue;
        if (const auto v = a.valueAt(mediaTime); v && v->size() == 2) p = a.additive ? p + QPointF((*v)[0], (*v)[1]) : QPointF((*v)[0], (*v)[1]);
    }
    return p;
}

QRectF Layer::presentationBounds(double mediaTime) const
{
    QRectF b = bounds_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("bounds")) continue;
        if (const auto v = a.valueAt(mediaTime); v && v->size() == 4) {
            const QRectF r((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
            // Additive bounds add origin to origin and size to size; this is not a union of
            // rectangles.
            b = a.additive ? QRectF(b.topLeft() + r.topLeft(), b.size() + r.size()) : r;
        }
    }
    return b;
}

QImage Layer::presentationContents(double mediaTime) const
{
    QImage shown = contents_;
    for (const auto& [key, a] : animations_) {
        if (a.keyPath != QLatin1String("contents")) continue;
        const auto v = a.valueAt(mediaTime);
        if (!v || v->empty()) continue;
        const double share = std::clamp((*v)[0], 0.0, 1.0);
        // A fade without a start image begins from what is shown so far. If either image is null
        // there is nothing to mix, and any share above 0 shows the target.
        const QImage& from = a.fromContents.isNull() ? shown : a.fromContents;
        if (share <= 0) shown = from;
        else if (share >= 1 || from.isNull() || a.toContents.isNull()) shown = a.toContents;
        else {
            shown = imaging::mix(from, a.toContents, share);
            shown.setDevicePixelRatio(from.devicePixelRatio());
        }
    }
    return shown;
}

QTransform Layer::sublayerTransform(double mediaTime) const
{
    if (!flipped_) return {};
    const QRectF b = presentationBounds(mediaTime);
    // Maps y to top + bottom - y, which mirrors within the presented bounds. For bounds from 10 to
    // 110 the sum is 120, so 10 becomes 110 and 110 becomes 10.
    return QTransform(1, 0, 0, -1, 0, b.top() + b.bottom());
}

// Counts unfinished `bounds` and `contents` animations only; opacity, position and transform
// animations don't make this true.
bool Layer::animatesOwnDrawing(double mediaTime) const
{
    return std::any_of(animations_.begin(), animations_.end(), [&](const auto& a) {
        return (a.second.keyPath == QLatin1String("bounds") || a.second.keyPath == QLatin1String("contents")) && !a.second.isFinished(mediaTime);
    });
}

QTransform Layer::toSuperlayer(double mediaTime) const
{
    const QRectF b = presentationBounds(mediaTime);
    const QPointF anchor(b.x() + anchorPoint_.x() * b.width(), b.y() + anchorPoint_.y() * b.height());
    const QPointF position = presentationPosition(mediaTime);
    // QTransform products apply from left to right: the anchor moves to the origin, the transform
    // acts there, and the result moves to the position. With bounds 100 by 50 at the origin,
    // anchor (0.5, 0.5), position (200, 100) and no transform, the corner (0, 0) goes to (-50,
    // -25) and ends at (150, 75).
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * presentationTransform(mediaTime).toTransform() *
           QTransform::fromTranslate(position.x(), position.y());
}

std::optional<double> Layer::preferredFrameRate(double mediaTime) const
{
    std::optional<double> fastest;
    for (const auto& [key, a] : animations_) {
        if (a.isFinished(mediaTime)) continue;
        const FrameRateRange& r = a.preferredFrameRateRange;
        const double rate = r.preferred > 0 ? r.preferred : r.maximum > 0 ? r.maximum : r.minimum;
        // One running animation without a rate makes the whole answer empty, whatever the others
        // ask for. Empty is also the answer when nothing runs. Otherwise the highest rate wins: 30
        // and 60 give 60.
        if (!(rate > 0)) return std::nullopt;
        fastest = std::max(fastest.value_or(0.0), rate);
    }
    return fastest;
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

// Walks the whole subtree on each call. The result doesn't fall back when the newest sublayer is
// removed: the superlayer is touched then and gets a still higher number.
quint64 Layer::subtreeRevision() const
{
    quint64 r = revision_;
    for (const Ptr& l : sublayers_) r = std::max(r, l->subtreeRevision());
    return r;
}

}  // namespace layers
