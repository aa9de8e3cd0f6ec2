// Render-only transforms and drawing effects. None of them changes layout; effects that need
// the drawing of a whole subtree draw it into a layer sized to the subtree's drawing first.

#include "Accented.h"
#include "Element.h"
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace views {

namespace detail {
namespace {

// A null rectangle means nothing is drawn, so the other one is returned as it is.
QRectF unite(const QRectF& a, const QRectF& b)
{
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return a.united(b);
}

// Qt applies the leftmost factor first: the anchor moves to the origin, t acts there, and the
// anchor moves back. With anchor (50, 20) and a scale of 2, the point (60, 20) becomes (10, 0),
// then (20, 0), then (70, 20).
QTransform about(QPointF anchor, const QTransform& t)
{
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * t * QTransform::fromTranslate(anchor.x(), anchor.y());
}

// A render-only transform: an offset (x, y), a scale (x, y) or a rotation (radians) about an
// anchor, whose numbers animate, or any fixed matrix about the top leading corner.
struct TransformSpec {
    enum class Kind { offset, scale, rotation, matrix } kind = Kind::matrix;
    // Two numbers for an offset or a scale, one for a rotation, none for a matrix. at() indexes
    // them by kind without a check, so the count must always fit the kind.
    std::vector<double> values;
    UnitPoint anchor = UnitPoint::center();
    QTransform matrix;

    // The anchor is a fraction of the frame, so the result is right only once the frame has been
    // set. An offset ignores the anchor, because moving to a point and back cancels out around a
    // pure translation.
    QTransform at(const QRectF& frame) const
    {
        switch (kind) {
        case Kind::offset: return QTransform::fromTranslate(values[0], values[1]);
        case Kind::scale: return about(anchor.in(frame), QTransform::fromScale(values[0], values[1]));
        case Kind::rotation: {
            QTransform r;
            r.rotateRadians(values[0]);
            return about(anchor.in(frame), r);
        }
        case Kind::matrix: break;
        }
        return about(frame.topLeft(), matrix);
    }
};

// Drawing, hit testing, placement and bounds all take their matrix from spec_.at(frame_), so they
// stay in step while the numbers animate. A change to one of them must keep using the same matrix.
class TransformElement final : public ModifierElement {
public:
    TransformElement(ElementPtr child, TransformSpec how) : ModifierElement(std::move(child)), spec_(std::move(how)) {}
    void draw(DrawContext& ctx) override
    {
        const QTransform t = spec_.at(frame_);
        // A scale of 0 on either axis flattens the child to a line or a point. Nothing is drawn
        // then, and hitTest() refuses too, since there is no inverse to map the pointer with.
        if (!t.isInvertible()) return;
        // When the splitter takes the child as a layer, the callback draws it without this
        // transform and nothing is left to do here.
        if (ctx.splitter && ctx.splitter->drawsAsLayer(*this, ctx, child_->visualBounds(), [this](DrawContext& c) { child_->draw(c); })) return;
        QPainter& p = *ctx.painter;
        const QTransform saved = p.worldTransform();
        // The true argument combines t with the matrix already set, so nested transforms add up.
        // The old matrix is put back by value, because a painter begun again further down would
        // lose a saved state.
        p.setWorldTransform(t, true);
        child_->draw(ctx);
        p.setWorldTransform(saved);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        const QTransform t = spec_.at(frame_);
        if (!t.isInvertible()) return false;
        // The pointer goes through the inverse into the child's untransformed coordinates: under
        // an offset of (10, 0), a click at x = 110 is tested at x = 100.
        return child_->hitTest(t.inverted().map(p), hit);
    }
    AnimatableRole animatableRole() const override
    {
        return spec_.kind == TransformSpec::Kind::matrix ? AnimatableRole::none : AnimatableRole::transform;
    }
    std::vector<double> animatableData() const override { return spec_.values; }
    void setAnimatableData(const std::vector<double>& v) override
    {
        // A list of another length is ignored, which keeps the indexing in at() within range.
        // Bounds worked out from the old numbers no longer hold, so they are reset.
        if (v.size() == spec_.values.size()) {
            spec_.values = v;
            resetVisualBounds();
        }
    }
    QTransform drawingTransform() const override { return spec_.at(frame_); }
    std::optional<TransformParts> transformParts() const override
    {
        using K = TransformSpec::Kind;
        if (spec_.kind == K::matrix) return std::nullopt;
        const auto kind = spec_.kind == K::rotation ? TransformParts::Kind::rotation
                          : spec_.kind == K::scale  ? TransformParts::Kind::scale
                                                    : TransformParts::Kind::offset;
        // The anchor is given as a point in the frame's coordinates, not as a fraction. For an
        // offset it has no effect on the result, and the top left corner fills the place.
        return TransformParts{kind, spec_.values, spec_.kind == K::offset ? frame_.topLeft() : spec_.anchor.in(frame_)};
    }

protected:
    void placeChildren(const ProposedSize& p) override
    {
        // This must stay a named local: it lives until the end of the function, so it is in force
        // while the child is placed. A temporary would be gone before the next line.
        const PlacementTransform around(spec_.at(frame_));
        ModifierElement::placeChildren(p);
    }
    QRectF computeVisualBounds() override
    {
        const QRectF b = child_->visualBounds();
        // mapRect() gives the upright box around the mapped corners, so a 100 by 20 child turned
        // by 45 degrees gets bounds of about 85 by 85. Null bounds stay null instead of becoming a
        // mapped point.
        return b.isNull() ? b : spec_.at(frame_).mapRect(b);
    }

private:
    TransformSpec spec_;
};

View transformed(const View& v, TransformSpec how)
{
    // Each element built gets its own copy of the spec, since setAnimatableData() changes the
    // numbers in place.
    return modified(v, [how = std::move(how)](ElementPtr c, const Environment&) -> ElementPtr {
        return std::make_unique<TransformElement>(std::move(c), how);
    });
}

// Scales the painter's opacity instead of drawing to an image, so each drawing step below fades on
// its own: where two opaque shapes overlap at 0.5, the lower one shows through. A compositing
// group directly inside fades as one picture.
class OpacityElement final : public ModifierElement {
public:
    OpacityElement(ElementPtr child, double amount) : ModifierElement(std::move(child)), amount_(std::clamp(amount, 0.0, 1.0)) {}
    void draw(DrawContext& ctx) override
    {
        // The splitter is asked before the test for zero and is given the child's bounds, not this
        // element's, which are empty at 0. A view that is fully faded out can thus still become a
        // layer.
        if (ctx.splitter && ctx.splitter->drawsAsLayer(*this, ctx, child_->visualBounds(), [this](DrawContext& c) { child_->draw(c); })) return;
        if (amount_ <= 0) return;
        QPainter& p = *ctx.painter;
        const double saved = p.opacity();
        // Multiplying keeps an outer fade in effect: 0.5 inside 0.5 draws at 0.25.
        p.setOpacity(saved * amount_);
        child_->draw(ctx);
        p.setOpacity(saved);
    }
    // At zero opacity the pointer passes through to whatever lies behind.
    bool hitTest(QPointF p, HitInfo& hit) const override { return amount_ > 0 && child_->hitTest(p, hit); }
    AnimatableRole animatableRole() const override { return AnimatableRole::opacity; }
    std::vector<double> animatableData() const override { return {amount_}; }
    void setAnimatableData(const std::vector<double>& v) override
    {
        if (v.size() != 1) return;
        amount_ = std::clamp(v[0], 0.0, 1.0);
        // The bounds depend on the amount, since they switch between empty and the child's own as
        // it reaches or leaves 0.
        resetVisualBounds();
    }
    double drawingOpacity() const override { return amount_; }

protected:
    QRectF computeVisualBounds() override { return amount_ > 0 ? child_->visualBounds() : QRectF(); }

private:
    double amount_;
};

// Measuring and placing are inherited, so the child keeps its space in the layout while it gives
// no pixels, no hits and no accessibility nodes. The empty bounds also keep it from enlarging the
// layers of effects around it.
class HiddenElement final : public ModifierElement {
public:
    using ModifierElement::ModifierElement;
    void draw(DrawContext&) override {}
    bool hitTest(QPointF, HitInfo&) const override { return false; }
    void collectAccessibility(std::vector<AccessibilityNode>&) override {}

protected:
    QRectF computeVisualBounds() override { return {}; }
};

class ShadowElement final : public ModifierElement {
public:
    ShadowElement(ElementPtr child, QColor color, double radius, QPointF offset)
        : ModifierElement(std::move(child)), color_(color), radius_(std::max(0.0, radius)), offset_(offset)
    {
    }
    void draw(DrawContext& ctx) override
    {
        // A fully transparent colour casts no shadow, so the child is drawn directly, without the
        // cost of a layer.
        if (color_.alpha() == 0) {
            child_->draw(ctx);
            return;
        }
        // The layer is made of device pixels, so the radius and the offset are converted first: a
        // radius of 4 at a device scale of 2 blurs by 8 pixels.
        const double r = radius_ * deviceScale(*ctx.painter);
        const QPointF off = deviceVector(*ctx.painter, offset_);
        // The farthest a shadow can land from the pixels that cast it: the blur's outset plus the
        // larger offset component, rounded up. A device offset of (3, -8) adds 8. Content outside
        // the visible part by less than this can still throw a shadow into it.
        const int reach = imaging::blurOutset(r) + int(std::ceil(std::max(std::abs(off.x()), std::abs(off.y()))));
        const Layer content = renderLayer(ctx, child_->visualBounds(), 0, reach, [this](DrawContext& sub) { child_->draw(sub); });
        if (content.isNull()) return;
        const imaging::Shadow s = softShadow(content.image, color_, r);
        // The shadow goes down first so that the content covers it. Its image has an origin of its
        // own relative to the content, s.offset, and the view's offset is rounded to whole pixels.
        drawLayer(ctx, s.image, content.origin + s.offset + off.toPoint());
        drawLayer(ctx, content.image, content.origin);
    }

protected:
    QRectF computeVisualBounds() override
    {
        const QRectF b = child_->visualBounds();
        if (b.isNull() || color_.alpha() == 0) return b;
        // In the view's units, not pixels. With radius 4 the spread is 7, so a child spanning (0,
        // 0) to (100, 50) with offset (0, 2) gets bounds from (-7, -5) to (107, 59).
        const double spread = 1.5 * radius_ + 1;
        return unite(b, b.translated(offset_).adjusted(-spread, -spread, spread, spread));
    }

private:
    QColor color_;
    double radius_;
    QPointF offset_;
};

class BlurElement final : public ModifierElement {
public:
    BlurElement(ElementPtr child, double radius, bool opaque) : ModifierElement(std::move(child)), radius_(std::max(0.0, radius)), opaque_(opaque) {}
    void draw(DrawContext& ctx) override
    {
        if (radius_ <= 0) {
            child_->draw(ctx);
            return;
        }
        const double r = radius_ * deviceScale(*ctx.painter);
        auto drawChild = [this](DrawContext& sub) { child_->draw(sub); };
        if (opaque_) {
            // An opaque blur keeps to the view's frame and repeats its edge pixels.
            Layer l = renderExactLayer(ctx, frame_, drawChild);
            if (l.isNull()) return;
            drawLayer(ctx, softBlur(l.image, r, imaging::BlurEdge::clamp), l.origin);
            return;
        }
        // The blurred image is laid down at the layer's own origin, so the room the blur spreads
        // into must already be part of the layer; m provides it. The shadow passes 0 for the first
        // margin because its image comes with an offset.
        const int m = imaging::blurOutset(r);
        Layer l = renderLayer(ctx, child_->visualBounds(), m, m, drawChild);
        if (l.isNull()) return;
        drawLayer(ctx, softBlur(l.image, r), l.origin);
    }

protected:
    QRectF computeVisualBounds() override
    {
        // An opaque blur fills the frame and no more, whatever the child draws outside it.
        if (opaque_) return frame_;
        const QRectF b = child_->visualBounds();
        const double spread = 1.5 * radius_ + 1;
        return b.isNull() ? b : b.adjusted(-spread, -spread, spread, spread);
    }

private:
    double radius_;
    bool opaque_;
};

class BlendModeElement final : public ModifierElement {
public:
    BlendModeElement(ElementPtr child, BlendMode mode) : ModifierElement(std::move(child)), mode_(mode) {}
    void draw(DrawContext& ctx) override
    {
        // Where QPainter has the mode itself, the child draws straight onto the target and each of
        // its drawing steps blends separately. For the other modes the child becomes one image,
        // which blendLayer() then blends as a whole.
        if (auto qt = imaging::painterCompositionMode(mode_)) {
            QPainter& p = *ctx.painter;
            const auto saved = p.compositionMode();
            p.setCompositionMode(*qt);
            child_->draw(ctx);
            p.setCompositionMode(saved);
            return;
        }
        const Layer l = renderLayer(ctx, child_->visualBounds(), 0, 0, [this](DrawContext& sub) { child_->draw(sub); });
        blendLayer(ctx, l.image, l.origin, mode_);
    }

private:
    BlendMode mode_;
};

// Draws the subtree as one image: blend modes inside act on the group only, and opacity or
// blending around it applies to the group as a whole.
class GroupElement final : public ModifierElement {
public:
    using ModifierElement::ModifierElement;
    void draw(DrawContext& ctx) override
    {
        if (drawsInPlace(ctx)) {
            child_->draw(ctx);
            return;
        }
        const Layer l = renderLayer(ctx, child_->visualBounds(), 0, 0, [this](DrawContext& sub) { child_->draw(sub); });
        drawLayer(ctx, l.image, l.origin);
    }

private:
    // A group over the whole of an empty image (a scene's root, drawn into a fresh render), at
    // full opacity and unclipped, draws the same pixels in place: its blend modes find the same
    // empty backdrop as in an image of its own, and laying that image down would only copy it.
    // Not while a view is split into layers: a moving part inside a group must stay in its image.
    bool drawsInPlace(const DrawContext& ctx) const
    {
        const QPainter& p = *ctx.painter;
        // The cheap conditions come first, and the test for a null target must precede its uses.
        // The format matters to the scan below, which reads each pixel as one 32-bit value where 0
        // is fully transparent.
        if (ctx.splitter || !ctx.target || p.device() != ctx.target || ctx.target->format() != QImage::Format_ARGB32_Premultiplied || p.opacity() != 1 ||
            p.hasClipping() || p.compositionMode() != QPainter::CompositionMode_SourceOver || ctx.visible != ctx.target->rect())
            return false;
        const QRectF bounds = child_->visualBounds();
        // The child's bounds in pixels, rounded outwards and widened by one, must cover the whole
        // target. For a 100 by 100 target, bounds from (1, 1) to (99, 99) just pass.
        if (bounds.isNull() || !p.worldTransform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1).contains(ctx.target->rect())) return false;
        const QImage& image = *ctx.target;
        // Any pixel already drawn is a backdrop that blend modes inside the group would pick up,
        // so a single non-zero one sends the group to an image of its own.
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            if (std::any_of(row, row + image.width(), [](QRgb px) { return px != 0; })) return false;
        }
        return true;
    }
};

class ColorEffectElement final : public ModifierElement {
public:
    ColorEffectElement(ElementPtr child, const imaging::ColorMatrix& m) : ModifierElement(std::move(child)), matrix_(m) {}
    void draw(DrawContext& ctx) override
    {
        // A true result means the effect has been drawn already, so the layer path must be skipped
        // or the child would appear twice.
        if (drawsColorEffectForAccentedPass(ctx, *child_, matrix_)) return;
        Layer l = renderLayer(ctx, child_->visualBounds(), 0, 0, [this](DrawContext& sub) { child_->draw(sub); });
        if (l.isNull()) return;
        // The matrix changes the layer's own pixels in place, so only this child is recoloured and
        // not what lies behind it.
        imaging::applyColorMatrix(l.image, matrix_);
        drawLayer(ctx, l.image, l.origin);
    }
    // A colour effect over another one: one pass with the combined matrix.
    ElementPtr takeChild() { return std::move(child_); }
    const imaging::ColorMatrix& matrix() const { return matrix_; }

private:
    imaging::ColorMatrix matrix_;
};

// Narrows both the painter's clip and ctx.visible to the shape's outline. The painter is shared
// with the siblings drawn later, so the old state must be back on every way out of draw().
class ClipElement final : public ModifierElement {
public:
    ClipElement(ElementPtr child, Shape shape, FillStyle style) : ModifierElement(std::move(child)), shape_(std::move(shape)), style_(style) {}
    void draw(DrawContext& ctx) override
    {
        const QPainterPath& path = outline();
        QPainter& p = *ctx.painter;
        // Drawn into layers, a moving part below ends the painter and begins it again on a new
        // image (with the clip), which a saved painter state would not survive.
        const bool splits = ctx.splitter != nullptr;
        const bool aa = p.testRenderHint(QPainter::Antialiasing);
        const bool hadClip = splits && p.hasClipping();
        const QPainterPath before = hadClip ? p.clipPath() : QPainterPath();
        if (!splits) p.save();
        // The style's choice applies only while the clip path is set; the child is then drawn with
        // antialiasing on in either case.
        p.setRenderHint(QPainter::Antialiasing, style_.antialiased);
        p.setClipPath(path, Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawContext sub = ctx;
        // The visible area is in device pixels, so the outline's box is mapped, rounded outwards
        // and given one pixel of margin for soft edges. Only the copy in sub is narrowed; the
        // caller's context keeps its area.
        sub.visible &= p.worldTransform().mapRect(path.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
        // An empty area skips the child but does not return, because the clip set above still has
        // to be undone.
        if (!sub.visible.isEmpty()) child_->draw(sub);
        if (!splits) {
            p.restore();
            return;
        }
        // Stands in for restore() when drawing into layers: the earlier clip replaces the narrowed
        // one, or clipping is turned off if there was none.
        if (hadClip) p.setClipPath(before, Qt::ReplaceClip);
        else p.setClipping(false);
        p.setRenderHint(QPainter::Antialiasing, aa);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        // The path's fill rule counts here, so holes and cut corners let the pointer through. The
        // cast is needed because outline() may fill its cache.
        return const_cast<ClipElement*>(this)->outline().contains(p) && child_->hitTest(p, hit);
    }

protected:
    QRectF computeVisualBounds() override
    {
        const QRectF b = child_->visualBounds();
        return b.isNull() ? b : b.intersected(outline().boundingRect());
    }

private:
    // The path is built from the frame on first use and then kept, with nothing here to rebuild
    // it. It must therefore not be asked for before the element has its final frame.
    const QPainterPath& outline()
    {
        if (!path_) {
            path_ = shape_.qpath(frame_);
            path_->setFillRule(style_.eoFill ? Qt::OddEvenFill : Qt::WindingFill);
        }
        return *path_;
    }

    Shape shape_;
    FillStyle style_;
    std::optional<QPainterPath> path_;
};

// Derives from Element because it owns two children. Size, alignment guides, layout priority and
// hit testing all follow the content; the mask affects only drawing and the visual bounds.
class MaskElement final : public Element {
public:
    MaskElement(ElementPtr content, ElementPtr mask, Alignment alignment)
        : content_(std::move(content)), mask_(std::move(mask)), alignment_(alignment)
    {
    }
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override
    {
        return content_->explicitAlignment(axis, key, p, scope);
    }
    double layoutPriority() const override { return content_->layoutPriority(); }
    void draw(DrawContext& ctx) override
    {
        const QRectF bounds = content_->visualBounds().intersected(mask_->visualBounds());
        if (bounds.isEmpty()) return;
        // Both layers cover the same bounds, limited to where content and mask overlap, as nothing
        // outside that can remain visible.
        Layer content = renderLayer(ctx, bounds, 0, 0, [this](DrawContext& sub) { content_->draw(sub); });
        if (content.isNull()) return;
        const Layer mask = renderLayer(ctx, bounds, 0, 0, [this](DrawContext& sub) { mask_->draw(sub); });
        QPainter p(&content.image);
        // DestinationIn keeps the content's colours and multiplies them by the mask's alpha; the
        // mask's own colours do not matter. Content with alpha 200 under mask alpha 128 ends at
        // about 100.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(mask.origin - content.origin, mask.image);
        // Painting on the image must end before drawLayer() reads it.
        p.end();
        drawLayer(ctx, content.image, content.origin);
    }
    bool hitTest(QPointF p, HitInfo& hit) const override { return content_->hitTest(p, hit); }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        f(*content_);
        f(*mask_);
    }

protected:
    QSizeF measure(const ProposedSize& p) override { return content_->sizeThatFits(p); }
    void placeChildren(const ProposedSize& p) override
    {
        // The content is placed first, because the mask is then aligned against it.
        content_->place(frame_, p);
        placeAligned(*content_, p, *mask_, alignment_);
    }
    QRectF computeVisualBounds() override { return content_->visualBounds().intersected(mask_->visualBounds()); }

private:
    ElementPtr content_, mask_;
    Alignment alignment_;
};

template <typename E, typename... Args>
View wrap(const View& v, Args... args)
{
    // The arguments are captured by value, as the builder runs later than this call. Effects that
    // need the environment, such as a colour or a shape to resolve, call modified() themselves.
    return modified(v, [=](ElementPtr c, const Environment&) -> ElementPtr { return std::make_unique<E>(std::move(c), args...); });
}

}  // namespace
}  // namespace detail

