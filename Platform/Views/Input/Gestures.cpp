/*
 * Turns the input modifiers of a view into elements of one kind wrapped around it. A modifier
 * fills in just the settings it needs and hands them to input() with a salt, which sets its
 * element's key apart from those of other modifiers on the same view. What must outlast a layout,
 * such as a press under way, lives in a GestureState box found by that key in the current
 * ViewGraph, so a fresh element carries on where the last one stopped. A press sets that state,
 * moves and the release act on it, and a cancel clears it without reporting an end.
 */
#include "Gestures.h"

#include "Color.h"
#include "Controls/ControlElement.h"
#include "Shape.h"
#include "State/ViewGraph.h"

#include <DesktopWords.h>

#include <QInputDevice>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include <cmath>

namespace views {

using namespace detail;

namespace {

// What a gesture remembers from one event to the next. It is held outside the element, because a
// new layout may replace the element between a press and its release.
struct GestureState {
    bool dragging = false;
    bool pressed = false;
    bool hovered = false;
    // The product of the pinch factors so far. It keeps its last value after a pinch, so
    // magnifying tells whether it still counts.
    double magnification = 1;
    bool magnifying = false;
    bool focused = false;
    int clicks = 1;  // of the press under way (2 for a double click)
    bool operator==(const GestureState&) const = default;
};

// One element for every input modifier: which of its parts are set says what it does.
class InputElement final : public ModifierElement, public Interactive, public DropTarget {
public:
    // A part left empty is switched off: the queries the host makes (acceptsPress, wantsHover,
    // listensToKeys and so on) test these fields directly.
    struct GestureSettings {
        int tapCount = 0;
        std::function<void()> tap;
        std::function<void(bool)> hover;
        std::function<void(std::optional<QPointF>)> continuousHover;
        std::optional<DragGesture> drag;
        bool simultaneous = false;
        std::optional<MagnifyGesture> magnify;
        std::function<bool(const KeyPress&)> key;
        std::function<void(MoveCommandDirection)> move;
        bool focusable = false;
        std::function<bool(const DropPayload&, QPointF)> drop;
        std::function<void(bool)> dropHover;
        std::vector<MenuItem> menu;
        QString tooltip;
        std::optional<Qt::CursorShape> cursor;
    };

    // The key comes from the identity current at this moment, so the element has to be built while
    // its view's identity is set. The focus binding is taken up only by a focusable wrapper; a tap
    // or hover wrapper under the same binding leaves it alone.
    InputElement(ElementPtr child, const Environment& env, std::size_t salt, GestureSettings settings)
        : ModifierElement(std::move(child)), key_(mixKey(currentIdentity(), salt)), settings_(std::move(settings)), enabled_(env[isEnabled]),
          ring_(controlPalette(env[colorScheme]).color(QPalette::Highlight)), focusBinding_(settings_.focusable ? env[focusBindingKey] : nullptr)
    {
        // The graph hands back the box already kept for this key, or starts one with the defaults.
        // Without a graph the box is private, and its state ends with this element and any
        // canceller that holds it.
        if (ViewGraph* g = currentGraph()) box_ = g->stateFor<GestureState>(key_, [] { return GestureState{}; });
        else box_ = std::make_shared<StateBox<GestureState>>();
    }

    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    bool interactionEnabled() const override { return enabled_; }
    bool acceptsFocus() const override { return settings_.focusable && enabled_; }
    bool requestsFocus() const override { return focusBinding_ && focusBinding_->get(); }
    bool isSimultaneous() const override { return settings_.simultaneous; }
    bool acceptsPress(const PointerEvent& e) const override
    {
        if (e.button == Qt::RightButton) return !settings_.menu.empty();
        // A wrapper that only hovers, listens to keys or takes drops declines the press. A
        // focusable one accepts it even with no tap or drag to run.
        return e.button == Qt::LeftButton && (settings_.tap || settings_.drag || settings_.focusable);
    }
    bool wantsHover() const override { return settings_.hover || settings_.continuousHover; }
    QString tooltip() const override { return settings_.tooltip; }
    std::optional<Qt::CursorShape> cursor() const override { return enabled_ ? settings_.cursor : std::nullopt; }

