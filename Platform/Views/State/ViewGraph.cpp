/*
 * Keeps view state, handlers and tasks in slots keyed by identity, and renders a tree against
 * them. During ViewGraph::layout the nodes claim their slots and queue actions with afterPass;
 * slots nobody claimed are then swept, their endings run, and the queued actions follow. Between
 * layouts, changes to state or to an Observable reach GraphCore::markDirty, which collects the
 * component keys and tells the host once. The current identity frame and component are ambient
 * values that each pass sets and restores.
 */
#include "ViewGraph.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <cmath>

namespace views {

namespace detail {

void GraphCore::markDirty(std::size_t component)
{
    dirty.insert(component);
    // A plain change leaves an earlier transaction in place, so an animated change followed by an
    // ordinary one still renders with the animation's transaction.
    if (const Transaction t = Transaction::current(); t.animation || t.disablesAnimations) transaction = t;
    if (invalidated) return;
    invalidated = true;
    if (onInvalidate) onInvalidate();
}

namespace {

// Key of the stateful view whose body is being built, to which Observable::access charges reads; 0
// when there is none.
thread_local std::size_t component_ = 0;

class ComponentElement final : public ModifierElement {
public:
    ComponentElement(ElementPtr child, std::size_t key) : ModifierElement(std::move(child)), key_(key) {}
    std::size_t key() const { return key_; }

private:
    std::size_t key_;
};

// Mixed into a handler's key so that, say, onAppear and task on the same view get separate slots.
enum HandlerKind : std::size_t { appearKind = 0xa11, disappearKind = 0xd15, changeKind = 0xc4a, taskKind = 0x7a5 };

// A node that wraps its child's node and runs `before` (with the graph, under the view's
// identity) before resolving it.
template <typename F>
class GraphHookNode final : public ViewNode {
public:
    GraphHookNode(std::shared_ptr<const ViewNode> child, F f) : child_(std::move(child)), f_(std::move(f)) {}
    ElementPtr resolve(const Environment& env) const override
    {
        // Without a current graph the hook is skipped and the child resolves alone, so handlers
        // have no effect there.
        if (ViewGraph* g = currentGraph()) f_(*g);
        return child_->resolve(env);
    }

private:
    std::shared_ptr<const ViewNode> child_;
    F f_;
};

template <typename F>
View hooked(const View& v, F f)
{
    return View(std::make_shared<GraphHookNode<F>>(v.node(), std::move(f)));
}

class IdNode final : public ViewNode {
public:
    IdNode(std::shared_ptr<const ViewNode> child, std::size_t id) : child_(std::move(child)), id_(id) {}
    ElementPtr resolve(const Environment& env) const override
    {
        // Must stay open while the child resolves, because hooks and stateful views below read
        // currentIdentity() at that time.
        ExplicitIdentityScope scope(id_);
        return std::make_unique<IdElement>(child_->resolve(env), id_);
    }

private:
    std::shared_ptr<const ViewNode> child_;
    std::size_t id_;
};

}  // namespace

std::unique_ptr<Element> makeComponentElement(std::unique_ptr<Element> child, std::size_t key)
{
    return std::make_unique<ComponentElement>(std::move(child), key);
}

std::optional<std::size_t> componentKey(const Element& e)
{
    if (auto* c = dynamic_cast<const ComponentElement*>(&e)) return c->key();
    return std::nullopt;
}

ComponentScope::ComponentScope(std::size_t key) : saved_(component_) { component_ = key; }
ComponentScope::~ComponentScope() { component_ = saved_; }
std::size_t currentComponent() { return component_; }

void drawHere(const ViewLayout& layout, QPainter& painter)
{
    // The painter must be active on a QImage, whose pixel rectangle bounds the drawing.
    QImage* target = dynamic_cast<QImage*>(painter.device());
    Q_ASSERT(target);
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    DrawContext ctx{&painter, target, target->rect()};
    // The clip is in the painter's coordinates and ctx.visible in pixels: at scale 2 a clip of 20
    // by 20 at (10, 10) becomes 40 by 40 at (20, 20). Fractions round outwards so that edge pixels
    // are kept.
    if (painter.hasClipping()) ctx.visible &= painter.worldTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    layout.root().draw(ctx);
    painter.restore();
}

}  // namespace detail

using namespace detail;

// --- Observable ------------------------------------------------------------------------------

void Observable::access() const
{
    ViewGraph* g = currentGraph();
    if (!g) return;
    const std::size_t component = currentComponent();
    // A body that reads the same model many times is recorded once.
    for (auto& [core, key] : readers_) {
        if (key == component && core.lock() == g->core()) return;
    }
    readers_.emplace_back(g->core(), component);
}

void Observable::changed()
{
    // Readers read again when they render, so each change needs only the readers of the last one.
    auto readers = std::move(readers_);
    // The list is detached before anyone is told, because markDirty can call the host, and a
    // render started there would add to readers_ during the loop.
    readers_.clear();
    for (auto& [weak, key] : readers) {
        if (auto core = weak.lock()) core->markDirty(key);
    }
}

// --- ViewGraph -------------------------------------------------------------------------------

ViewGraph::ViewGraph() : core_(std::make_shared<GraphCore>()), clock_(TaskClock::system()) { core_->graph = this; }

ViewGraph::~ViewGraph()
{
    // Runs while core_->graph still points here, so ending handlers find a live graph; state boxes
    // hold the core only weakly.
    tearDown();
    core_->graph = nullptr;
}

void ViewGraph::setInvalidationHandler(std::function<void()> handler) { core_->onInvalidate = std::move(handler); }
bool ViewGraph::needsUpdate() const { return core_->invalidated; }
const std::unordered_set<std::size_t>& ViewGraph::dirtyComponents() const { return lastDirty_; }
void ViewGraph::setTaskClock(std::shared_ptr<TaskClock> clock) { clock_ = clock ? std::move(clock) : TaskClock::system(); }

GraphSlot& ViewGraph::slot(std::size_t key, bool& fresh)
{
    auto [it, inserted] = core_->places.try_emplace(key);
    fresh = inserted;
    // This mark is what saves the slot from the sweep at the end of layout, so a node has to ask
    // for its slot in every pass, even with nothing to change.
    it->second.seen = true;
    return it->second;
}

std::size_t ViewGraph::handlerKey(std::size_t identity, std::size_t kind)
{
    const std::size_t base = mixKey(identity, kind);
    // Two onAppear handlers on one view share the base and get ordinals 0 and 1. The counts
    // restart with each layout, so the keys stay the same as long as the handlers keep their
    // order.
    return mixKey(base, std::size_t(ordinals_[base]++));
}

void ViewGraph::afterPass(std::function<void()> action) { pending_.push_back(std::move(action)); }

ViewLayout ViewGraph::layout(const View& view, QSizeF size, double scale, const Environment& env,
                             const std::function<void(detail::Element&)>& prepare, const std::function<void(detail::Element&)>& placed)
{
    Q_ASSERT(!inPass_);
    // Taken before the tree resolves, so a change made during the pass counts towards the next
    // one. The transaction is dropped here too: a host that needs pendingTransaction() must read
    // it before calling layout.
    lastDirty_ = std::move(core_->dirty);
    core_->dirty.clear();
    core_->transaction.reset();
    core_->invalidated = false;
    for (auto& [key, s] : core_->places) s.seen = false;
    ordinals_.clear();

    std::optional<ViewLayout> result;
    {
        inPass_ = true;
        IdentityFrame& f = identityFrame();
        // Saved and put back along with component_, so a layout nested in another graph's pass,
        // such as renderOffscreen called from a body, leaves the outer pass as it was.
        const IdentityFrame saved = f;
        f = IdentityFrame{this, rootKey, 0, 0};
        const std::size_t savedComponent = component_;
        component_ = 0;
        result = ViewLayout::make(view, size, scale, env, prepare, placed);
        component_ = savedComponent;
        identityFrame() = saved;
        inPass_ = false;
    }

    // What left the tree ends before what came runs, so a replaced view lets go first.
    std::vector<std::function<void()>> ended;
    // Endings are only collected here and run after the loop, since a handler may reach back into
    // the graph and alter the map being walked. Erasing a slot drops its state, so a view that
    // returns later starts anew.
    for (auto it = core_->places.begin(); it != core_->places.end();) {
        if (it->second.seen) {
            it->second.fresh = false;
            ++it;
            continue;
        }
        if (it->second.disappear) ended.push_back(std::move(it->second.disappear));
        if (it->second.task) ended.push_back([t = it->second.task] { t.cancel(); });
        it = core_->places.erase(it);
    }
    // Detached first, so an action queued by one of these handlers waits for the next layout.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& f : ended) f();
    for (auto& f : pending) f();
    return *result;
}

void ViewGraph::tearDown()
{
    std::vector<std::function<void()>> ended;
    for (auto& [key, s] : core_->places) {
        if (s.disappear) ended.push_back(std::move(s.disappear));
        if (s.task) ended.push_back([t = s.task] { t.cancel(); });
    }
    // Emptied before the handlers run, so a second call, as from the destructor after a host's own
    // tearDown, ends nothing twice.
    core_->places.clear();
    for (auto& f : ended) f();
}

// --- Modifiers -------------------------------------------------------------------------------

std::size_t detail::idHash(const QString& id) { return hashId(id); }
std::size_t detail::idHash(qint64 id) { return mixKey(0x1d, std::size_t(id)); }
View View::id(const QString& id) const { return View(std::make_shared<IdNode>(node(), idHash(id))); }
View View::id(qint64 id) const { return View(std::make_shared<IdNode>(node(), idHash(id))); }

View View::onAppear(std::function<void()> action) const
{
    return hooked(*this, [action = std::move(action)](ViewGraph& g) {
        bool fresh = false;
        g.slot(g.handlerKey(currentIdentity(), appearKind), fresh);
        // fresh holds only in the first pass that claims the slot; a view missing from one layout
        // and back in the next appears again.
        if (fresh && action) g.afterPass(action);
    });
}

View View::onDisappear(std::function<void()> action) const
{
    return hooked(*this, [action = std::move(action)](ViewGraph& g) {
        bool fresh = false;
        // The latest closure runs, with what it captured at the last render.
        g.slot(g.handlerKey(currentIdentity(), disappearKind), fresh).disappear = action;
    });
}

View View::onChangeOf(const ErasedValue& value, std::function<void(const ErasedValue&, const ErasedValue&)> action, bool initial) const
{
    return hooked(*this, [value, action = std::move(action), initial](ViewGraph& g) {
        bool fresh = false;
        GraphSlot& s = g.slot(g.handlerKey(currentIdentity(), changeKind), fresh);
        if (fresh) {
            s.value = value;
            if (initial) g.afterPass([action, value] { action(value, value); });
            return;
        }
        // Compares with the value of the last layout, not of the last change: going 3, 4, 5
        // between two layouts calls action(3, 5) once.
        const ErasedValue old = std::any_cast<ErasedValue>(s.value);
        if (old == value) return;
        s.value = value;
        g.afterPass([action, old, value] { action(old, value); });
    });
}

View View::task(const ErasedValue& id, std::function<AsyncTask(TaskContextBase)> body) const
{
    return hooked(*this, [id, body = std::move(body)](ViewGraph& g) {
        bool fresh = false;
        const std::size_t key = g.handlerKey(currentIdentity(), taskKind);
        GraphSlot& s = g.slot(key, fresh);
        // The same id leaves the running task alone, with the body it was started with; the newer
        // closure is not used.
        if (!fresh && std::any_cast<ErasedValue>(s.value) == id) return;
        s.value = id;
        TaskHandle old = s.task;
        s.task = TaskHandle();
        ViewGraph* graph = &g;
        // Cancelling resumes the old coroutine on the spot and starting runs the new one up to its
        // first wait, so both are put off until the tree is complete. The slot is looked up again
        // by key, as an earlier handler may have removed it.
        g.afterPass([graph, key, old, body, id] {
            old.cancel();
            bool again = false;
            GraphSlot& slot = graph->slot(key, again);
            // Gone again before it started, or keyed anew in the meantime.
            if (again || !(std::any_cast<ErasedValue>(slot.value) == id)) {
                // The lookup itself has just inserted this empty slot. Left behind, it would not
                // be fresh in the next pass, and the any_cast of its empty value would throw.
                if (again) graph->core()->places.erase(key);
                return;
            }
            slot.task = TaskHandle::start(graph->taskClock(), body);
        });
    });
}

// A constant id is equal in every pass, so the task starts once for as long as the view keeps its
// identity.
View View::task(std::function<AsyncTask(TaskContextBase)> body) const { return task(ErasedValue(0), std::move(body)); }

// --- Off-screen ------------------------------------------------------------------------------

QImage renderOffscreen(const View& view, QSizeF size, double scale, const Environment& env)
{
    // Lives until the function returns, then ends its views: appear handlers and tasks start
    // inside layout, and disappear handlers and cancellation follow after drawing.
    ViewGraph graph;
    const ViewLayout layout = graph.layout(view, size, scale, env);
    // The small margin absorbs floating-point error: 100.0000001 gives 100 pixels instead of 101,
    // while 100.5 still gives 101.
    const QSize px(int(std::ceil(size.width() * scale - 1e-6)), int(std::ceil(size.height() * scale - 1e-6)));
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    QImage image(px.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        drawHere(layout, p);
    }
    // Set only after painting: QPainter applies an image's pixel ratio itself, which would double
    // the scale set above.
    image.setDevicePixelRatio(scale);
    return image;
}

}  // namespace views