using namespace detail;

View View::offset(double x, double y) const
{
    return transformed(*this, {TransformSpec::Kind::offset, {x, y}, UnitPoint::zero(), {}});
}

View View::scaleEffect(double scale, UnitPoint anchor) const { return scaleEffect(scale, scale, anchor); }

View View::scaleEffect(double x, double y, UnitPoint anchor) const
{
    return transformed(*this, {TransformSpec::Kind::scale, {x, y}, anchor, {}});
}

View View::rotationEffect(Angle angle, UnitPoint anchor) const
{
    return transformed(*this, {TransformSpec::Kind::rotation, {angle.radians}, anchor, {}});
}

View View::transformEffect(const QTransform& t) const
{
    return transformed(*this, {TransformSpec::Kind::matrix, {}, UnitPoint::zero(), t});
}

View View::opacity(double amount) const { return wrap<OpacityElement>(*this, amount); }

View View::hidden() const { return wrap<HiddenElement>(*this); }

View View::shadow(const Color& color, double radius, double x, double y) const
{
    // The colour is resolved when the element is built, so it follows the environment in force at
    // the shadow's place in the tree.
    return modified(*this, [=](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<ShadowElement>(std::move(c), color.toQColor(env), radius, QPointF(x, y));
    });
}

View View::blur(double radius, bool opaque) const { return wrap<BlurElement>(*this, radius, opaque); }