    void pointerPressed(const PointerEvent& e) override
    {
        if (e.button == Qt::RightButton) {
            openMenu(e);
            return;
        }
        StateRef<GestureState>(box_).update([&](GestureState& s) {
            s.pressed = true;
            // Cleared here too, so that a drag whose release never arrived cannot leak into this
            // press.
            s.dragging = false;
            s.clicks = e.clickCount;
        });
        // A drag that needs no distance begins with the press, so a press that never moves still
        // ends as one.
        if (settings_.drag && settings_.drag->minimumDistance <= 0 && e.button == Qt::LeftButton) {
            box_->value.dragging = true;
            if (settings_.drag->changed) settings_.drag->changed(value(e));
        }
    }
    void pointerDragged(const PointerEvent& e) override
    {
        // After a release or a cancel, further moves are ignored until the next press.
        if (!settings_.drag || !box_->value.pressed) return;
        const QPointF t = e.location - e.startLocation;
        if (!box_->value.dragging) {
            // With the default minimum of 10, a move of (6, 8) is exactly 10 long and starts the
            // drag, while (6, 7) is about 9.2 and does not. Once started, the distance is not
            // tested again, so coming back to the start is still reported.
            if (std::hypot(t.x(), t.y()) < settings_.drag->minimumDistance) return;
            box_->value.dragging = true;  // no redraw: the gesture draws nothing itself
        }
        if (settings_.drag->changed) settings_.drag->changed(value(e));
    }
    void pointerReleased(const PointerEvent& e, bool inside) override
    {
        // The state is read and then cleared before a callback runs, so a callback that leads to
        // another event or layout finds no press under way.
        const bool dragging = box_->value.dragging;
        box_->value.pressed = false;
        box_->value.dragging = false;
        if (dragging) {
            if (settings_.drag->ended) settings_.drag->ended(value(e));
            return;
        }
        // A finished drag has returned above, so it never counts as a tap as well. With a tapCount
        // of 2, a press with click count 1 does nothing, and one with 2 or more runs the action.
        if (inside && settings_.tap && box_->value.clicks >= settings_.tapCount) settings_.tap();
    }
    void pointerCancelled() override
    {
        const bool dragging = box_->value.dragging;
        box_->value.pressed = false;
        box_->value.dragging = false;
        // Only a drag that had begun is told. A press still short of the minimum distance has
        // reported nothing, so it ends silently.
        if (dragging && settings_.drag && settings_.drag->cancelled) settings_.drag->cancelled();
    }
    void hoverChanged(bool inside, QPointF at) override
    {
        if (settings_.hover) settings_.hover(inside);
        // Locations are given from the view's top left corner: with the frame at (100, 50), a
        // pointer at (130, 60) arrives as (30, 10). Leaving is told as an empty value.
        if (settings_.continuousHover) settings_.continuousHover(inside ? std::optional(at - frame_.topLeft()) : std::nullopt);
    }
    void hoverMoved(QPointF at) override
    {
        if (settings_.continuousHover) settings_.continuousHover(at - frame_.topLeft());
    }
    bool magnify(double factor) override
    {
        if (!settings_.magnify) return false;
        GestureState& s = box_->value;
        // Factors are steps, while callbacks get the total: 1.1 and then 1.2 report 1.1 and then
        // 1.32. The first step of a pinch replaces the total left by the one before.
        s.magnification = s.magnifying ? s.magnification * factor : factor;
        s.magnifying = true;
        if (settings_.magnify->changed) settings_.magnify->changed(s.magnification);
        return true;
    }
    std::function<void()> magnifyCanceller() const override
    {
        if (!settings_.magnify) return {};
        // Holds the box and the callback, not this element, so it can be called after the element
        // has been destroyed.
        return [box = box_, cancelled = settings_.magnify->cancelled] {
            // Clearing the flag as it is read makes the cancel run at most once per pinch, and not
            // at all once the pinch has ended. magnifyEnded tests the same flag, so a cancelled
            // pinch reports no end.
            if (!std::exchange(box->value.magnifying, false)) return;
            if (cancelled) cancelled();
        };
    }
    void magnifyEnded() override
    {
        GestureState& s = box_->value;
        if (!s.magnifying) return;
        s.magnifying = false;
        if (settings_.magnify && settings_.magnify->ended) settings_.magnify->ended(s.magnification);
    }
    bool keyPressed(const KeyPress& k) override
    {
        // The key handler goes first, and by returning false it lets the key pass on. A move
        // handler has no such answer, so an arrow key given to it always counts as used.
        if (settings_.key && settings_.key(k)) return true;
        if (settings_.move) {
            switch (k.key) {
            case Qt::Key_Up: settings_.move(MoveCommandDirection::up); return true;
            case Qt::Key_Down: settings_.move(MoveCommandDirection::down); return true;
            case Qt::Key_Left: settings_.move(MoveCommandDirection::left); return true;
            case Qt::Key_Right: settings_.move(MoveCommandDirection::right); return true;
            default: break;
            }
        }
        return false;
    }
    bool listensToKeys() const override { return bool(settings_.key) || bool(settings_.move); }
    bool showsFocus() const override { return settings_.focusable && box_->value.focused; }
    void focusChanged(bool focused) override
    {
        StateRef<GestureState>(box_).update([&](GestureState& s) { s.focused = focused; });
        // Written only when it differs, so focus that was asked for through the binding does not
        // set it a second time.
        if (focusBinding_ && focusBinding_->get() != focused) focusBinding_->set(focused);
    }
    void collectAccessibility(std::vector<AccessibilityNode>& out) override
    {
        const std::size_t from = out.size();
        child_->collectAccessibility(out);
        // A focusable view that is one element is that element: focus on the view is focus on it.
        if (settings_.focusable && out.size() == from + 1 && !out.back().identity) out.back().identity = key_;
    }
    bool acceptsDrop(const DropPayload& p) const override { return settings_.drop && !p.isEmpty(); }
    bool drop(const DropPayload& p, QPointF at) override { return settings_.drop && settings_.drop(p, at - frame_.topLeft()); }
    std::function<void(bool)> dropHoverHandler() const override { return settings_.dropHover; }
    std::size_t dropTargetKey() const override { return key_; }

