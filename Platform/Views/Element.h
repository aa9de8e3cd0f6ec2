#pragma once
// The laid-out form of a view, made fresh for every layout: each view node resolves into an
// element for its environment; elements measure (parent proposes, child chooses), are placed in
// the coordinates of the whole tree, draw, and answer hit tests. Internal to the view layer.

#include "Accessibility.h"
#include "View.h"

#include <Date.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace views::detail {

class Element;
struct DrawContext;

// Draws moving parts of a view into layers of their own (see ViewLayers.h). Elements that can
// move offer themselves before drawing; when it takes one, it draws the child itself.
class LayerSplitter {
public:
    virtual ~LayerSplitter() = default;
    // `childBounds` is the area the child draws (tree coordinates, before this element's own
    // transform). True when the splitter drew it.
    virtual bool drawsAsLayer(Element& e, DrawContext& ctx, const QRectF& childBounds, const std::function<void(DrawContext&)>& drawChild) = 0;
    // A live text (one that follows the clock) offers itself before drawing, so that it can be
    // drawn into a layer of its own and drawn again alone when it changes. True when the
    // splitter drew it.
    virtual bool drawsLiveText(Element& e, DrawContext& ctx)
    {
        (void)e;
        (void)ctx;
        return false;
    }
};

// Where an element draws: the painter maps tree coordinates (points) to the target's pixels.
struct DrawContext {
    QPainter* painter = nullptr;
    QImage* target = nullptr;
    QRect visible;  // target pixels that drawing may still change
    LayerSplitter* splitter = nullptr;  // only while a view is drawn into layers
};

// How a render-only transform moves its child: a turn (radians), a scale (x, y) or an offset
// (x, y), about `anchor` (tree coordinates).
struct TransformParts {
    enum class Kind { rotation, scale, offset } kind = Kind::rotation;
    std::vector<double> values;
    QPointF anchor;
};

class ButtonElement;
class ClockRotationElement;


// What a hit test found: the button, and the accessibility data around it.
struct HitInfo {
    const ButtonElement* button = nullptr;
    std::optional<QString> label;
    std::optional<QString> value;
    // The interactive elements (controls, gestures, hover areas) under the point, innermost first.
    std::vector<Element*> chain;
    // How many of `chain` lie inside `button`; the rest are its ancestors.
    std::size_t insideButton = 0;
};

class Element {
public:
    virtual ~Element() = default;

    QSizeF sizeThatFits(const ProposedSize& p);
    // Places the element at `frame` (tree coordinates) after it was measured under `p`.
    void place(const QRectF& frame, const ProposedSize& p);
    const QRectF& frame() const { return frame_; }

    // An alignment guide in the element's own coordinates, for the size it takes under `p`;
    // nothing when the guide sits where it does by default. A guide given with alignmentGuide
    // moves the view only in the container that lines it up itself (`aligning`); containers
    // further out, which work out their own guides from their children's (`enclosing`), see
    // only the guides views have of themselves, such as text baselines.
    enum class GuideScope { aligning, enclosing };
    virtual std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope);
    // The guide's value, explicit or default, for a child that took `size` under `p`, as the
    // container lining the child up sees it.
    double alignment(Axis axis, AlignmentKey key, const ProposedSize& p, QSizeF size);
    virtual double layoutPriority() const { return 0; }
    virtual bool isEmptyView() const { return false; }

    virtual void draw(DrawContext& ctx) = 0;
    // The area the drawing can cover, in tree coordinates (after placing).
    QRectF visualBounds();
    // `p` is in tree coordinates with the transforms above this element undone.
    virtual bool hitTest(QPointF p, HitInfo& hit) const;
    virtual void forEachChild(const std::function<void(Element&)>& f);
    // Plain text this element shows, for accessibility.
    virtual QString accessibilityText() const;
    // Adds the accessibility elements of this subtree.
    virtual void collectAccessibility(std::vector<AccessibilityNode>& out);
    // The name given with View::tag, if any.
    virtual const QString* tag() const { return nullptr; }

    // Values that animate between renders (a rotation's angle, an opacity, a frame's width…),
    // read and replaced by hosts that animate changes; setting them before layout (for the
    // layout role) or before drawing (for the others) shows them.
    virtual AnimatableRole animatableRole() const { return AnimatableRole::none; }
    virtual std::vector<double> animatableData() const { return {}; }
    virtual void setAnimatableData(const std::vector<double>&) {}
    // The transform this element applies to its child's drawing, for the transform role and
    // the clock rotation (tree coordinates, after placing).
    virtual QTransform drawingTransform() const { return {}; }
    // The opacity it applies, for the opacity role.
    virtual double drawingOpacity() const { return 1; }
    // The parts of the render-only transform it applies, for the transform role.
    virtual std::optional<TransformParts> transformParts() const { return std::nullopt; }
    // The clock-driven rotation this element applies, if it is one.
    virtual const ClockRotationElement* clockRotation() const { return nullptr; }
    // When what it draws next changes with the frame's date (timer and relative texts), the
    // first such moment after `after`; nothing for drawing that does not follow the clock.
    virtual std::optional<Date> nextTimeChange(Date after) const;
    // Takes on what it shows at `at` when that still fits the place it was laid out in (a live
    // text whose new words measure the same); false when the view must be laid out again.
    virtual bool retime(Date at)
    {
        (void)at;
        return false;
    }