View View::blendMode(BlendMode mode) const { return wrap<BlendModeElement>(*this, mode); }

View View::mask(const View& mask, Alignment alignment) const
{
    return modified(*this, [mask, alignment](ElementPtr c, const Environment& env) -> ElementPtr {
        // The mask is a view of its own, built here in the same environment that this modifier
        // receives.
        return std::make_unique<MaskElement>(std::move(c), resolveView(mask, env), directed(alignment, env));
    });
}

View View::clipShape(const Shape& shape) const { return clipShape(shape, FillStyle()); }

View View::clipShape(const Shape& shape, const FillStyle& style) const
{
    return modified(*this, [shape, style](ElementPtr c, const Environment& env) -> ElementPtr {
        return std::make_unique<ClipElement>(std::move(c), shape.resolved(env), style);
    });
}

View View::clipped(bool antialiased) const
{
    FillStyle style;
    style.antialiased = antialiased;
    return clipShape(Rectangle(), style);
}

View View::compositingGroup() const { return wrap<GroupElement>(*this); }

View View::drawingGroup() const { return wrap<GroupElement>(*this); }

namespace detail {
namespace {

// The matrix is made at build time because some effects, such as colorMultiply, need the
// environment's colours.
View colorEffect(const View& v, std::function<imaging::ColorMatrix(const Environment&)> make)
{
    return modified(v, [make = std::move(make)](ElementPtr c, const Environment& env) -> ElementPtr {
        const imaging::ColorMatrix m = make(env);
        if (auto* inner = dynamic_cast<ColorEffectElement*>(c.get())) {
            // The outer matrix stands on the left and the inner on the right; matrix products do
            // not commute, so swapping them would change the result. A chain of three effects
            // folds the same way, two at a time, into one element.
            const imaging::ColorMatrix combined = m * inner->matrix();
            // The inner element gives up its child and is dropped along with c, so it must not be
            // used after this.
            return std::make_unique<ColorEffectElement>(inner->takeChild(), combined);
        }
        return std::make_unique<ColorEffectElement>(std::move(c), m);
    });
}

}  // namespace
}  // namespace detail

View View::colorMatrix(const imaging::ColorMatrix& matrix) const
{
    return colorEffect(*this, [matrix](const Environment&) { return matrix; });
}

View View::saturation(double amount) const { return colorMatrix(imaging::ColorMatrix::saturation(amount)); }
View View::brightness(double amount) const { return colorMatrix(imaging::ColorMatrix::brightness(amount)); }
View View::contrast(double amount) const { return colorMatrix(imaging::ColorMatrix::contrast(amount)); }
View View::grayscale(double amount) const { return colorMatrix(imaging::ColorMatrix::grayscale(amount)); }
// The matrix takes degrees while rotationEffect() uses radians: an angle of pi / 2 is passed as 90
// here.
View View::hueRotation(Angle angle) const { return colorMatrix(imaging::ColorMatrix::hueRotation(angle.degrees())); }
View View::luminanceToAlpha() const { return colorMatrix(imaging::ColorMatrix::luminanceToAlpha()); }

View View::colorMultiply(const Color& color) const
{
    return colorEffect(*this, [color](const Environment& env) { return imaging::ColorMatrix::colorMultiply(color.toQColor(env)); });
}

}  // namespace views