    bool hitTest(QPointF p, HitInfo& hit) const override
    {
        if (child_->hitTest(p, hit)) {
            // Added after the child has filled in its part, so the chain runs from the inside out.
            hit.chain.push_back(const_cast<InputElement*>(this));
            return true;
        }
        // A point the child itself does not claim still counts when it lies in the child's hit
        // area, so gaps in the content respond too.
        if (!inHitArea(*child_, p)) return false;
        hit.chain.push_back(const_cast<InputElement*>(this));
        return true;
    }
    void draw(DrawContext& ctx) override
    {
        child_->draw(ctx);
        if (settings_.focusable && box_->value.focused) {
            QPainterPath ring;
            // The line lies 2 outside the frame and is 3 wide, so it reaches 2 + 1.5 = 3.5 out,
            // within the 4 of keyboardFocusRingOutset.
            ring.addRoundedRect(frame_.adjusted(-2, -2, 2, 2), 5, 5);
            drawKeyboardFocusRing(*ctx.painter, ring, ring_);
        }
    }
    QRectF computeVisualBounds() override
    {
        const double o = keyboardFocusRingOutset;
        // Room for the ring is included whether or not it shows, so the bounds stay the same when
        // focus comes and goes.
        return child_->visualBounds() | frame_.adjusted(-o, -o, o, o);
    }

private:
    DragValue value(const PointerEvent& e) const
    {
        // Needs settings_.drag to be set. For a frame at (100, 50), a drag from (110, 60) to (130,
        // 60) is given locally as (10, 10) to (30, 10). The translation is (20, 0) in either
        // space, and it stays right even if the view moves under the pointer.
        const QPointF origin = settings_.drag->coordinateSpace == CoordinateSpace::local ? frame_.topLeft() : QPointF();
        return {e.location - origin, e.startLocation - origin, e.location - e.startLocation, e.modifiers};
    }
    void openMenu(const PointerEvent& e)
    {
        auto* menu = new QMenu(e.host);
        // popup() returns at once, so the menu must outlive this call. It deletes itself when
        // closed, or goes with the host, its parent, if that is destroyed first.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillMenu(menu, settings_.menu);
        const QPoint at = e.host ? e.host->mapToGlobal(e.location.toPoint()) : e.location.toPoint();
        menu->popup(at);
    }

    std::size_t key_;
    // Must stay declared before focusBinding_, whose initialiser reads settings_.focusable.
    GestureSettings settings_;
    bool enabled_;
    QColor ring_;
    std::shared_ptr<Binding<bool>> focusBinding_;
    std::shared_ptr<StateBox<GestureState>> box_;
};

// Keep these apart, also after the small offsets added below: onTapGesture(1) and onTapGesture(2)
// use 0x7aa and 0x7ab, so a single and a double tap on one view do not share their press state.
enum Salt : std::size_t { tapSalt = 0x7a9, hoverSalt = 0x40e, dragSalt = 0xd7a, magnifySalt = 0x3a9, keySalt = 0x6e1, focusSalt = 0xf0c, dropSalt = 0xd20, menuSalt = 0x3e4, cursorSalt = 0xc05 };

View input(const View& v, std::size_t salt, InputElement::GestureSettings settings)
{
    return modified(v, [salt, settings = std::move(settings)](ElementPtr c, const Environment& env) -> ElementPtr {
        // The settings are copied, not moved, so the same view can be built into elements again.
        auto e = std::make_unique<InputElement>(std::move(c), env, salt, settings);
        // Read before the move on the next line, which leaves e empty.
        const std::size_t key = e->interactionKey();
        return makeComponentElement(std::move(e), key);
    });
}

}  // namespace

void detail::fillMenu(QMenu* m, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.isSeparator()) {
            m->addSeparator();
        } else if (!item.submenu.empty()) {
            fillMenu(m->addMenu(DesktopWords::adapted(item.title)), item.submenu);
        } else {
            QAction* a = m->addAction(DesktopWords::adapted(item.title));
            a->setEnabled(item.enabled);
            // An unset value gives a plain item, while false gives one that can be checked but is
            // not.
            if (item.checked) {
                a->setCheckable(true);
                a->setChecked(*item.checked);
            }
            if (!item.shortcut.isEmpty()) a->setShortcut(item.shortcut);
            // The action is copied into the connection, so the items need not live as long as the
            // menu.
            QObject::connect(a, &QAction::triggered, m, [f = item.action] {
                if (f) f();
            });
        }
    }
}

