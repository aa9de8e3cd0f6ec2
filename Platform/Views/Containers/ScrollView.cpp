// Scroll views, their reader, and grids that build only what shows.

#include "Containers.h"

#include "Controls/Controls.h"
#include "Input/Interactive.h"
#include "State/ViewGraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <cmath>

namespace views {

using namespace detail;

namespace {

// Seconds on a steady clock that starts at the first call, so readings mean something only against
// each other. The first reading is close to 0, which is why a stopped animation is marked with -1
// and tested with >= 0.
double steadySeconds()
{
    static QElapsedTimer t;
    if (!t.isValid()) t.start();
    return t.nsecsElapsed() / 1e9;
}

// The reader puts its request box under this key and a scroll view below it picks the box up when
// it is built. Both keys default to null, which a scroll view takes as having no requests to
// answer and nobody to tell about edges.
inline const EnvironmentKey<std::shared_ptr<ScrollViewProxy::Box>> scrollRequestKey{nullptr, EnvironmentReach::place};
inline const EnvironmentKey<std::shared_ptr<std::function<void(ScrollEdges)>>> scrollEdgesKey{nullptr, EnvironmentReach::place};

// The part of the tree a scroll view shows while its content is placed: lazy content builds
// only what falls inside it.
thread_local std::optional<QRectF> viewport_;

// What must outlive one element: the graph keeps it under the view's identity, so a rebuilt scroll
// view goes on from the same offset, drag or animation.
struct ScrollState {
    // How far the content is shifted up and left, so 0 shows its start. It is clamped on every
    // layout and every scroll.
    QPointF offset;
    QPointF from, to;
    // Time on the steadySeconds clock when an animated scroll began, or -1 when none is running.
    double startedAt = -1;
    // Serial of the last scroll request answered. The request itself stays in the box, so this is
    // what stops it from being answered again on every layout.
    int handledSerial = 0;
    bool draggingBar = false;
    // Distance from the thumb's leading edge to the point where it was pressed, so the thumb keeps
    // its place under the pointer instead of jumping to it.
    double grab = 0;
    bool vertical = true;
    bool draggingContent = false;
    QPointF dragFrom;
    // The edges last told to the listener. It starts empty, so the first layout with a listener
    // reports whatever the edges are.
    std::optional<ScrollEdges> reported;
    bool operator==(const ScrollState&) const = default;
};

constexpr double scrollAnimation = 0.3;

class ScrollElement final : public Element, public Interactive, public ClippingContainer {
public:
    // With a graph the state is looked up by identity and shared with earlier builds of the same
    // view. Without one it belongs to this element alone and goes away with it.
    ScrollElement(const Environment& env, ScrollAxes axes, bool indicators, ElementPtr content)
        : key_(currentIdentity()), axes_(axes), indicators_(indicators), content_(std::move(content)), requests_(env[scrollRequestKey]),
          edgesChanged_(env[scrollEdgesKey]), palette_(controlPalette(env[colorScheme]))
    {
        if (ViewGraph* g = currentGraph()) box_ = g->stateFor<ScrollState>(key_, [] { return ScrollState{}; });
        else box_ = std::make_shared<StateBox<ScrollState>>();
    }

    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    QRectF childClip() const override { return frame_; }
    bool acceptsPress(const PointerEvent& e) const override
    {
        // Presses over the content are turned down unless the content itself is the handle. A bar
        // that isn't shown has an empty rectangle, which contains no point.
        return bar(true).contains(e.location) || bar(false).contains(e.location) || (scrollsByDragging() && frame_.contains(e.location));
    }
    // A row with no bar to take hold of is moved by its content: pressed anywhere and dragged.
    bool scrollsByDragging() const override { return scrollsX() && !scrollsY() && !indicators_ && maxOffset().x() > 0; }
    int animationInterval() const override { return animating() ? 16 : 0; }
    bool listensToKeys() const override { return true; }

    QPointF offset() const { return state().offset; }
    QSizeF contentSize() const { return contentSize_; }

