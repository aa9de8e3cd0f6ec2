#pragma once
// What lives between renders of a view tree in a window: the state of each view, kept while the
// view's identity holds and dropped when it goes; the appear, disappear and change handlers; the
// keyed tasks; and which views read which observable models. A change marks the views that own
// or read it, and the graph asks its host (once) to render again.
//
// A view with state declares its state as a nested type and takes it in its body:
//     struct Counter {
//         struct State { int count = 0; };
//         View body(const StateRef<State>& state, const Environment& env) const;
//     };
// `makeState()` on the view, when present, gives the initial state instead of State{}.

#include "Binding.h"
#include "Identity.h"
#include "Task.h"

#include "Element.h"
#include "Render.h"

#include <any>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace views {

class ViewGraph;

namespace detail {

// One place of the graph: a view's state, or a handler of a view.
struct GraphSlot {
    std::shared_ptr<void> state;
    const std::type_info* stateType = nullptr;
    std::any value;  // the last value seen by onChange or task(id:)
    std::function<void()> disappear;
    TaskHandle task;
    bool seen = false;
    bool fresh = true;
};

// The graph's data, shared with state boxes and models so they outlive neither one another
// badly: a box whose graph is gone just holds its value.
struct GraphCore {
    ViewGraph* graph = nullptr;
    std::unordered_map<std::size_t, GraphSlot> places;
    std::unordered_set<std::size_t> dirty;   // components to draw again
    // The transaction of the last change made under one (withAnimation), until the next layout.
    std::optional<Transaction> transaction;
    bool invalidated = false;
    std::function<void()> onInvalidate;
    void markDirty(std::size_t component);
};

template <typename S>
struct StateBox {
    S value;
    std::size_t component = 0;
    std::weak_ptr<GraphCore> core;
};

}  // namespace detail

// A view's state, as its body sees it: read it, change it (the view renders again), or bind a
// field of it to a control.
template <typename S>
class StateRef {
public:
    explicit StateRef(std::shared_ptr<detail::StateBox<S>> box) : box_(std::move(box)) {}

    const S& operator*() const { return box_->value; }
    const S* operator->() const { return &box_->value; }

    // Changes the state through `change`; views render again unless nothing changed.
    template <typename F>
    void update(F&& change) const
    {
        if constexpr (std::equality_comparable<S>) {
            S before = box_->value;
            change(box_->value);
            if (before == box_->value) return;
        } else {
            change(box_->value);
        }
        changed();
    }
    void set(S value) const
    {
        update([&](S& s) { s = std::move(value); });
    }
    template <typename U>
    void set(U S::*member, U value) const
    {
        update([&](S& s) { s.*member = std::move(value); });
    }

    Binding<S> binding() const
    {
        auto box = box_;
        return Binding<S>([box] { return box->value; }, [self = *this](const S& v) { self.set(v); });
    }
    template <typename U>
    Binding<U> binding(U S::*member) const
    {
        return binding().project(member);
    }

private:
    void changed() const
    {
        if (auto core = box_->core.lock()) core->markDirty(box_->component);
    }
    std::shared_ptr<detail::StateBox<S>> box_;
};

// A model object whose changes render again the views that read it. Getters call access() and
// setters changed(); Published does both for a plain field.
class Observable {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable() = default;

    // Records the view being built as a reader.
    void access() const;
    // Marks every reader for a new render.
    void changed();

private:
    mutable std::vector<std::pair<std::weak_ptr<detail::GraphCore>, std::size_t>> readers_;
};

template <typename T>
class Published {
public:
    Published(Observable* owner, T value = {}) : owner_(owner), value_(std::move(value)) {}
    const T& get() const
    {
        owner_->access();
        return value_;
    }
    const T& operator()() const { return get(); }
    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (value == value_) return;
        }
        value_ = std::move(value);
        owner_->changed();
    }
    Binding<T> binding()
    {
        return Binding<T>([this] { return get(); }, [this](const T& v) { set(v); });
    }

private:
    Observable* owner_;
    T value_;
};

class ViewGraph {
public:
    ViewGraph();
    ~ViewGraph();
    ViewGraph(const ViewGraph&) = delete;
    ViewGraph& operator=(const ViewGraph&) = delete;

    // Lays out `view` with the graph's state, then ends what left the tree (disappear handlers,
    // tasks cancelled, state dropped) and runs what the pass brought (appear handlers, changes,
    // tasks started), in tree order.
    // `prepare` and `placed` are ViewLayout::make's (how animating hosts set what they show).
    ViewLayout layout(const View& view, QSizeF size, double scale = 1, const Environment& env = {},
                      const std::function<void(detail::Element&)>& prepare = {}, const std::function<void(detail::Element&)>& placed = {});