View View::onTapGesture(int count, std::function<void()> action) const
{
    InputElement::GestureSettings s;
    // A count of zero or less is taken as a single tap.
    s.tapCount = std::max(1, count);
    s.tap = std::move(action);
    return input(*this, tapSalt + std::size_t(count), std::move(s));
}

View View::pointerStyle(Qt::CursorShape shape) const
{
    InputElement::GestureSettings s;
    s.cursor = shape;
    return input(*this, cursorSalt, std::move(s));
}

View View::onHover(std::function<void(bool)> action) const
{
    InputElement::GestureSettings s;
    s.hover = std::move(action);
    return input(*this, hoverSalt, std::move(s));
}

View View::onContinuousHover(std::function<void(std::optional<QPointF>)> action) const
{
    InputElement::GestureSettings s;
    s.continuousHover = std::move(action);
    return input(*this, hoverSalt + 1, std::move(s));
}

View View::gesture(const DragGesture& gesture) const
{
    InputElement::GestureSettings s;
    s.drag = gesture;
    return input(*this, dragSalt, std::move(s));
}

View View::simultaneousGesture(const DragGesture& gesture) const
{
    InputElement::GestureSettings s;
    s.drag = gesture;
    s.simultaneous = true;
    return input(*this, dragSalt + 1, std::move(s));
}

View View::gesture(const MagnifyGesture& gesture) const
{
    InputElement::GestureSettings s;
    s.magnify = gesture;
    return input(*this, magnifySalt, std::move(s));
}

View View::onKeyPress(std::function<bool(const KeyPress&)> action) const
{
    InputElement::GestureSettings s;
    s.key = std::move(action);
    return input(*this, keySalt, std::move(s));
}

View View::onKeyPress(int key, std::function<bool()> action) const
{
    // The key is compared first, so the action runs for no other key; when it returns false, the
    // key counts as unused.
    return onKeyPress([key, action = std::move(action)](const KeyPress& k) { return k.key == key && action(); });
}

View View::onMoveCommand(std::function<void(MoveCommandDirection)> action) const
{
    InputElement::GestureSettings s;
    s.move = std::move(action);
    return input(*this, keySalt + 1, std::move(s));
}

View View::focusable(bool focusable) const
{
    // Adds no input element here; it only tells the controls below through the environment.
    if (!focusable) return environment(focusAllowedKey, false);
    InputElement::GestureSettings s;
    s.focusable = true;
    return input(*this, focusSalt, std::move(s));
}

// Does nothing on its own: a focusable view inside picks the binding up from the environment, so
// focusable() has to be applied before focused().
View View::focused(const Binding<bool>& isFocused) const { return environment(focusBindingKey, std::make_shared<Binding<bool>>(isFocused)); }

View View::onDrop(std::function<bool(const DropPayload&, QPointF)> action, std::function<void(bool)> isTargeted) const
{
    InputElement::GestureSettings s;
    s.drop = std::move(action);
    s.dropHover = std::move(isTargeted);
    return input(*this, dropSalt, std::move(s));
}

View View::contextMenu(std::vector<MenuItem> items) const
{
    // Without items the view is returned unwrapped, so it takes no right press.
    if (items.empty()) return *this;
    InputElement::GestureSettings s;
    s.menu = std::move(items);
    return input(*this, menuSalt, std::move(s));
}

View View::help(const QString& text) const
{
    // Controls below show it as their own tooltip; any other view through its area.
    const QString shown = DesktopWords::adapted(text);
    InputElement::GestureSettings s;
    s.tooltip = shown;
    return input(environment(helpKey, shown), hoverSalt + 2, std::move(s));
}

QString magnifyWords(bool touchpad) { return touchpad ? QStringLiteral("pinch or Ctrl+scroll") : QStringLiteral("Ctrl+scroll"); }

QString magnifyWords()
{
    const auto devices = QInputDevice::devices();
    // One touchpad among the devices is enough, even with a mouse attached as well.
    return magnifyWords(std::any_of(devices.begin(), devices.end(),
                                    [](const QInputDevice* d) { return d->type() == QInputDevice::DeviceType::TouchPad; }));
}

}  // namespace views