    bool wheel(QPointF delta, Qt::KeyboardModifiers) override
    {
        // A row that scrolls only sideways takes the ordinary wheel's turn as a move along it, as
        // most mice have no sideways wheel.
        if (scrollsX() && !scrollsY() && qFuzzyIsNull(delta.x())) delta = QPointF(delta.y(), 0);
        // The delta is the way the content should move, while the offset grows as the content
        // moves up or left, hence the sign. The result is false when nothing moved, for example
        // when already at the end.
        return scrollBy(-delta, false);
    }
    bool keyPressed(const KeyPress& k) override
    {
        // A page keeps 24 units of the old view in sight: a frame 300 high moves by 276. Very low
        // frames still move by 20, where the subtraction would give nothing or a step backwards.
        const double page = std::max(20.0, frame_.height() - 24);
        switch (k.key) {
        case Qt::Key_PageDown: return scrollBy({0, page}, false);
        case Qt::Key_PageUp: return scrollBy({0, -page}, false);
        case Qt::Key_Space: return scrollBy({0, (k.modifiers & Qt::ShiftModifier) ? -page : page}, false);
        case Qt::Key_Down: return scrollBy({0, 40}, false);
        case Qt::Key_Up: return scrollBy({0, -40}, false);
        case Qt::Key_Home: return scrollTo({state().offset.x(), 0}, false);
        case Qt::Key_End: return scrollTo({state().offset.x(), maxOffset().y()}, false);
        default: return false;
        }
    }
    void pointerPressed(const PointerEvent& e) override
    {
        // The bars are ruled out first, so what follows may take it that the press is on a bar,
        // and that a press off the vertical one is on the horizontal one.
        if (scrollsByDragging() && !bar(true).contains(e.location) && !bar(false).contains(e.location)) {
            update([&](ScrollState& s) {
                s.draggingContent = true;
                s.dragFrom = s.offset;
            });
            return;
        }
        const bool vertical = bar(true).contains(e.location);
        // The parts are tried in turn: the two arrow buttons, then the thumb, and what remains is
        // track. Styles without arrow buttons can answer with empty rectangles, which never match.
        if (lineRect(vertical, QStyle::SC_ScrollBarSubLine).contains(e.location)) {
            scrollBy(vertical ? QPointF(0, -20) : QPointF(-20, 0), false);
            return;
        }
        if (lineRect(vertical, QStyle::SC_ScrollBarAddLine).contains(e.location)) {
            scrollBy(vertical ? QPointF(0, 20) : QPointF(20, 0), false);
            return;
        }
        const QRectF thumb = thumbRect(vertical);
        const double along = vertical ? e.location.y() : e.location.x();
        if (thumb.contains(e.location)) {
            update([&](ScrollState& s) {
                s.draggingBar = true;
                s.vertical = vertical;
                // Pressed at 112 with the thumb's top at 100, the grab is 12; pointerDragged takes
                // it off again.
                s.grab = along - (vertical ? thumb.top() : thumb.left());
            });
            return;
        }
        // A click on the track pages towards it.
        const double page = vertical ? frame_.height() : frame_.width();
        const bool before = along < (vertical ? thumb.top() : thumb.left());
        scrollBy(vertical ? QPointF(0, before ? -page : page) : QPointF(before ? -page : page, 0), false);
    }
    void pointerDragged(const PointerEvent& e) override
    {
        const ScrollState& s = state();
        if (s.draggingContent) {
            // Measured from the start of the drag, not from the last move, so a pointer that
            // overshoots the end and comes back finds the content where it was. Pulling left by 30
            // from offset 50 gives 80.
            scrollTo(QPointF(s.dragFrom.x() - (e.location.x() - e.startLocation.x()), s.offset.y()), false);
            return;
        }
        if (!s.draggingBar) return;
        const QRectF track = bar(s.vertical);
        const QRectF thumb = thumbRect(s.vertical);
        // The thumb's leading edge can travel only the track less the thumb's own length. With a
        // track of 300, a thumb of 60 and a grab of 12, a pointer 132 below the track's top gives
        // (132 - 12) / 240 = 0.5, half of the largest offset.
        const double span = s.vertical ? track.height() - thumb.height() : track.width() - thumb.width();
        const double along = (s.vertical ? e.location.y() - track.top() : e.location.x() - track.left()) - s.grab;
        // A thumb that fills its track has no travel, and dividing by it must be avoided; the
        // offset is then 0.
        const double f = span > 0 ? std::clamp(along / span, 0.0, 1.0) : 0;
        const QPointF max = maxOffset();
        scrollTo(s.vertical ? QPointF(s.offset.x(), f * max.y()) : QPointF(f * max.x(), s.offset.y()), false);
    }
    void pointerReleased(const PointerEvent&, bool) override
    {
        update([](ScrollState& s) { s.draggingBar = s.draggingContent = false; });
    }
    void pointerCancelled() override
    {
        update([](ScrollState& s) { s.draggingBar = s.draggingContent = false; });
    }

