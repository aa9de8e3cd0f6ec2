/*
 * Records the drawing calls made on a GraphicsContext as a list of operations and paints that list
 * later. CanvasElement runs the renderer when it is placed, which fills a DisplayList; painting
 * then replays the list without calling the renderer again. Each operation keeps a snapshot of the
 * context's transform, clips, filters, opacity and blend mode, so later changes to the context
 * leave it alone. Replay paints straight onto the target where it can, and through an offscreen
 * image where filters, group opacity or blending need one. A context made by recording() also
 * notes its calls as CanvasRecords that can be inspected.
 */
#include "Canvas.h"

#include "ArcStrokes.h"
#include "CanvasRecording.h"

#include "Element.h"
#include "PathFill.h"
#include "ImageView.h"
#include "TextView.h"

#include <ImageBuffers.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace views {

namespace detail {

// Operations in painting order, nested through `layer`. The list is shared between the context
// that appends to it and the element or parent operation that replays it.
struct DisplayList {
    struct Op {
        QRectF bounds;  // in canvas coordinates, filters' spread included
        double opacity = 1;
        BlendMode blendMode = BlendMode::normal;
        QTransform transform;
        std::shared_ptr<const std::vector<GraphicsContext::Clip>> clips;
        std::shared_ptr<const std::vector<GraphicsContext::Filter>> filters;
        std::function<void(QPainter&)> draw;  // in the op's own coordinates
        std::shared_ptr<DisplayList> layer;   // set for drawLayer
        double lineWidth = 0;                 // a stroke's width (0 for any other drawing)
    };
    std::vector<Op> ops;

    // An empty list gives a null rectangle, which callers take to mean that nothing was drawn.
    QRectF bounds() const
    {
        QRectF r;
        for (const Op& op : ops) r = r.isNull() ? op.bounds : r.united(op.bounds);
        return r;
    }
};

namespace {

// How far a stroke can reach past its path. The style's own figure allows for a full miter at
// every join; a path whose pieces all meet smoothly (arcs, curves drawn through, a single
// segment) has no corner to grow one, so only the half width and the caps count. A bound that
// large makes every filtered or layered stroke's image many times the size of its ink.
double strokeReach(const QPainterPath& path, const StrokeStyle& style)
{
    // A square cap's corner lies half the width out and half to the side, so √2 times the half
    // width from the path's end: a width of 10 gives 7.07, where a round or flat cap stays within
    // 5.
    const double half = style.lineWidth / 2;
    const double caps = style.lineCap == LineCap::square ? half * 1.4143 : half;
    if (style.lineJoin != LineJoin::miter || !style.dash.empty()) return style.reach();
    // Joins turning by at most this much grow a miter of under 1/cos(0.05), a tenth of a percent.
    constexpr double straightEnough = 0.1;
    // The angle between two directions, from 0 to π. The 4.0 for an unknown direction is larger
    // than π, so it exceeds any limit. The clamp keeps rounding from handing acos a value just
    // outside −1…1, which would give NaN.
    auto turn = [](QPointF in, QPointF out) {
        const double a = std::hypot(in.x(), in.y()), b = std::hypot(out.x(), out.y());
        if (a <= 0 || b <= 0) return 4.0;  // unknown direction: count it as a corner
        const double c = std::clamp((in.x() * out.x() + in.y() * out.y()) / (a * b), -1.0, 1.0);
        return std::acos(c);
    };
    // The direction the path leaves element i (start of a line or curve) and arrives with.
    const int n = path.elementCount();
    // `arriving` is the direction at the end of the piece before, compared with the start of the
    // next. `leavingStart` remembers how the subpath set out, for the join where it closes.
    QPointF arriving;
    bool hasArriving = false;
    QPointF subpathStart, leavingStart;
    bool hasLeavingStart = false;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A subpath that ends where it began is joined there when closed; allow for it.
            if (hasArriving && hasLeavingStart && i > 0) {
                const QPainterPath::Element& last = path.elementAt(i - 1);
                if (QPointF(last) == subpathStart && turn(arriving, leavingStart) > straightEnough) return style.reach();
            }
            subpathStart = e;
            hasArriving = hasLeavingStart = false;
            continue;
        }
        // The second control point and the end of a cubic were already read when its first control
        // point was met.
        if (e.type == QPainterPath::CurveToDataElement) continue;
        // A path opens with a move, so there is an element before this one, and it is the point
        // where the previous piece ended.
        const QPointF from = path.elementAt(i - 1);
        QPointF leaving, arrives;
        if (e.isLineTo()) {
            leaving = arrives = QPointF(e) - from;
        } else {  // a cubic: e is its first control point, then the second and its end
            if (i + 2 >= n) return style.reach();
            const QPointF c1 = e, c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            // A control point lying on the curve's end gives no direction there, so the next
            // distinct point is used instead: with c1 on the start, the curve sets out towards c2.
            // The result is null only if the whole piece is a single point.
            leaving = c1 != from ? c1 - from : (c2 != from ? c2 - from : end - from);
            arrives = end != c2 ? end - c2 : (end != c1 ? end - c1 : end - from);
        }
        if (leaving.isNull()) continue;  // a zero-length piece turns nothing
        if (hasArriving && turn(arriving, leaving) > straightEnough) return style.reach();
        if (!hasLeavingStart) {
            leavingStart = leaving;
            hasLeavingStart = true;
        }
        arriving = arrives;
        hasArriving = true;
    }
    // Inside the loop the closing join is tested when the next subpath begins. The last subpath
    // has none after it, so it is tested here.
    if (hasArriving && hasLeavingStart && n > 0 && QPointF(path.elementAt(n - 1)) == subpathStart &&
        turn(arriving, leavingStart) > straightEnough)
        return style.reach();
    // The extra hundredth more than covers the small miters let through above, which grow by about
    // 0.13%. A round-capped stroke 10 wide gets 5.05.
    return caps * 1.01;
}