    // Called once after a change until the next layout; hosts schedule a render from it.
    void setInvalidationHandler(std::function<void()> handler);
    bool needsUpdate() const;
    // The components whose state or models changed since the last layout (taken by it).
    const std::unordered_set<std::size_t>& dirtyComponents() const;
    // The transaction the changes since the last layout were made under, when one was set.
    const std::optional<Transaction>& pendingTransaction() const { return core_->transaction; }

    void setTaskClock(std::shared_ptr<TaskClock> clock);
    const std::shared_ptr<TaskClock>& taskClock() const { return clock_; }

    // Used by the view nodes of this layer while the graph resolves a tree. A handler's slot is
    // its view's identity with the handler's kind and its place among handlers of that kind.
    detail::GraphSlot& slot(std::size_t key, bool& fresh);
    std::size_t handlerKey(std::size_t identity, std::size_t kind);
    void afterPass(std::function<void()> action);
    const std::shared_ptr<detail::GraphCore>& core() const { return core_; }
    // Ends every view: disappear handlers run and tasks are cancelled (a closing window).
    void tearDown();

    template <typename S, typename Init>
    std::shared_ptr<detail::StateBox<S>> stateFor(std::size_t key, Init&& init)
    {
        bool fresh = false;
        detail::GraphSlot& s = slot(key, fresh);
        if (!s.state || s.stateType != &typeid(S)) {
            auto box = std::make_shared<detail::StateBox<S>>(detail::StateBox<S>{init(), key, core_});
            s.state = box;
            s.stateType = &typeid(S);
        }
        return std::static_pointer_cast<detail::StateBox<S>>(s.state);
    }

private:
    std::shared_ptr<detail::GraphCore> core_;
    std::shared_ptr<TaskClock> clock_;
    std::vector<std::function<void()>> pending_;
    std::unordered_set<std::size_t> lastDirty_;
    std::unordered_map<std::size_t, int> ordinals_;
    bool inPass_ = false;
};

namespace detail {

// A view with state: its body is built with the state kept at its identity.
template <typename V>
class StatefulNode final : public ViewNode {
public:
    explicit StatefulNode(V v) : v_(std::move(v)) {}
    std::unique_ptr<Element> resolve(const Environment& env) const override;

private:
    V v_;
};

// The element of a view given an id (View::id): scroll views find their targets by it.
class IdElement final : public ModifierElement {
public:
    IdElement(ElementPtr child, std::size_t id) : ModifierElement(std::move(child)), id_(id) {}
    std::size_t id() const { return id_; }

private:
    std::size_t id_;
};
std::size_t idHash(const QString& id);
std::size_t idHash(qint64 id);

// The element of a view with state: marks the frame that the state's changes redraw.
std::unique_ptr<Element> makeComponentElement(std::unique_ptr<Element> child, std::size_t key);
// Enters a component while its body is built, so model reads are charged to it.
class ComponentScope {
public:
    explicit ComponentScope(std::size_t key);
    ~ComponentScope();

private:
    std::size_t saved_;
};
std::size_t currentComponent();

template <typename V>
std::unique_ptr<Element> StatefulNode<V>::resolve(const Environment& env) const
{
    using S = typename V::State;
    const std::size_t key = mixKey(currentIdentity(), typeid(V).hash_code());
    auto init = [this] {
        if constexpr (requires { { v_.makeState() } -> std::convertible_to<S>; }) return S(v_.makeState());
        else return S{};
    };
    std::shared_ptr<StateBox<S>> box;
    if (ViewGraph* g = currentGraph()) box = g->stateFor<S>(key, init);
    else box = std::make_shared<StateBox<S>>(StateBox<S>{init(), key, {}});
    ComponentScope scope(key);
    View body = v_.body(StateRef<S>(box), env);
    return makeComponentElement(resolveView(body, env), key);
}

template <typename V>
View makeStatefulView(V v)
{
    return View(std::make_shared<StatefulNode<V>>(std::move(v)));
}

}  // namespace detail

// Renders `view` once, off-screen, with fresh state (share cards, gallery cells): laid out and
// drawn on this thread at `scale` pixels per point.
QImage renderOffscreen(const View& view, QSizeF size, double scale = 1, const Environment& env = {});

namespace detail {
// Draws a layout on the calling thread (controls drawn by the desktop style must be drawn on the
// main thread), with the painter's clip as the area to draw.
void drawHere(const ViewLayout& layout, QPainter& painter);
}  // namespace detail

}  // namespace views