    void draw(DrawContext& ctx) override
    {
        QPainter& p = *ctx.painter;
        p.save();
        p.setClipRect(frame_, Qt::IntersectClip);
        content_->draw(ctx);
        // The clip is for the content. The bars are drawn after it, over the content's edge, and
        // take no room from it in layout.
        p.restore();
        if (!indicators_) return;
        for (bool vertical : {true, false}) {
            if (!overflows(vertical)) continue;
            QStyleOptionSlider o;
            o.rect = bar(vertical).toAlignedRect();
            o.palette = palette_;
            o.state = QStyle::State_Enabled | QStyle::State_Active;
            if (!vertical) o.state |= QStyle::State_Horizontal;
            o.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
            const QPointF max = maxOffset();
            o.minimum = 0;
            // The range, page and position here must stay the same as in lineRect, or the thumb
            // would be drawn in one place and pressed in another.
            o.maximum = int(vertical ? max.y() : max.x());
            o.pageStep = int(vertical ? frame_.height() : frame_.width());
            o.singleStep = 20;
            o.sliderPosition = o.sliderValue = int(vertical ? state().offset.y() : state().offset.x());
            o.subControls = QStyle::SC_All;
            // The style draws a scroll bar in its own coordinates, as it measures one.
            const QPoint origin = o.rect.topLeft();
            o.rect.moveTopLeft(QPoint());
            p.save();
            p.translate(origin);
            QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, nullptr);
            p.restore();
        }
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        if (!frame_.contains(p)) return false;
        // Content under a bar isn't asked, so a press on the bar can't reach it. The content adds
        // itself first, which leaves the chain running from the innermost element outwards, and
        // the scroll view is hit anywhere in its frame even if the content isn't.
        if (!bar(true).contains(p) && !bar(false).contains(p)) content_->hitTest(p, hit);
        hit.chain.push_back(const_cast<ScrollElement*>(this));
        return true;
    }
    void forEachChild(const std::function<void(Element&)>& f) override { f(*content_); }
    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        AccessibilityNode node;
        node.frame = frame_;
        node.role = AccessibilityRole::scrollArea;
        node.identity = key_;
        content_->collectAccessibility(node.children);
        out.push_back(std::move(node));
    }

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        // Along a scrolling axis the view takes all it is offered, and across it no more than the
        // content needs. A vertical view offered 300 by 400 with content of 200 by 1000 becomes
        // 200 by 400. With no offer, or an infinite one, the content's size is used.
        const QSizeF c = content_->sizeThatFits(contentProposal(p));
        auto side = [](std::optional<double> offered, double content, bool scrolls) {
            if (!offered || !std::isfinite(*offered)) return content;
            return scrolls ? *offered : std::min(*offered, content);
        };
        return {side(p.width, c.width(), scrollsX()), side(p.height, c.height(), scrollsY())};
    }
    void placeChildren(const ProposedSize&) override
    {
        const ProposedSize cp = contentProposal(ProposedSize::of(frame_.size()));
        // The content's size has to be known before currentOffset is called, since the offset is
        // clamped against it.
        contentSize_ = content_->sizeThatFits(cp);
        // Across the scrolling axis the content gets at least the whole frame, so content narrower
        // than the view is placed in the full width.
        if (!scrollsX()) contentSize_.setWidth(std::max(contentSize_.width(), frame_.width()));
        if (!scrollsY()) contentSize_.setHeight(std::max(contentSize_.height(), frame_.height()));
        placeContent(cp, currentOffset());
        // A pending scroll-to is answered once the content's frames are known.
        if (requests_ && requests_->pending && requests_->pending->serial != state().handledSerial) {
            const ScrollViewProxy::Request r = *requests_->pending;
            if (auto target = findId(*content_, r.id)) {
                // This relies on the placement just above: the target's frame is read as it lies
                // at the current offset.
                const QPointF to = targetOffset(*target, r.anchor);
                ScrollState& s = box_->value;  // written during layout: the redraw is already under way
                s.handledSerial = r.serial;
                if (r.animated) {
                    // The animation starts from where the content is now, even if an earlier one
                    // was under way. This layout still shows the start; animationInterval then
                    // asks for frames that move it on.
                    s.from = s.offset;
                    s.to = to;
                    s.startedAt = steadySeconds();
                } else {
                    s.offset = to;
                    s.startedAt = -1;
                }
                // Placed a second time because the offset has changed. For lazy content this also
                // builds what shows at the new place.
                placeContent(cp, currentOffset());
            }
        }
        reportEdges();
    }
    QRectF computeVisualBounds() override { return frame_; }