// Each clip is cut in the transform that was current when it was added, not the one the operation
// draws with. The painter is left with the last clip's transform and the narrowed clip, so callers
// save it beforehand and set the transform they need afterwards.
void applyClips(QPainter& p, const QTransform& base, const std::vector<GraphicsContext::Clip>* clips)
{
    if (!clips) return;
    for (const GraphicsContext::Clip& c : *clips) {
        p.setTransform(c.transform * base);
        const bool aa = p.testRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::Antialiasing, c.antialiased);
        p.setClipPath(c.path, Qt::IntersectClip);
        p.setRenderHint(QPainter::Antialiasing, aa);
    }
}

// Pixels a filter chain can spread drawing by, and how far in from outside it can reach.
int filterMargin(const std::vector<GraphicsContext::Filter>* filters, double scale, const QTransform& t)
{
    // Margins add up because each filter spreads what the one before has already spread.
    // Subtracting the mapped origin strips the translation from the offset: (3, −4) at scale 2
    // becomes (6, −8), and its larger part, 8, counts on every side, as a single margin serves
    // them all.
    if (!filters) return 0;
    double m = 0;
    for (const auto& f : *filters) {
        if (f.kind == GraphicsContext::Filter::Kind::blur) m += imaging::blurOutset(f.radius * scale);
        if (f.kind == GraphicsContext::Filter::Kind::shadow) {
            const QPointF o = t.map(f.offset) - t.map(QPointF());
            m += imaging::blurOutset(f.radius * scale) + std::max(std::abs(o.x()), std::abs(o.y()));
        }
    }
    return int(std::ceil(m));
}

// Runs the filters in the order they were added, each on the result of the one before, so a shadow
// after a blur is cast by the blurred drawing. Radii and offsets are turned into device pixels
// through `scale` and `t`.
void applyFilters(Layer& layer, const std::vector<GraphicsContext::Filter>& filters, double scale, const QTransform& t, const Environment& env)
{
    for (const auto& f : filters) {
        switch (f.kind) {
        case GraphicsContext::Filter::Kind::blur:
            layer.image = softBlur(layer.image, f.radius * scale);
            break;
        case GraphicsContext::Filter::Kind::shadow: {
            const imaging::Shadow s = softShadow(layer.image, f.color.toQColor(env), f.radius * scale);
            const QPointF o = t.map(f.offset) - t.map(QPointF());
            QImage out = imaging::scratchImage(layer.image.size());
            // Without an image to compose into, the shadow is left out and the drawing goes on as
            // it was.
            if (out.isNull()) break;
            // The shadow laid onto nothing is its own pixels: copied where it lies, nothing elsewhere.
            const QPoint at = s.offset + o.toPoint();
            const QImage shade = s.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // The shadow may begin left of or above the layer, or run past it. With at.x() = −3, a
            // shadow 20 wide and a layer 10 wide, columns 3 to 12 of the shadow land in columns 0
            // to 9.
            const QRect under = QRect(at, shade.size()) & out.rect();
            for (int y = 0; y < out.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
                // Rows and margins beside the shadow are cleared by hand, so that between the
                // fills and the copy every pixel of the scratch image is written, whatever it held
                // before.
                if (under.isEmpty() || y < under.top() || y > under.bottom()) {
                    std::fill(row, row + out.width(), QRgb(0));
                    continue;
                }
                std::fill(row, row + under.left(), QRgb(0));
                const auto* from = reinterpret_cast<const QRgb*>(shade.constScanLine(y - at.y()));
                // QRect::right() is the last column inside the rectangle, so one is added to get
                // the end of the range.
                std::copy(from + (under.left() - at.x()), from + (under.right() + 1 - at.x()), row + under.left());
                std::fill(row + under.right() + 1, row + out.width(), QRgb(0));
            }
            QPainter p(&out);
            p.drawImage(0, 0, layer.image);
            p.end();
            layer.image = out;
            break;
        }
        case GraphicsContext::Filter::Kind::colorMatrix:
            imaging::applyColorMatrix(layer.image, f.matrix);
            break;
        }
    }
}