protected:
    virtual QSizeF measure(const ProposedSize& p) = 0;
    virtual void placeChildren(const ProposedSize&) {}
    virtual QRectF computeVisualBounds() { return frame_; }
    // Drops the cached drawing area after an animated value changed it. Ancestors cache unions
    // of it, so hosts set animated values on a fresh layout, before anything is drawn.
    void resetVisualBounds() { visual_.reset(); }

    QRectF frame_;

private:
    struct CacheEntry {
        ProposedSize proposal;
        QSizeF size;
    };
    std::array<CacheEntry, 6> cache_{};
    int cacheCount_ = 0;
    int cacheNext_ = 0;
    std::optional<QRectF> visual_;
};

using ElementPtr = std::unique_ptr<Element>;

// One child laid out in the same frame; drawing, hits and guides pass through.
class ModifierElement : public Element {
public:
    explicit ModifierElement(ElementPtr child) : child_(std::move(child)) {}
    std::optional<double> explicitAlignment(Axis axis, AlignmentKey key, const ProposedSize& p, GuideScope scope) override;
    double layoutPriority() const override { return child_->layoutPriority(); }
    void draw(DrawContext& ctx) override { child_->draw(ctx); }
    bool hitTest(QPointF p, HitInfo& hit) const override { return child_->hitTest(p, hit); }
    void forEachChild(const std::function<void(Element&)>& f) override { f(*child_); }
    Element& child() { return *child_; }

protected:
    QSizeF measure(const ProposedSize& p) override { return child_->sizeThatFits(p); }
    void placeChildren(const ProposedSize& p) override { child_->place(frame_, p); }
    QRectF computeVisualBounds() override { return child_->visualBounds(); }

    ElementPtr child_;
};

// ButtonElement, the element of a Button, is declared with the input elements (Input/Interactive.h).

// A view node that wraps the element of its child.
template <typename Make>
class ModifierNode final : public ViewNode {
public:
    ModifierNode(std::shared_ptr<const ViewNode> child, Make make) : child_(std::move(child)), make_(std::move(make)) {}
    std::unique_ptr<Element> resolve(const Environment& env) const override { return make_(child_->resolve(env), env); }

private:
    std::shared_ptr<const ViewNode> child_;
    Make make_;
};

template <typename Make>
View modified(const View& v, Make make)
{
    return View(std::make_shared<ModifierNode<Make>>(v.node(), std::move(make)));
}

// A view node with no children.
template <typename Make>
class LeafNode final : public ViewNode {
public:
    explicit LeafNode(Make make) : make_(std::move(make)) {}
    std::unique_ptr<Element> resolve(const Environment& env) const override { return make_(env); }

private:
    Make make_;
};

template <typename Make>
View leaf(Make make)
{
    return View(std::make_shared<LeafNode<Make>>(std::move(make)));
}

// Places `secondary` over `primary` (already placed, measured under `proposal`), offered the
// primary's size and lined up with it by `alignment`: how overlays, backgrounds and masks sit.
void placeAligned(Element& primary, const ProposedSize& proposal, Element& secondary, Alignment alignment);