private:
    const ScrollState& state() const { return box_->value; }
    template <typename F>
    void update(F&& f) const
    {
        // Changes from input go through the StateRef, while layout writes box_->value directly.
        StateRef<ScrollState>(box_).update(std::forward<F>(f));
    }
    bool scrollsX() const { return int(axes_) & int(ScrollAxes::horizontal); }
    bool scrollsY() const { return int(axes_) & int(ScrollAxes::vertical); }
    ProposedSize contentProposal(const ProposedSize& p) const
    {
        ProposedSize c = p;
        // A scrolling axis is left open, so the content answers with the size it would like
        // instead of squeezing into the frame.
        if (scrollsX()) c.width.reset();
        if (scrollsY()) c.height.reset();
        return c;
    }
    QPointF maxOffset() const
    {
        return {std::max(0.0, contentSize_.width() - frame_.width()), std::max(0.0, contentSize_.height() - frame_.height())};
    }
    QPointF clamped(QPointF o) const
    {
        const QPointF max = maxOffset();
        return {std::clamp(o.x(), 0.0, max.x()), std::clamp(o.y(), 0.0, max.y())};
    }
    // Until a frame has laid the content at the end: a frame due at the end's time may come late, and
    // without one more the scroll would rest where the last frame before it left it.
    bool animating() const { return state().startedAt >= 0; }
    QPointF currentOffset()
    {
        ScrollState& s = box_->value;
        if (s.startedAt >= 0) {
            // Time is clamped to the run's length: a frame 0.45 s after the start of a 0.3 s
            // scroll gives t = 1, lays the content at the end and clears startedAt, after which no
            // more frames are asked for.
            const double t = std::clamp((steadySeconds() - s.startedAt) / scrollAnimation, 0.0, 1.0);
            const double e = Animation::easeInOut(scrollAnimation).curve().value(t);
            s.offset = s.from + (s.to - s.from) * e;
            if (t >= 1) s.startedAt = -1;
        }
        // Done on every layout, not just while animating: content that got shorter or a frame that
        // grew may have left the old offset past the end.
        s.offset = clamped(s.offset);
        return s.offset;
    }
    void placeContent(const ProposedSize& cp, QPointF offset)
    {
        const std::optional<QRectF> saved = viewport_;
        // Inside another scroll view only the overlap of both frames can be seen, so lazy content
        // in the inner one builds no more than that. The old value is put back afterwards for
        // whatever the outer view places next.
        viewport_ = saved ? (*saved & frame_) : frame_;
        // Scrolling is nothing but placement: the content's top left goes above and to the left of
        // the frame's by the offset, and its frames stay in the same coordinates as this one's.
        content_->place(QRectF(frame_.topLeft() - offset, contentSize_), cp);
        viewport_ = saved;
    }
    // Told after this layout, on the event loop's next turn: what hears it may change the tree.
    void reportEdges()
    {
        if (!edgesChanged_) return;
        const QPointF max = maxOffset();
        const QPointF at = state().offset;
        const bool sideways = scrollsX() && !scrollsY();
        // Each flag says whether content is hidden before or after what shows, with half a unit of
        // slack for rounding. With a largest offset of 200, standing at 199.7 counts as the end,
        // since 199.7 is not below 199.5. A view that scrolls both ways reports its vertical
        // edges.
        const ScrollEdges edges = sideways ? ScrollEdges{at.x() > 0.5, at.x() < max.x() - 0.5} : ScrollEdges{at.y() > 0.5, at.y() < max.y() - 0.5};
        if (state().reported == edges) return;
        box_->value.reported = edges;
        // The timer holds its own share of the action, so it can still be called if this element
        // has been replaced by then.
        QTimer::singleShot(0, qApp, [tell = edgesChanged_, edges] { (*tell)(edges); });
    }
    bool scrollBy(QPointF delta, bool animated)
    {
        // Movement along an axis that doesn't scroll is dropped here, so arrow and page keys leave
        // a sideways row alone and return false.
        if (!scrollsX()) delta.setX(0);
        if (!scrollsY()) delta.setY(0);
        return scrollTo(state().offset + delta, animated);
    }
    bool scrollTo(QPointF to, bool)
    {
        // Clamping comes before the comparison, so a push against the end counts as no move. A
        // move that does happen also stops a running animation, which would otherwise overwrite
        // the offset at the next layout.
        to = clamped(to);
        if (to == state().offset) return false;
        update([&](ScrollState& s) {
            s.offset = to;
            s.startedAt = -1;
        });
        return true;
    }
    // Depth first, parents before children; if an id occurs twice the first one met wins.
    static Element* findId(Element& e, std::size_t id)
    {
        if (auto* i = dynamic_cast<IdElement*>(&e); i && i->id() == id) return &e;
        Element* found = nullptr;
        e.forEachChild([&](Element& c) {
            if (!found) found = findId(c, id);
        });
        return found;
    }
    QPointF targetOffset(const Element& target, std::optional<UnitPoint> anchor) const
    {
        const QPointF origin = frame_.topLeft() - state().offset;  // the content's top left now
        // Back from placed coordinates to the content's own. With the frame's top at 100 and an
        // offset of 50 the origin is 50, so a target placed at 400 lies at 350 in the content.
        const QRectF inContent = target.frame().translated(-origin);
        QPointF o = state().offset;
        if (anchor) {
            // The target's anchor point lands on the viewport's.
            const QPointF at(inContent.left() + anchor->x * inContent.width(), inContent.top() + anchor->y * inContent.height());
            const QPointF view(anchor->x * frame_.width(), anchor->y * frame_.height());
            // For that target, 40 high in a frame of 300, an anchor of 0.5 gives 370 - 150 = 220:
            // the middles meet.
            o = at - view;
        } else {
            // With no anchor the view moves just far enough to show the target. Showing 50 to 350
            // with the target at 350 to 390, the offset becomes 390 - 300 = 90; a target already
            // in full view changes nothing.
            if (inContent.top() < o.y()) o.setY(inContent.top());
            else if (inContent.bottom() > o.y() + frame_.height()) o.setY(inContent.bottom() - frame_.height());
            if (inContent.left() < o.x()) o.setX(inContent.left());
            else if (inContent.right() > o.x() + frame_.width()) o.setX(inContent.right() - frame_.width());
        }
        if (!scrollsX()) o.setX(0);
        if (!scrollsY()) o.setY(0);
        return clamped(o);
    }
    bool overflows(bool vertical) const { return vertical ? scrollsY() && maxOffset().y() > 0 : scrollsX() && maxOffset().x() > 0; }
    double barThickness() const { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    QRectF bar(bool vertical) const
    {
        // It asks overflows about the other axis and not bar, which would call back here without
        // end.
        if (!indicators_ || !overflows(vertical)) return {};
        const double t = barThickness();
        // When both bars show, each stops short by one thickness, so they don't overlap in the
        // corner.
        return vertical ? QRectF(frame_.right() - t, frame_.top(), t, frame_.height() - (overflows(false) ? t : 0))
                        : QRectF(frame_.left(), frame_.bottom() - t, frame_.width() - (overflows(true) ? t : 0), t);
    }
    QRectF thumbRect(bool vertical) const { return lineRect(vertical, QStyle::SC_ScrollBarSlider); }
    QRectF lineRect(bool vertical, QStyle::SubControl part) const
    {
        if (!overflows(vertical)) return {};
        QStyleOptionSlider o;
        o.rect = bar(vertical).toAlignedRect();
        o.orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        const QPointF max = maxOffset();
        o.minimum = 0;
        o.maximum = int(vertical ? max.y() : max.x());
        o.pageStep = int(vertical ? frame_.height() : frame_.width());
        o.sliderPosition = o.sliderValue = int(vertical ? state().offset.y() : state().offset.x());
        if (!vertical) o.state |= QStyle::State_Horizontal;
        // The style answers in the bar's own coordinates.
        return QRectF(QApplication::style()->subControlRect(QStyle::CC_ScrollBar, &o, part, nullptr)).translated(o.rect.topLeft());
    }

    std::size_t key_;
    ScrollAxes axes_;
    bool indicators_;
    ElementPtr content_;
    std::shared_ptr<ScrollViewProxy::Box> requests_;
    std::shared_ptr<std::function<void(ScrollEdges)>> edgesChanged_;
    std::shared_ptr<StateBox<ScrollState>> box_;
    QPalette palette_;
    QSizeF contentSize_;
};