// Declared ahead because replayOp calls back into it for the contents of a layer.
void replay(const DisplayList& list, const DrawContext& ctx, const QTransform& base, const Environment& env);

// Whether every stroke of the drawing stays at least f device pixels wide: drawn f times smaller, a
// line under a pixel wide inks less than its share, so such drawing is drawn at full size.
bool strokesSurviveReduction(const DisplayList::Op& op, const QTransform& base, int f)
{
    // Operations in a layer already carry the transform of the context it was opened from, so they
    // are measured against `base` alone, without multiplying in the layer's own transform.
    if (op.layer) {
        for (const DisplayList::Op& inner : op.layer->ops)
            if (!strokesSurviveReduction(inner, base, f)) return false;
        return true;
    }
    return op.lineWidth <= 0 || op.lineWidth * std::sqrt(std::abs((op.transform * base).determinant())) >= f;
}

// Paints one operation by one of three routes: straight onto the painter, as a shadow followed by
// its drawing, or as an offscreen image that is filtered and then blended. The painter's state is
// put back on each of them.
void replayOp(const DisplayList::Op& op, const DrawContext& ctx, const QTransform& base, const Environment& env)
{
    QPainter& p = *ctx.painter;
    const bool filtered = op.filters && !op.filters->empty();
    const auto qtMode = painterMode(op.blendMode);
    // A layer that is faded or blended has to be flattened first. Fading its operations one by one
    // would let those underneath show through where they overlap.
    const bool groupEffect = op.layer && (op.opacity < 1 || op.blendMode != BlendMode::normal);
    // Tested before save(), so the early return leaves no saved state behind.
    if (op.opacity <= 0) return;

    p.save();
    if (!filtered && qtMode && !groupEffect) {
        applyClips(p, base, op.clips.get());
        // Multiplied into the painter's opacity rather than replacing it, so fading applied from
        // outside still holds.
        p.setOpacity(p.opacity() * op.opacity);
        if (op.blendMode != BlendMode::normal) p.setCompositionMode(*qtMode);
        if (op.layer) {
            replay(*op.layer, ctx, base, env);
        } else {
            p.setTransform(op.transform * base);
            op.draw(p);
        }
        p.restore();
        return;
    }

    // The operation's bounds are in canvas coordinates, so the painter must stand in `base`, not
    // in the operation's own transform, when the offscreen layer is made from them.
    p.setTransform(base);
    const QTransform device = op.transform * base;
    const double scale = std::sqrt(std::abs(device.determinant()));
    const int margin = filterMargin(op.filters.get(), scale, device);
    const auto drawOp = [&](DrawContext& sub) {
        // The offscreen painter's own transform takes the place of `base`, so any shift or
        // reduction it carries reaches nested and direct drawing alike.
        const QTransform subBase = sub.painter->worldTransform();
        if (op.layer) {
            replay(*op.layer, sub, subBase, env);
        } else {
            sub.painter->setTransform(op.transform * subBase);
            op.draw(*sub.painter);
        }
    };
    // A wide blur alone keeps nothing finer than the reduction it is worked at: draw that much
    // smaller in the first place instead of drawing every pixel only to average them away.
    const bool blurOnly = filtered && op.filters->size() == 1 && op.filters->front().kind == GraphicsContext::Filter::Kind::blur;
    // The radius in device pixels. It stays 0 unless a blur is the sole filter, and `reduced`
    // stays 1, which means full size.
    const double blurRadius = blurOnly ? op.filters->front().radius * scale : 0;
    int reduced = blurOnly ? blurReduction(blurRadius) : 1;
    if (reduced > 1 && !strokesSurviveReduction(op, base, reduced)) reduced = 1;
    QSize fullSize;
    Layer layer = reduced > 1 ? renderReducedLayer(ctx, op.bounds, margin, margin, reduced, fullSize, drawOp)
                              : renderLayer(ctx, op.bounds, margin, margin, drawOp);
    // A shadow alone under opaque, unclipped drawing in the normal mode goes straight onto the
    // target, then the drawing over it: the same pixels as the drawing laid over its shadow first.
    const bool shadowOnly = filtered && op.filters->size() == 1 && op.filters->front().kind == GraphicsContext::Filter::Kind::shadow;
    // Any opacity below 1 would fade shadow and drawing separately and let the shadow show through
    // the drawing, and a clip's soft edge would do the same along its border. Those cases take the
    // general route below.
    if (!layer.isNull() && shadowOnly && op.blendMode == BlendMode::normal && op.opacity >= 1 && p.opacity() >= 1 &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver && (!op.clips || op.clips->empty())) {
        const GraphicsContext::Filter& f = op.filters->front();
        const imaging::Shadow s = softShadow(layer.image, f.color.toQColor(env), f.radius * scale);
        const QPointF o = device.map(f.offset) - device.map(QPointF());
        const QPoint at = s.offset + o.toPoint();
        // Only what falls on the layer, as the shadow laid into the layer's own image would be.
        const QRect under = QRect(at, s.image.size()) & QRect(QPoint(0, 0), layer.image.size());
        if (!under.isEmpty()) {
            p.save();
            // The layer's origin is given in the target's pixels, so the canvas transform must not
            // be applied to it again.
            p.resetTransform();
            // Moving the visible part back by `at` turns it into the shadow image's own
            // coordinates: with at.x() = −4, the copy starts at its column 4.
            p.drawImage(layer.origin + under.topLeft(), s.image, under.translated(-at));
            p.restore();
        }
        drawLayer(ctx, layer.image, layer.origin);
        p.restore();
        return;
    }
    if (!layer.isNull()) {
        // A reduced layer has exactly one filter, the blur, and this call performs it while
        // bringing the image back to `fullSize`, so applyFilters must not run as well.
        if (reduced > 1) layer.image = softBlurReduced(layer.image, blurRadius, fullSize);
        else if (filtered) applyFilters(layer, *op.filters, scale, device, env);
        // Clips are set after filtering, so they cut the finished result with a crisp edge. Set
        // earlier, their edge would be blurred or cast a shadow with the drawing.
        applyClips(p, base, op.clips.get());
        p.setOpacity(p.opacity() * op.opacity);
        blendLayer(ctx, layer.image, layer.origin, op.blendMode);
    }
    p.restore();
}