// The render-only transforms (offsets, scales, rotations) around the element being placed: they
// map its tree coordinates to where it shows. Layout ignores them; a geometry reader's global
// frame must not. A scope composes a transform in the element's own tree coordinates onto them
// while its children are placed, or starts afresh for views laid out on their own.
class PlacementTransform {
public:
    enum class Mode { compose, fresh };
    explicit PlacementTransform(const QTransform& t, Mode mode = Mode::compose);
    ~PlacementTransform();
    PlacementTransform(const PlacementTransform&) = delete;
    PlacementTransform& operator=(const PlacementTransform&) = delete;
    static const QTransform& current();

private:
    QTransform saved_;
};

// Whether `p` falls in the area a tap on `e` takes: its content shape when one is set, else its frame.
bool inHitArea(const Element& e, QPointF p);

// The element of a view in an environment.
ElementPtr resolveView(const View& v, const Environment& env);

// An alignment as the environment's layout direction reads it: leading and trailing swap sides
// right to left.
Alignment directed(Alignment alignment, const Environment& env);
bool isRightToLeft(const Environment& env);

// Elements are known across layouts by where they stand: the path of child positions from the
// root, with the kind of element at each step, so a changed structure starts afresh.
inline constexpr std::size_t rootKey = 0x5bd1e995;
std::size_t childKey(std::size_t parent, std::size_t index, const Element& child);
// Visits every element of a tree with its key, parents first.
void walkKeyed(Element& root, const std::function<void(Element&, std::size_t)>& f);

// Runs a drawing on the thread pool's reserved thread, where Qt's raster engine draws without
// handing every tall fill to other threads (see Render.cpp).
void drawOnPoolThread(const std::function<void()>& draw);

// --- Offscreen layers ---------------------------------------------------------------------------

// Device pixels per point of the painter's current transform.
double deviceScale(const QPainter& painter);
// The offset (x, y) in tree coordinates as a device vector.
QPointF deviceVector(const QPainter& painter, QPointF v);

struct Layer {
    QImage image;  // premultiplied ARGB32, transparent outside what was drawn
    QPoint origin;  // its top left in the target's pixels
    bool isNull() const { return image.isNull(); }
};

// Draws into a layer covering `bounds` (tree coordinates) plus `margin` pixels on every side,
// limited to what can reach the visible area from `reach` pixels away.
Layer renderLayer(const DrawContext& ctx, const QRectF& bounds, int margin, int reach, const std::function<void(DrawContext&)>& draw);
// The same layer's area drawn f times smaller (each pixel standing for an f × f block of it), for
// drawing that is about to be blurred by a radius that loses all detail finer than f. `size`
// receives the area's full size.
Layer renderReducedLayer(const DrawContext& ctx, const QRectF& bounds, int margin, int reach, int f, QSize& size,
                         const std::function<void(DrawContext&)>& draw);
// A layer covering exactly the pixels of `bounds`, for effects that must not spill past it.
Layer renderExactLayer(const DrawContext& ctx, const QRectF& bounds, const std::function<void(DrawContext&)>& draw);
// A Gaussian blur of `radius` device pixels (sigma = radius / 2), same size as the image. Wide
// blurs are computed on a smaller copy, with sigma reduced so the overall spread is unchanged.
QImage softBlur(const QImage& image, double radius, imaging::BlurEdge edge = imaging::BlurEdge::transparent);
// How many times smaller softBlur() works for a blur of `radius` device pixels (1: not smaller).
int blurReduction(double radius);
// softBlur() of an image drawn f = blurReduction(radius) times smaller than `size` in the first
// place: blurred at that size and enlarged to `size`.
QImage softBlurReduced(const QImage& small, double radius, QSize size);
// imaging::shadowImage, computed the same way.
imaging::Shadow softShadow(const QImage& image, const QColor& color, double radius);
// Results of both are kept (bounded) for pixels blurred again; this forgets them.
void clearKeptBlurs();
// How many results are kept (tests).
std::size_t keptBlurCount();

// The QPainter mode the view layer draws a blend mode with, or nothing where it composes the mode
// itself through a layer: the modes QPainter lacks, and soft light, whose QPainter pass costs
// several times more than ours.
std::optional<QPainter::CompositionMode> painterMode(BlendMode mode);

// Composites a layer with the painter's opacity, composition mode and clip.
void drawLayer(const DrawContext& ctx, const QImage& image, QPoint origin);
// Composites a layer in any blend mode, including the ones QPainter lacks.
void blendLayer(const DrawContext& ctx, const QImage& image, QPoint origin, BlendMode mode);

}  // namespace views::detail
