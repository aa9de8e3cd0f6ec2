#include "ViewLayers.h"

#include "Element.h"
#include "MotionElements.h"

#include <QPainter>
#include <QPainterPath>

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

// Gives `layer` the inked part of `image`, whose pixels stand at `origin` (in pixels of a level
// covering `area` at `scale`); false when nothing is inked. Counts the layers whose pixels changed.
bool setInk(Layer& layer, const QImage& image, QPoint origin, const QRectF& area, double scale, int& changes)
{
    const QRect ink = inkRect(image);
    if (ink.isEmpty()) return false;
    QImage contents = image.copy(ink);
    contents.setDevicePixelRatio(scale);
    const QRectF bounds(area.topLeft() + QPointF(ink.topLeft() + origin) / scale, QSizeF(ink.width(), ink.height()) / scale);
    layer.setBounds(bounds);
    layer.setAnchorPoint({0, 0});
    layer.setPosition(bounds.topLeft());
    if (layer.contents() != contents || layer.contents().devicePixelRatio() != contents.devicePixelRatio()) {
        layer.setContents(contents);
        ++changes;
    }
    return true;
}

void setSublayers(Layer& layer, const std::vector<Layer::Ptr>& list)
{
    if (layer.sublayers() == list) return;
    layer.removeAllSublayers();
    for (const Layer::Ptr& l : list) layer.addSublayer(l);
}

layers::TimingFunction timingOf(const UnitCurve& c) { return {c.startControlPoint(), c.endControlPoint()}; }