// --- Lazy grid -----------------------------------------------------------------------------------

class LazyGridElement final : public Element {
public:
    // The identity and graph are taken now because cells are built later, during layout, when the
    // current identity is no longer this grid's. A negative count is treated as 0.
    LazyGridElement(const Environment& env, std::vector<GridItem> columns, int count, std::function<View(int)> cell, LazyGridOptions options)
        : env_(env), columns_(std::move(columns)), count_(std::max(0, count)), cell_(std::move(cell)), options_(std::move(options)),
          key_(currentIdentity()), graph_(currentGraph())
    {
    }

    void draw(DrawContext& ctx) override
    {
        const bool caching = options_.cache && options_.contentKey;
        // A cell holding a component that is marked dirty is drawn directly, because its stored
        // picture may no longer match it.
        const std::unordered_set<std::size_t>* dirty = graph_ ? &graph_->dirtyComponents() : nullptr;
        for (auto& [index, e] : cells_) {
            // A cell with the keyboard focus is drawn as it is, so its focus ring comes and goes
            // with the focus and never lands in the picture kept for it.
            if (!caching || containsDirty(*e, dirty) || showsFocus(*e)) {
                e->draw(ctx);
                continue;
            }
            const double scale = deviceScale(*ctx.painter);
            // What a cell draws beyond its frame (a ring, a shadow) is kept in its picture too.
            const double m = std::max(0.0, options_.cacheOverflow);
            // The picture covers the frame grown by the margin on all sides, in device pixels
            // rounded up. A cell of 100 by 60 with a margin of 4 at scale 2 gives 108 by 68 units,
            // or 216 by 136 pixels.
            const QRectF f = e->frame().adjusted(-m, -m, m, m);
            const QSize px(int(std::ceil(f.width() * scale)), int(std::ceil(f.height() * scale)));
            if (px.isEmpty()) continue;
            // Pictures are found by this key and the pixel size alone, so the key has to change
            // whenever the cell should look different.
            const QString key = options_.contentKey(index);
            QImage image = options_.cache->find(key, px);
            if (image.isNull()) {
                image = QImage(px, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                {
                    QPainter p(&image);
                    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
                    p.scale(scale, scale);
                    // Moves the corner of the grown frame to the image's origin, as the cell draws
                    // itself at its place in the window and not at 0, 0.
                    p.translate(-f.topLeft());
                    DrawContext cell{&p, &image, image.rect()};
                    e->draw(cell);
                }
                options_.cache->insert(key, px, image);
            }
            // On whole device pixels the picture is copied, not resampled: a scrolled frame of
            // cached cells costs a copy of each.
            const QTransform t = ctx.painter->worldTransform();
            // The image already has the device's scale, so the transform is used just to find the
            // corner and then lifted; painting through it would scale the picture a second time.
            if (t.type() <= QTransform::TxScale) {
                const QPointF at = t.map(f.topLeft());
                ctx.painter->resetTransform();
                ctx.painter->drawImage(QPoint(int(std::round(at.x())), int(std::round(at.y()))), image);
                ctx.painter->setWorldTransform(t);
            } else {
                // Under rotation or shear the picture goes through the transform instead. The
                // ratio makes 216 pixels at scale 2 cover 108 units again. Setting it detaches
                // this copy, so the stored image keeps its own ratio.
                image.setDevicePixelRatio(scale);
                ctx.painter->drawImage(f.topLeft(), image);
            }
        }
    }
    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        // Backwards, because cells are drawn in order and a later one lies on top where they
        // overlap.
        for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) {
            if (it->second->hitTest(p, hit)) return true;
        }
        return false;
    }
    void forEachChild(const std::function<void(Element&)>& f) override
    {
        for (auto& [i, e] : cells_) f(*e);
    }
    int builtCells() const { return int(cells_.size()); }

