#include "ViewLayers.h"

#include "Element.h"
#include "MotionElements.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace views {

namespace {

using layers::BasicAnimation;
using layers::Layer;

std::size_t mix(std::size_t a, std::size_t b) { return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2)); }

// The smallest rectangle of pixels with any ink.
QRect inkRect(const QImage& image)
{
    const int w = image.width(), h = image.height();
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x0 = 0;
        while (x0 < w && qAlpha(row[x0]) == 0) ++x0;
        if (x0 == w) continue;
        int x1 = w - 1;
        while (x1 > x0 && qAlpha(row[x1]) == 0) --x1;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (bottom < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void setSublayers(Layer& layer, const std::vector<Layer::Ptr>& list)
{
    if (layer.sublayers() == list) return;
    layer.removeAllSublayers();
    for (const Layer::Ptr& l : list) layer.addSublayer(l);
}

layers::TimingFunction timingOf(const UnitCurve& c) { return {c.startControlPoint(), c.endControlPoint()}; }

}  // namespace

// Draws the laid-out view into images, starting a new image wherever a moving part begins or
// ends, and gives each moving part a layer of its own.
class ViewLayers::Splitter final : public detail::LayerSplitter {
public:
    Splitter(ViewLayers& owner, Date at, double media) : owner_(owner), at_(at), media_(media) {}

    std::unordered_map<const detail::Element*, std::size_t> keys;
    std::unordered_map<const detail::Element*, FrameRenderer::Motion> motions;
    std::unordered_set<const detail::Element*> moving;
    std::unordered_set<const detail::Element*> taken;
    std::unordered_map<std::size_t, Layer::Ptr> used;
    bool isVolatile = false;

    void drawRoot(detail::Element& root, QSizeF size, double scale)
    {
        Level level{owner_.root_, detail::rootKey, QTransform::fromScale(scale, scale), QRectF(QPointF(), size), scale, 0, {}};
        levels_.push_back(level);
        begin(levels_.back(), levels_.back().toPixels, 1, QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        detail::DrawContext ctx{&painter_, &image_, image_.rect(), this};
        detail::drawOnPoolThread([&] { root.draw(ctx); });
        finish(levels_.back());
        setSublayers(*owner_.root_, levels_.back().sublayers);
        levels_.clear();
    }

    bool drawsAsLayer(detail::Element& e, detail::DrawContext& ctx, const QRectF& childBounds, const std::function<void(detail::DrawContext&)>& drawChild) override
    {
        if (!moving.count(&e)) return false;
        // A moving part that must be clipped, blended or drawn into an effect's own image
        // cannot be a layer: it is drawn in place, and the tree is updated every frame.
        if (ctx.painter != &painter_ || painter_.hasClipping() || painter_.compositionMode() != QPainter::CompositionMode_SourceOver) {
            isVolatile = true;
            return false;
        }
        taken.insert(&e);
        const QTransform P = painter_.worldTransform();
        const double opacity = painter_.opacity();
        const QPainter::RenderHints hints = painter_.renderHints();
        const std::size_t key = keys.at(&e);

        finish(levels_.back());
        Level& outer = levels_.back();

        // The container carries where the part stands (the transforms above it), the part's own
        // layer its motion, in the coordinates of the laid-out tree.
        const Layer::Ptr container = layer(mix(key, 1));
        container->setBounds({});
        container->setAnchorPoint({0, 0});
        container->setPosition({0, 0});
        container->setAffineTransform(P * outer.toPixels.inverted());
        container->setOpacity(opacity);
        outer.sublayers.push_back(container);

        const double scale = std::max(0.01, std::sqrt(std::abs(P.determinant())));
        const QRectF bounds(QPointF(std::floor(childBounds.left() * scale) / scale, std::floor(childBounds.top() * scale) / scale),
                            QPointF(std::ceil(childBounds.right() * scale) / scale, std::ceil(childBounds.bottom() * scale) / scale));
        const Layer::Ptr part = layer(key);
        part->setBounds(bounds);
        describeMotion(e, *part, bounds);
        setSublayers(*container, {part});

        if (!bounds.isEmpty()) {
            levels_.push_back(Level{part, key, QTransform::fromTranslate(-bounds.x(), -bounds.y()) * QTransform::fromScale(scale, scale), bounds, scale, 0, {}});
            begin(levels_.back(), levels_.back().toPixels, 1, hints);
            detail::DrawContext sub{&painter_, &image_, image_.rect(), this};
            drawChild(sub);
            finish(levels_.back());
            setSublayers(*part, levels_.back().sublayers);
            levels_.pop_back();
        } else {
            setSublayers(*part, {});
        }

        // What follows is drawn into a fresh image of the outer layer, as before the split.
        begin(levels_.back(), P, opacity, hints);
        ctx.target = &image_;
        ctx.visible = image_.rect();
        return true;
    }

private:
    struct Level {
        Layer::Ptr layer;
        std::size_t key;
        QTransform toPixels;  // the layer's coordinates to its images' pixels
        QRectF bounds;        // the area its images cover, in its coordinates
        double scale;
        int segment;
        std::vector<Layer::Ptr> sublayers;
    };

    Layer::Ptr layer(std::size_t key)
    {
        Layer::Ptr& slot = used[key];
        if (!slot) {
            const auto old = owner_.byKey_.find(key);
            slot = old != owner_.byKey_.end() ? old->second : Layer::make();
        }
        return slot;
    }

    void begin(const Level& level, const QTransform& transform, double opacity, QPainter::RenderHints hints)
    {
        const QSize px(std::max(1, int(std::ceil(level.bounds.width() * level.scale - 1e-6))), std::max(1, int(std::ceil(level.bounds.height() * level.scale - 1e-6))));
        image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        painter_.begin(&image_);
        painter_.setRenderHints(hints);
        painter_.setWorldTransform(transform);
        painter_.setOpacity(opacity);
    }

    // Ends the image being drawn and adds what it holds as the next layer of the level.
    void finish(Level& level)
    {
        painter_.end();
        const int segment = level.segment++;
        const QRect ink = inkRect(image_);
        if (ink.isEmpty()) return;
        const Layer::Ptr s = layer(mix(level.key, std::size_t(segment) + 2));
        QImage contents = image_.copy(ink);
        contents.setDevicePixelRatio(level.scale);
        const QRectF bounds(level.bounds.topLeft() + QPointF(ink.x(), ink.y()) / level.scale, QSizeF(ink.width(), ink.height()) / level.scale);
        s->setBounds(bounds);
        s->setAnchorPoint({0, 0});
        s->setPosition(bounds.topLeft());
        if (s->contents() != contents || s->contents().devicePixelRatio() != contents.devicePixelRatio()) {
            s->setContents(contents);
            ++owner_.contentRenders_;
            ++owner_.lastContentRenders_;
        }
        level.sublayers.push_back(s);
    }

    void describeMotion(detail::Element& e, Layer& part, const QRectF& bounds)
    {
        auto anchorAt = [&](QPointF anchor) {
            part.setAnchorPoint(bounds.isEmpty() ? QPointF(0, 0)
                                                 : QPointF((anchor.x() - bounds.x()) / bounds.width(), (anchor.y() - bounds.y()) / bounds.height()));
            part.setPosition(anchor);
        };
        if (const detail::ClockRotationElement* clock = e.clockRotation()) {
            anchorAt(clock->anchorPoint());
            const double start = clock->effect().angle(clock->date()) * std::numbers::pi / 180;
            part.setTransform(BasicAnimation::transformFor(layers::ValueFunction::rotateZ, {start}));
            BasicAnimation spin;
            spin.valueFunction = layers::ValueFunction::rotateZ;
            spin.fromValue = {start};
            spin.toValue = {start + 2 * std::numbers::pi};
            spin.timing = layers::TimingFunction::linear();
            spin.beginTime = media_;
            spin.duration = clock->effect().period;
            spin.repeatsForever = true;
            if (const BasicAnimation* running = part.animation("clock"); !running || !sameSpin(*running, spin)) part.addAnimation(spin, "clock");
            part.removeAnimation("motion");
            part.setOpacity(1);
            return;
        }
        part.removeAnimation("clock");
        const FrameRenderer::Motion& m = motions.at(&e);
        BasicAnimation a;
        a.fromValue = m.from;
        a.toValue = m.to;
        a.timing = timingOf(m.animation.curve());
        a.beginTime = media_ + (m.begin - at_) + m.animation.delaySeconds();
        a.duration = m.animation.duration();
        a.repeatsForever = m.animation.repeatsForever();
        a.autoreverses = m.animation.autoreverses();
        a.fillMode = layers::FillMode::both;
        a.removedOnCompletion = false;
        if (m.role == AnimatableRole::opacity) {
            anchorAt(bounds.topLeft());
            part.setTransform({});
            part.setOpacity(m.to.empty() ? 1 : m.to[0]);
            a.keyPath = QStringLiteral("opacity");
        } else {
            const auto parts = e.transformParts();
            const auto kind = parts ? parts->kind : detail::TransformParts::Kind::offset;
            const layers::ValueFunction f = kind == detail::TransformParts::Kind::rotation ? layers::ValueFunction::rotateZ
                                            : kind == detail::TransformParts::Kind::scale  ? layers::ValueFunction::scale
                                                                                           : layers::ValueFunction::translate;
            anchorAt(kind == detail::TransformParts::Kind::offset || !parts ? bounds.topLeft() : parts->anchor);
            part.setTransform(BasicAnimation::transformFor(f, m.to));
            part.setOpacity(1);
            a.valueFunction = f;
        }
        if (const BasicAnimation* running = part.animation("motion"); !running || !sameMotion(*running, a)) part.addAnimation(a, "motion");
    }

    // The same turning, begun at another moment but standing at the same angle now.
    bool sameSpin(const BasicAnimation& a, const BasicAnimation& b) const
    {
        if (a.duration != b.duration || !a.repeatsForever) return false;
        const auto va = a.valueAt(media_), vb = b.valueAt(media_);
        if (!va || !vb) return false;
        const double d = std::remainder((*va)[0] - (*vb)[0], 2 * std::numbers::pi);
        return std::abs(d) < 1e-6;
    }
    static bool sameMotion(const BasicAnimation& a, const BasicAnimation& b)
    {
        return a.keyPath == b.keyPath && a.valueFunction == b.valueFunction && a.fromValue == b.fromValue && a.toValue == b.toValue &&
               a.timing == b.timing && std::abs(a.beginTime - b.beginTime) < 1e-6 && a.duration == b.duration && a.repeatsForever == b.repeatsForever &&
               a.autoreverses == b.autoreverses;
    }

    ViewLayers& owner_;
    Date at_;
    double media_;
    std::vector<Level> levels_;
    QImage image_;
    QPainter painter_;
};

ViewLayers::ViewLayers(QSizeF size, double scale, const Environment& env) : frames_(size, scale, env), root_(Layer::make())
{
    root_->setAnchorPoint({0, 0});
}

void ViewLayers::update(Date at, double mediaTime)
{
    lastContentRenders_ = 0;
    Splitter splitter(*this, at, mediaTime);
    layout_ = frames_.layout(at, &splitter.motions);
    detail::Element& tree = layout_->root();
    bool changesLayout = false;
    detail::walkKeyed(tree, [&](detail::Element& e, std::size_t key) {
        splitter.keys[&e] = key;
        if (const auto* clock = e.clockRotation(); clock && clock->turns()) splitter.moving.insert(&e);
    });
    for (const auto& [e, m] : splitter.motions) {
        if (m.role == AnimatableRole::transform || m.role == AnimatableRole::opacity) splitter.moving.insert(e);
        else changesLayout = true;
    }
    root_->setBounds(QRectF(QPointF(), frames_.size()));
    root_->setPosition({0, 0});
    splitter.drawRoot(tree, frames_.size(), frames_.scale());
    // A moving part that was never offered to the splitter was drawn inside an effect's image.
    const bool missed = std::any_of(splitter.moving.begin(), splitter.moving.end(), [&](const detail::Element* e) { return !splitter.taken.count(e); });
    volatile_ = changesLayout || splitter.isVolatile || missed;
    byKey_ = std::move(splitter.used);
    nextText_ = layout_->nextTimeChange(at);
}

}  // namespace views