// The rectangle a clip outline is, when it is one: every corner of its outline on the edge of
// its bounds, and as much area inside as they hold.
std::optional<QRectF> rectangleOf(const QPainterPath& clip)
{
    const QRectF box = clip.boundingRect();
    if (box.isEmpty()) return box;
    const QList<QPolygonF> polygons = clip.toFillPolygons();
    if (polygons.size() != 1) return std::nullopt;
    const QPolygonF& polygon = polygons.front();
    const double tolerance = 1e-3;
    double area = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const bool onEdge = std::abs(a.x() - box.left()) < tolerance || std::abs(a.x() - box.right()) < tolerance ||
                            std::abs(a.y() - box.top()) < tolerance || std::abs(a.y() - box.bottom()) < tolerance;
        if (!onEdge) return std::nullopt;
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (std::abs(std::abs(area) / 2 - box.width() * box.height()) > tolerance * (box.width() + box.height())) return std::nullopt;
    return box;
}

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
        // A moving part that must be blended, drawn into an effect's own image or cut to a
        // shape other than a rectangle cannot be a layer: it is drawn in place, and the tree is
        // updated every frame.
        if (ctx.painter != &painter_ || painter_.compositionMode() != QPainter::CompositionMode_SourceOver) {
            isVolatile = true;
            return false;
        }
        const QTransform P = painter_.worldTransform();
        // The clip in the image's pixels, and the rectangle a layer cuts the part to (none when
        // the part is a turn that keeps inside the clip at every angle).
        QPainterPath clip;
        std::optional<QRectF> cut;
        if (painter_.hasClipping()) {
            clip = P.map(painter_.clipPath());
            if (!e.clockRotation() || !clip.contains(P.mapRect(e.visualBounds()))) {
                cut = rectangleOf(clip);
                if (!cut) {
                    isVolatile = true;
                    return false;
                }
            }
        }
        taken.insert(&e);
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
        if (cut) {
            // A layer of the clip's rectangle, in the outer layer's coordinates, cuts the part.
            const Layer::Ptr clipper = layer(mix(mix(key, 1), 1));
            const QRectF bounds = outer.toPixels.inverted().mapRect(*cut);
            clipper->setBounds(bounds);
            clipper->setAnchorPoint({0, 0});
            clipper->setPosition(bounds.topLeft());
            clipper->setTransform({});
            clipper->setMasksToBounds(true);
            setSublayers(*clipper, {container});
            outer.sublayers.push_back(clipper);
        } else {
            outer.sublayers.push_back(container);
        }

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

        // What follows is drawn into a fresh image of the outer layer, as before the split, and
        // under the same clip.
        begin(levels_.back(), P, opacity, hints);
        clipTo(clip, P);
        ctx.target = &image_;
        ctx.visible = image_.rect();
        return true;
    }

    bool drawsLiveText(detail::Element& e, detail::DrawContext& ctx) override
    {
        // Only texts drawn straight into the top level's images, which nothing above transforms.
        if (ctx.painter != &painter_ || levels_.size() != 1 || painter_.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
        LiveTextLayer text;
        text.element = &e;
        text.transform = painter_.worldTransform();
        text.opacity = painter_.opacity();
        text.hints = painter_.renderHints();
        if (painter_.hasClipping()) text.clip = text.transform.map(painter_.clipPath());
        Level& level = levels_.back();
        text.area = level.bounds;
        text.scale = level.scale;

        finish(level);
        begin(level, text.transform, text.opacity, text.hints);
        clipTo(text.clip, text.transform);
        detail::DrawContext plain{&painter_, &image_, image_.rect(), nullptr};
        e.draw(plain);
        text.layer = finish(level);
        const QTransform at = text.transform;
        const double opacity = text.opacity;
        const QPainter::RenderHints hints = text.hints;
        const QPainterPath clip = text.clip;
        if (text.layer) texts.push_back(std::move(text));

        begin(level, at, opacity, hints);
        clipTo(clip, at);
        ctx.target = &image_;
        ctx.visible = image_.rect();
        return true;
    }

    std::vector<LiveTextLayer> texts;

private:
    // Sets a clip given in the image's pixels, under the drawing's transform `at`.
    void clipTo(const QPainterPath& clip, const QTransform& at)
    {
        if (clip.isEmpty()) return;
        painter_.resetTransform();
        painter_.setClipPath(clip);
        painter_.setWorldTransform(at);
    }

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

    // Ends the image being drawn and adds what it holds as the next layer of the level (none
    // when nothing is inked).
    Layer::Ptr finish(Level& level)
    {
        painter_.end();
        const int segment = level.segment++;
        const Layer::Ptr s = layer(mix(level.key, std::size_t(segment) + 2));
        int changes = 0;
        if (!setInk(*s, image_, QPoint(), level.bounds, level.scale, changes)) return nullptr;
        owner_.contentRenders_ += changes;
        owner_.lastContentRenders_ += changes;
        level.sublayers.push_back(s);
        return s;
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
    // Live texts can be drawn again alone only when every one of them has a layer of its own.
    int live = 0;
    detail::walkKeyed(tree, [&](detail::Element& e, std::size_t) { live += e.nextTimeChange(at).has_value(); });
    texts_ = std::move(splitter.texts);
    if (int(texts_.size()) != live) texts_.clear();
    textsApart_ = int(texts_.size()) == live;
}

std::optional<QRectF> ViewLayers::updateTexts(Date at)
{
    if (!layout_ || !textsApart_) return std::nullopt;
    for (const LiveTextLayer& t : texts_)
        if (!t.element->retime(at)) return std::nullopt;
    QRectF changed;
    for (const LiveTextLayer& t : texts_) {
        // Drawn into an image of its own reach only, at its place among the level's pixels.
        const QRect box = t.transform.mapRect(t.element->visualBounds()).toAlignedRect().adjusted(-1, -1, 1, 1) &
                          QRect(QPoint(), QSize(int(std::ceil(t.area.width() * t.scale - 1e-6)), int(std::ceil(t.area.height() * t.scale - 1e-6))));
        const QRectF before = t.layer->contents().isNull() ? QRectF() : t.layer->bounds();
        if (box.isEmpty()) continue;
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(t.hints);
        p.translate(-box.topLeft());
        if (!t.clip.isEmpty()) p.setClipPath(t.clip);
        p.setWorldTransform(t.transform, true);
        p.setOpacity(t.opacity);
        detail::DrawContext plain{&p, &image, image.rect(), nullptr};
        t.element->draw(plain);
        p.end();
        int changes = 0;
        if (!setInk(*t.layer, image, box.topLeft(), t.area, t.scale, changes)) {
            // Nothing inked now: the old words must go.
            t.layer->setContents(QImage());
            changes = 1;
        }
        contentRenders_ += changes;
        if (changes) changed = changed.united(before).united(t.layer->contents().isNull() ? QRectF() : t.layer->bounds());
    }
    nextText_ = layout_->nextTimeChange(at);
    return changed;
}

}  // namespace views