protected:
    QSizeF measure(const ProposedSize& p) override
    {
        const double spacing = columnSpacing();
        double width = p.width && std::isfinite(*p.width) ? *p.width : idealWidth(spacing);
        const std::vector<double> widths = gridColumnWidths(columns_, width, spacing);
        const double rowH = rowHeight(widths);
        const int n = std::max<int>(1, int(widths.size()));
        // Rounded up to whole rows: 10 cells in 3 columns make (10 + 2) / 3 = 4 rows. At a row
        // height of 50 and a spacing of 8 that is 4 * 50 + 3 * 8 = 224; no cells give height 0.
        const int rows = (count_ + n - 1) / n;
        return {width, rows > 0 ? rows * rowH + (rows - 1) * rowSpacing() : 0};
    }
    void placeChildren(const ProposedSize&) override
    {
        // Every placement starts afresh, so no pointer to a cell may be kept across layouts. Cells
        // get the same identity when built again.
        cells_.clear();
        const double spacing = columnSpacing();
        const std::vector<double> widths = gridColumnWidths(columns_, frame_.width(), spacing);
        const int n = std::max<int>(1, int(widths.size()));
        const double rowH = rowHeight(widths);
        const double pitch = rowH + rowSpacing();
        // Outside any scroll view there is no viewport and the whole grid is built.
        const QRectF shown = viewport_ ? (*viewport_ & frame_) : frame_;
        if (shown.isEmpty() || count_ == 0 || pitch <= 0) return;
        // Rows come straight from the distance scrolled. With a pitch of 58 and 100 to 300
        // showing, that is rows 1 to 5, and the last is then held to the grid's own: (10 - 1) / 3
        // = 3 for 10 cells in 3 columns.
        const int firstRow = std::max(0, int(std::floor((shown.top() - frame_.top()) / pitch)));
        const int lastRow = std::min((count_ - 1) / n, int(std::floor((shown.bottom() - frame_.top()) / pitch)));
        for (int row = firstRow; row <= lastRow; ++row) {
            double x = frame_.left();
            for (int c = 0; c < n; ++c) {
                const int index = row * n + c;
                // The last row may be short.
                if (index >= count_) break;
                ElementPtr e = build(index);
                const ProposedSize cp{widths[std::size_t(c)], rowH};
                const QSizeF s = e->sizeThatFits(cp);
                const QRectF slot(x, frame_.top() + row * pitch, widths[std::size_t(c)], rowH);
                // A cell that wants another size than its slot is centred in it.
                e->place(QRectF(slot.left() + (slot.width() - s.width()) / 2, slot.top() + (slot.height() - s.height()) / 2, s.width(), s.height()), cp);
                cells_.emplace_back(index, std::move(e));
                x += widths[std::size_t(c)] + spacing;
            }
        }
    }
    QRectF computeVisualBounds() override { return frame_; }