void replay(const DisplayList& list, const DrawContext& ctx, const QTransform& base, const Environment& env)
{
    for (const auto& op : list.ops) replayOp(op, ctx, base, env);
}

// Ties the recorded list to layout: placement rebuilds it for the frame's size, while drawing and
// the visual bounds read it.
class CanvasElement final : public Element {
public:
    CanvasElement(std::function<void(GraphicsContext&, QSizeF)> renderer, Environment env)
        : renderer_(std::move(renderer)), env_(std::move(env))
    {
    }
    void draw(DrawContext& ctx) override
    {
        if (!list_) return;
        // The list is recorded with the canvas's top left corner as its origin, so the frame's
        // position is added here. The element can move without being recorded again.
        const QTransform base = QTransform::fromTranslate(frame_.x(), frame_.y()) * ctx.painter->worldTransform();
        ctx.painter->save();
        replay(*list_, ctx, base, env_);
        ctx.painter->restore();
    }

protected:
    // A canvas has no size of its own and takes what it is offered.
    QSizeF measure(const ProposedSize& p) override { return p.replacingUnspecified(); }
    void placeChildren(const ProposedSize&) override
    {
        // A fresh list for each placement, otherwise the new drawing would be added on top of the
        // old.
        list_ = std::make_shared<DisplayList>();
        GraphicsContext ctx(list_, env_);
        renderer_(ctx, frame_.size());
    }
    // Depends on the recorded list, so it is empty before the element has been placed or when the
    // renderer draws nothing.
    QRectF computeVisualBounds() override
    {
        const QRectF b = list_ ? list_->bounds() : QRectF();
        return b.isNull() ? QRectF() : b.translated(frame_.topLeft());
    }

private:
    std::function<void(GraphicsContext&, QSizeF)> renderer_;
    Environment env_;
    std::shared_ptr<DisplayList> list_;
};

}  // namespace
}  // namespace detail

using detail::DisplayList;

GraphicsContext::Filter GraphicsContext::Filter::blur(double radius)
{
    Filter f;
    f.kind = Kind::blur;
    f.radius = radius;
    return f;
}

// Radius and offset are in the coordinates current when something is drawn, so the shadow scales
// and turns with the drawing's transform.
GraphicsContext::Filter GraphicsContext::Filter::shadow(const Color& color, double radius, double x, double y)
{
    Filter f;
    f.kind = Kind::shadow;
    f.color = color;
    f.radius = radius;
    f.offset = QPointF(x, y);
    return f;
}

GraphicsContext::Filter GraphicsContext::Filter::colorMatrix(const imaging::ColorMatrix& m)
{
    Filter f;
    f.kind = Kind::colorMatrix;
    f.matrix = m;
    return f;
}

GraphicsContext::GraphicsContext(std::shared_ptr<detail::DisplayList> list, Environment env)
    : list_(std::move(list)), env_(std::move(env))
{
}

// Drawing still goes into a list of the context's own, which is not handed out. What the caller
// gets to see are the records gathered in `into`.
GraphicsContext GraphicsContext::recording(std::shared_ptr<CanvasRecording> into, Environment env)
{
    GraphicsContext context(std::make_shared<DisplayList>(), std::move(env));
    context.recording_ = std::move(into);
    return context;
}

// Stamps a record with the context's state at this moment. It dereferences recording_, so callers
// check that first.
void GraphicsContext::note(CanvasRecord record) const
{
    record.depth = depth_;
    record.transform = transform_;
    record.opacity = opacity;
    recording_->records.push_back(std::move(record));
}

void GraphicsContext::noteText(const detail::ResolvedText& text, const QRectF& rect, QPointF at, UnitPoint anchor) const
{
    CanvasRecord r;
    r.kind = CanvasRecord::Kind::text;
    for (const TextRun& run : text.runs) r.text += run.text;
    r.textParams = text.params;
    r.shading = text.fill;
    // A text styled as a whole carries its font and colour on its runs.
    if (!text.runs.empty()) {
        // The first run stands for the whole text: where later runs differ in font or colour, the
        // record does not show it.
        if (text.runs.front().font) r.textParams.font = *text.runs.front().font;
        if (text.runs.front().color) r.shading = Color::fromQColor(*text.runs.front().color);
    }
    r.rect = rect;
    r.at = at;
    r.anchor = anchor;
    note(std::move(r));
}

QPainterPath CanvasRecord::canvasPath() const
{
    return transform.map(path.qpath());
}

// Text and images are held as a rectangle, everything else as a path. A stroke's bounds are those
// of its bare path, without the line's width.
QRectF CanvasRecord::canvasBounds() const
{
    if (kind == Kind::text || kind == Kind::image) return transform.mapRect(rect);
    return canvasPath().boundingRect();
}

// Empty when the shading is something other than a plain colour.
std::optional<Color> CanvasRecord::color() const
{
    if (const Color* c = std::get_if<Color>(&shading.storage())) return *c;
    return std::nullopt;
}

std::vector<CanvasRecord> CanvasRecording::of(CanvasRecord::Kind kind) const
{
    std::vector<CanvasRecord> out;
    for (const CanvasRecord& r : records)
        if (r.kind == kind) out.push_back(r);
    return out;
}

std::size_t CanvasRecording::count(CanvasRecord::Kind kind) const
{
    return std::size_t(std::count_if(records.begin(), records.end(), [kind](const CanvasRecord& r) { return r.kind == kind; }));
}

void GraphicsContext::clip(const Path& path, FillStyle style)
{
    // Operations already recorded share the present list of clips, so it is copied and extended
    // rather than changed. Appending in place would clip them after the fact.
    auto clips = clips_ ? std::make_shared<std::vector<Clip>>(*clips_) : std::make_shared<std::vector<Clip>>();
    QPainterPath p = path.qpath();
    p.setFillRule(style.eoFill ? Qt::OddEvenFill : Qt::WindingFill);
    // The transform is kept with the path, so moving the context later does not move the clip.
    clips->push_back({p, transform_, style.antialiased});
    clips_ = std::move(clips);
    if (recording_) {
        CanvasRecord r;
        r.kind = CanvasRecord::Kind::clip;
        r.path = path;
        r.eoFill = style.eoFill;
        note(std::move(r));
    }
}