private:
    // The first column that names a spacing decides it for all the gaps; without one it is 8.
    double columnSpacing() const
    {
        for (const GridItem& g : columns_) {
            if (g.spacing) return *g.spacing;
        }
        return 8;
    }
    double rowSpacing() const { return options_.spacing.value_or(8); }
    // Used when no finite width is offered: the columns at their minimum, with the gaps between
    // them.
    double idealWidth(double spacing) const
    {
        double w = 0;
        for (const GridItem& g : columns_) w += g.minimum;
        return w + spacing * std::max<int>(0, int(columns_.size()) - 1);
    }
    ElementPtr build(int index)
    {
        // Cells are built while the grid is placed: each takes its identity from the grid's and
        // its id (or place), as it would had it been built with the grid.
        IdentityFrame& f = identityFrame();
        const IdentityFrame saved = f;
        // With an id function a cell's identity follows its item when the order changes; otherwise
        // it belongs to the position. Two items with equal ids would share one identity.
        const std::size_t id = options_.id ? idHash(options_.id(index)) : idHash(qint64(index));
        f = IdentityFrame{graph_, mixKey(key_, id), key_, 0};
        ElementPtr e = resolveView(cell_(index), env_);
        // The frame is shared by everything being built, so it must be put back before the next
        // view takes its identity.
        f = saved;
        return e;
    }
    double rowHeight(const std::vector<double>& widths)
    {
        // The height is kept for one column width and measured again when the width changes. The
        // memo is set only when there are columns, so front() is reached here only with a width to
        // read.
        if (rowHeight_ && rowWidth_ == widths.front()) return *rowHeight_;
        if (count_ == 0 || widths.empty()) return 0;
        // Built just to be measured and then dropped; if row 0 shows, placeChildren builds that
        // cell again.
        ElementPtr sample = build(0);
        rowWidth_ = widths.front();
        rowHeight_ = sample->sizeThatFits({widths.front(), std::nullopt}).height();
        return *rowHeight_;
    }
    static bool showsFocus(Element& e)
    {
        auto* i = dynamic_cast<Interactive*>(&e);
        if (i && i->showsFocus()) return true;
        bool found = false;
        e.forEachChild([&](Element& c) { found = found || showsFocus(c); });
        return found;
    }
    static bool containsDirty(Element& e, const std::unordered_set<std::size_t>* dirty)
    {
        if (!dirty || dirty->empty()) return false;
        bool found = false;
        walkKeyed(e, [&](Element& c, std::size_t) {
            if (found) return;
            if (auto k = componentKeyOf(c)) found = dirty->contains(*k);
        });
        return found;
    }
    static std::optional<std::size_t> componentKeyOf(const Element& e);

    Environment env_;
    std::vector<GridItem> columns_;
    int count_;
    std::function<View(int)> cell_;
    LazyGridOptions options_;
    std::size_t key_;
    ViewGraph* graph_;
    std::vector<std::pair<int, ElementPtr>> cells_;
    std::optional<double> rowHeight_;
    double rowWidth_ = 0;
};

}  // namespace

namespace detail {
std::optional<std::size_t> componentKey(const Element& e);
}

std::optional<std::size_t> LazyGridElement::componentKeyOf(const Element& e) { return detail::componentKey(e); }

// --- Public makers -------------------------------------------------------------------------------

View ScrollView(ScrollAxes axes, bool showsIndicators, const View& content)
{
    return leaf([axes, showsIndicators, content](const Environment& env) -> ElementPtr {
        ElementPtr c = resolveView(content, env);
        auto e = std::make_unique<ScrollElement>(env, axes, showsIndicators, std::move(c));
        // Read before the element is moved: within one call the order in which arguments are
        // evaluated isn't fixed, and the pointer might already be empty.
        const std::size_t key = e->interactionKey();
        return makeComponentElement(std::move(e), key);
    });
}