void GraphicsContext::addFilter(const Filter& filter)
{
    // Copied for the same reason as the clips in clip(): earlier operations hold on to the old
    // list.
    auto filters = filters_ ? std::make_shared<std::vector<Filter>>(*filters_) : std::make_shared<std::vector<Filter>>();
    filters->push_back(filter);
    filters_ = std::move(filters);
    if (recording_) {
        CanvasRecord r;
        r.kind = CanvasRecord::Kind::filter;
        r.filter = filter;
        note(std::move(r));
    }
}

// Widens bounds in canvas coordinates by what the filters add, then cuts them to the clips, in the
// same order as replay. A blur of radius 10 at scale 2 adds 31 on each side: 10 × 1.5 × 2, and 1
// to spare.
QRectF GraphicsContext::effectBounds(QRectF b) const
{
    const double k = std::sqrt(std::abs(transform_.determinant()));
    if (filters_) {
        for (const Filter& f : *filters_) {
            const double r = (f.kind == Filter::Kind::colorMatrix ? 0 : f.radius * 1.5 * k) + 1;
            b.adjust(-r, -r, r, r);
            // The drawing stays in place beside its shadow, so both the original and the shifted
            // rectangle count.
            if (f.kind == Filter::Kind::shadow) b = b.united(b.translated(transform_.map(f.offset) - transform_.map(QPointF())));
        }
    }
    if (clips_) {
        for (const Clip& c : *clips_) b &= c.transform.mapRect(c.path.boundingRect());
    }
    return b;
}

// The one place where operations are made. An operation has either `draw` or `layer`, and takes
// the context's state as it is now.
void GraphicsContext::push(const QRectF& canvasBounds, std::function<void(QPainter&)> draw, std::shared_ptr<detail::DisplayList> layer)
{
    DisplayList::Op op;
    op.bounds = effectBounds(canvasBounds);
    op.opacity = opacity;
    op.blendMode = blendMode;
    op.transform = transform_;
    op.clips = clips_;
    op.filters = filters_;
    op.draw = std::move(draw);
    op.layer = std::move(layer);
    list_->ops.push_back(std::move(op));
}

// The reach is added before mapping, so it grows with the transform: 5 at scale 2 becomes 10 on
// the canvas.
void GraphicsContext::record(const QRectF& localBounds, double reach, std::function<void(QPainter&)> draw)
{
    push(transform_.mapRect(localBounds.adjusted(-reach, -reach, reach, reach)), std::move(draw), nullptr);
}

void GraphicsContext::fill(const Path& path, const ShapeStyle& shading, FillStyle style)
{
    QPainterPath p = path.qpath();
    p.setFillRule(style.eoFill ? Qt::OddEvenFill : Qt::WindingFill);
    const QRectF bounds = p.boundingRect();
    const QBrush brush = shading.resolvedForeground(env_).brush(bounds, env_);
    const bool aa = style.antialiased;
    // The path and brush are captured by value because the operation outlives this call and its
    // arguments.
    record(bounds, 1, [p, brush, aa](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, aa);
        detail::fillPath(painter, p, brush);
    });
    if (recording_) {
        CanvasRecord r;
        r.kind = CanvasRecord::Kind::fill;
        r.path = path;
        r.shading = shading;
        r.eoFill = style.eoFill;
        note(std::move(r));
    }
}

void GraphicsContext::stroke(const Path& path, const ShapeStyle& shading, double lineWidth)
{
    stroke(path, shading, StrokeStyle::withWidth(lineWidth));
}

void GraphicsContext::stroke(const Path& path, const ShapeStyle& shading, const StrokeStyle& style)
{
    const QPainterPath p = path.qpath();
    const QRectF bounds = p.boundingRect();
    const QPen pen = style.pen(shading.resolvedForeground(env_).brush(bounds, env_));
    record(bounds, detail::strokeReach(p, style) + 1, [p, pen](QPainter& painter) { painter.strokePath(p, pen); });
    // push() has just appended this stroke, so it is the last operation. The tiny minimum keeps a
    // stroke of width 0 from passing as drawing that is not a stroke, for which
    // strokesSurviveReduction sets no limit.
    list_->ops.back().lineWidth = std::max(style.lineWidth, 1e-6);
    if (recording_) {
        CanvasRecord r;
        r.kind = CanvasRecord::Kind::stroke;
        r.path = path;
        r.shading = shading;
        r.strokeStyle = style;
        note(std::move(r));
    }
}

// Records many strokes as a single operation, so a filter on the context runs once over them
// together rather than once per path. The records, by contrast, list them one by one.
void GraphicsContext::strokeEach(const std::vector<std::pair<Path, double>>& paths, const Color& colour, const StrokeStyle& style)
{
    if (paths.empty()) return;
    struct Stroke {
        QPainterPath path;
        QPen pen;
    };
    const ResolvedColor base = colour.resolve(env_);
    std::vector<Stroke> resolved;
    resolved.reserve(paths.size());
    QRectF bounds;
    double reach = 0;
    for (const auto& [path, opacity] : paths) {
        const QPainterPath& p = path.qpath();
        // The control points hold the curve; a bound only has to be sure, and these cost no solving.
        const QRectF b = p.controlPointRect();
        bounds = bounds.isNull() ? b : bounds.united(b);
        reach = std::max(reach, detail::strokeReach(p, style));
        ResolvedColor c = base;
        c.opacity = std::clamp(base.opacity * opacity, 0.0, 1.0);
        resolved.push_back({p, style.pen(QBrush(c.toQColor()))});
    }
    // The strokes sit behind a shared pointer, so copying the drawing function does not copy the
    // paths.
    record(bounds, reach + 1, [strokes = std::make_shared<const std::vector<Stroke>>(std::move(resolved))](QPainter& painter) {
        for (const Stroke& s : *strokes) painter.strokePath(s.path, s.pen);
    });
    list_->ops.back().lineWidth = std::max(style.lineWidth, 1e-6);
    if (recording_) {
        for (const auto& [path, opacity] : paths) {
            CanvasRecord r;
            r.kind = CanvasRecord::Kind::stroke;
            r.path = path;
            r.shading = colour.opacity(opacity);
            r.strokeStyle = style;
            note(std::move(r));
        }
    }
}

namespace {

// Used for both the traced strokes and the records, so the two describe the same round-capped
// line.
StrokeStyle arcStrokeStyle(double lineWidth)
{
    StrokeStyle style = StrokeStyle::withWidth(lineWidth);
    style.lineCap = LineCap::round;
    return style;
}

Path arcPath(const GraphicsContext::Arc& a)
{
    Path p;
    p.arc(a.center, a.radius, Angle::fromRadians(a.start), Angle::fromRadians(a.end), false);
    return p;
}

}  // namespace

void GraphicsContext::strokeArcs(const std::vector<Arc>& arcs, const Color& colour, double lineWidth)
{
    if (arcs.empty()) return;
    const ResolvedColor base = colour.resolve(env_);
    auto data = std::make_shared<std::vector<detail::ArcStrokeData>>();
    data->reserve(arcs.size());
    QRectF bounds;
    for (const Arc& a : arcs) {
        // The same sweep Path::arc takes from the two angles.
        double sweep = a.end - a.start;
        while (sweep < 0) sweep += 2 * std::numbers::pi;
        // An end before its start has been raised by whole turns: from 3π/2 to π/2 is −π, which
        // becomes π. More than a full turn is cut to one, so 0 to 5π is a complete circle.
        sweep = std::min(sweep, 2 * std::numbers::pi);
        data->push_back({a.center, a.radius, a.start, sweep, std::clamp(base.opacity * a.opacity, 0.0, 1.0)});
        // The whole circle counts even for a short arc. That is looser than need be, but takes no
        // working out of where the arc's ends fall.
        const QRectF circle(a.center.x() - a.radius, a.center.y() - a.radius, 2 * a.radius, 2 * a.radius);
        bounds = bounds.isNull() ? circle : bounds.united(circle);
    }
    // The colour's own opacity is already part of each arc's alpha: 0.5 with an arc at 0.5 gives
    // 0.25. Left in the colour too, it would be there twice.
    ResolvedColor opaque = base;
    opaque.opacity = 1;
    const QColor rgb = opaque.toQColor();
    record(bounds, lineWidth / 2 + 1, [data, rgb, lineWidth](QPainter& painter) {
        if (detail::drawArcStrokes(painter, *data, rgb, lineWidth)) return;
        // Where the pixels cannot be measured directly, the stroker traces them.
        const StrokeStyle style = arcStrokeStyle(lineWidth);
        for (const detail::ArcStrokeData& a : *data) {
            QColor c = rgb;
            c.setAlphaF(float(a.alpha));
            // The end is rebuilt from the sweep worked out above. The closing 1 fills in the arc's
            // opacity, which arcPath does not read, since the pen's colour carries the alpha.
            const Path p = arcPath({a.center, a.radius, a.start, a.start + a.sweep, 1});
            painter.strokePath(p.qpath(), style.pen(QBrush(c)));
        }
    });
    if (recording_) {
        for (const Arc& a : arcs) {
            CanvasRecord r;
            r.kind = CanvasRecord::Kind::stroke;
            r.path = arcPath(a);
            r.shading = colour.opacity(a.opacity);
            r.strokeStyle = arcStrokeStyle(lineWidth);
            note(std::move(r));
        }
    }
}