void ScrollViewProxy::scrollTo(const QString& id, std::optional<UnitPoint> anchor, bool animated) const { request(idHash(id), anchor, animated); }
void ScrollViewProxy::scrollTo(qint64 id, std::optional<UnitPoint> anchor, bool animated) const { request(idHash(id), anchor, animated); }

void ScrollViewProxy::request(std::size_t id, std::optional<UnitPoint> anchor, bool animated) const
{
    // A new request replaces one not yet answered. The rising serial makes a second request for
    // the same id a new one. Nothing scrolls here: the reader is marked dirty and the scroll view
    // answers in its next layout. If the graph is gone the request is merely stored.
    box_->pending = Request{id, anchor, animated, ++box_->serial};
    if (auto core = std::static_pointer_cast<GraphCore>(box_->core.lock())) core->markDirty(box_->component);
}

View onScrollEdgesChange(const View& view, std::function<void(ScrollEdges)> action)
{
    return view.environment(scrollEdgesKey, std::make_shared<std::function<void(ScrollEdges)>>(std::move(action)));
}

View ScrollViewReader(std::function<View(const ScrollViewProxy&)> content)
{
    return leaf([content = std::move(content)](const Environment& env) -> ElementPtr {
        const std::size_t key = mixKey(currentIdentity(), 0x5c2011);
        std::shared_ptr<ScrollViewProxy::Box> box;
        if (ViewGraph* g = currentGraph()) {
            // The graph holds the pointer to the box, so proxies captured in an earlier build
            // still write to the box that the present scroll view reads.
            auto holder = g->stateFor<std::shared_ptr<ScrollViewProxy::Box>>(key, [] { return std::make_shared<ScrollViewProxy::Box>(); });
            box = holder->value;
            // The same key names the element made below, so marking it dirty from request reaches
            // this reader.
            box->component = key;
            box->core = g->core();
        } else {
            box = std::make_shared<ScrollViewProxy::Box>();
        }
        const ScrollViewProxy proxy(box);
        // The content is resolved with the box in its environment, which is how a scroll view
        // inside comes by it.
        return makeComponentElement(resolveView(content(proxy), env.setting(scrollRequestKey, box)), key);
    });
}

View LazyVGrid(std::vector<GridItem> columns, int count, std::function<View(int)> cell, LazyGridOptions options)
{
    return leaf([=](const Environment& env) -> ElementPtr { return std::make_unique<LazyGridElement>(env, columns, count, cell, options); });
}

// Returns one width for each real column, or none if no columns were given; the total can differ
// from the width where limits hold the columns back.
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width, double spacing)
{
    std::vector<double> out;
    if (columns.empty()) return out;
    // Adaptive items become as many columns as fit; the rest share what fixed items leave.
    std::vector<GridItem> items;
    for (const GridItem& g : columns) {
        if (g.kind != GridItem::Kind::adaptive) {
            items.push_back(g);
            continue;
        }
        // n columns need n minimums and n - 1 gaps, so one spacing is added to the width. At width
        // 320, minimum 100 and spacing 8 that is 328 / 108, so 3 columns. At least one is made,
        // even in too narrow a space.
        const int n = std::max(1, int(std::floor((width + spacing) / (g.minimum + spacing))));
        // A column never asks for more than the whole width.
        for (int i = 0; i < n; ++i) items.push_back(GridItem::flexible(std::min(g.minimum, width), g.maximum));
    }
    double fixed = 0;
    int flexible = 0;
    for (const GridItem& g : items) {
        if (g.kind == GridItem::Kind::fixed) fixed += g.minimum;
        else ++flexible;
    }
    // In that case 320 - 2 * 8 = 304 is left, about 101.3 for each. A fixed column of 100 beside
    // two flexible ones in 400 leaves 284, or 142 each. It never falls below 0, and then the
    // minimums apply.
    const double free = std::max(0.0, width - fixed - spacing * double(items.size() - 1));
    for (const GridItem& g : items) {
        if (g.kind == GridItem::Kind::fixed) out.push_back(g.minimum);
        else out.push_back(std::clamp(free / flexible, g.minimum, g.maximum));
    }
    return out;
}

QImage CellImageCache::find(const QString& key, QSize px)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->key == key && it->px == px) {
            // A hit moves to the front, which keeps the list ordered from latest to longest
            // unused. Splicing relinks the entry without copying it.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().image;
        }
    }
    return {};
}

// It doesn't look for an entry with the same key and size, so callers should try find first, as
// the grid does.
void CellImageCache::insert(const QString& key, QSize px, const QImage& image)
{
    entries_.push_front({key, px, image});
    while (int(entries_.size()) > limit_) entries_.pop_back();
}

void CellImageCache::clear() { entries_.clear(); }

}  // namespace views