void GraphicsContext::draw(const Text& text, QPointF at, UnitPoint anchor)
{
    const detail::ResolvedText r = detail::resolveText(text, env_);
    const TextLayout layout = TextLayout::make(r.runs, r.params, QSizeF(infinity, infinity));
    const QSizeF size = layout.size();
    // The anchor is the fraction of the text's size that lies on `at`: text 40 by 10 anchored at
    // (0.5, 0.5) on (100, 50) starts at (80, 45).
    const QRectF rect(at.x() - anchor.x * size.width(), at.y() - anchor.y * size.height(), size.width(), size.height());
    const QBrush brush = r.fill.resolvedForeground(env_).brush(rect, env_);
    // Glyphs can ink outside their line box, so the bounds get three tenths of the height and 1
    // more: 7 for text 20 high.
    record(rect, size.height() * 0.3 + 1, [layout, rect, brush](QPainter& painter) { layout.draw(painter, rect.topLeft(), brush); });
    if (recording_) noteText(r, rect, at, anchor);
}

void GraphicsContext::draw(const Text& text, const QRectF& in)
{
    const detail::ResolvedText r = detail::resolveText(text, env_);
    const TextLayout layout = TextLayout::make(r.runs, r.params, in.size());
    const QBrush brush = r.fill.resolvedForeground(env_).brush(in, env_);
    // The layout's real size, which can differ from the space offered. The brush above is still
    // worked out over the whole of `in`.
    const QRectF rect(in.topLeft(), layout.size());
    record(rect, rect.height() * 0.3 + 1, [layout, rect, brush](QPainter& painter) { layout.draw(painter, rect.topLeft(), brush); });
    if (recording_) noteText(r, rect, rect.topLeft(), UnitPoint::topLeading());
}

void GraphicsContext::draw(const Image& image, const QRectF& in)
{
    Image::Data data = image.data();
    // Set on a copy of the image's data, so the caller's image keeps its own setting.
    data.resizable = true;
    record(in, 1, [data, in, env = env_](QPainter& painter) { detail::paintImage(painter, data, in, env); });
    if (recording_) {
        CanvasRecord r;
        r.kind = CanvasRecord::Kind::image;
        r.rect = in;
        note(std::move(r));
    }
}

void GraphicsContext::draw(const Image& image, QPointF at, UnitPoint anchor)
{
    const QSizeF size = detail::intrinsicSize(image.data(), env_);
    // Hands over to the rectangle version, which does the recording, so the image is noted once.
    draw(image, QRectF(at.x() - anchor.x * size.width(), at.y() - anchor.y * size.height(), size.width(), size.height()));
}

// Runs `content` at once on a context with a list of its own. That context takes over the
// transform but not the clips, filters, opacity or blend mode: push() puts those on the layer as a
// whole, and copying them too would apply them twice.
void GraphicsContext::drawLayer(const std::function<void(GraphicsContext&)>& content)
{
    auto sub = std::make_shared<DisplayList>();
    GraphicsContext layer(sub, env_);
    layer.transform_ = transform_;
    if (recording_) {
        CanvasRecord begin;
        begin.kind = CanvasRecord::Kind::beginLayer;
        note(std::move(begin));
        layer.recording_ = recording_;
        // The begin and end records carry this context's depth and what lies between them one
        // more, so nesting can be read back from the flat list. A layer that draws nothing still
        // leaves both.
        layer.depth_ = depth_ + 1;
    }
    content(layer);
    if (recording_) {
        CanvasRecord end;
        end.kind = CanvasRecord::Kind::endLayer;
        note(std::move(end));
    }
    if (sub->ops.empty()) return;

    // Taken before `sub` is moved away. These bounds are already in canvas coordinates, so they go
    // to push() directly; record() would map them a second time.
    const QRectF bounds = sub->bounds();
    push(bounds, nullptr, std::move(sub));
}

// The renderer is copied into each element built from this view, so whatever it captures must stay
// valid as long as they do.
View Canvas(std::function<void(GraphicsContext&, QSizeF)> renderer)
{
    return detail::leaf([renderer = std::move(renderer)](const Environment& env) -> detail::ElementPtr {
        return std::make_unique<detail::CanvasElement>(renderer, env);
    });
}

}  // namespace views
