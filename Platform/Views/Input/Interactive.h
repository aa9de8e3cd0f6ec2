#pragma once
// What a window host asks of the parts of a laid-out view that take input: controls, gesture
// and hover areas, focusable views. Elements are made afresh for every layout, so hosts hold
// their identities (State/Identity.h) and find them again in each new layout.

#include "Accessibility.h"
#include "Controls/ControlStyles.h"
#include "Element.h"
#include "EnvironmentValues.h"

#include <QCursor>
#include <QWidget>
#include <QPointF>
#include <QString>

#include <optional>

namespace views {

struct PointerEvent {
    QPointF location;       // in the tree's coordinates (window points)
    QPointF startLocation;  // where the press began
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int clickCount = 1;
    QWidget* host = nullptr;  // the widget showing the view, for menus and panels it opens
};

struct KeyPress {
    int key = 0;
    QString characters;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool isRepeat = false;
    QWidget* host = nullptr;
};

// Roles assistive technology is told; each maps to the platform's own.
enum class AccessibilityRole { none, button, checkBox, toggleSwitch, radioButton, slider, spinBox, comboBox, pageTab, textField, progress, link, staticText, image, group, list, listItem, scrollArea, header, window, dialog, menuButton, colorWell };

namespace detail {

class Interactive {
public:
    virtual ~Interactive() = default;
    virtual std::size_t interactionKey() const = 0;
    virtual QRectF interactionFrame() const = 0;
    virtual bool interactionEnabled() const { return true; }
    // Takes keyboard focus with Tab (and a click).
    virtual bool acceptsFocus() const { return false; }
    // Takes the pointer on a press, so moves and the release come to it wherever they go.
    virtual bool acceptsPress(const PointerEvent&) const { return false; }
    virtual void pointerPressed(const PointerEvent&) {}
    virtual void pointerDragged(const PointerEvent&) {}
    virtual void pointerReleased(const PointerEvent&, bool inside) { (void)inside; }
    virtual void pointerCancelled() {}
    virtual bool wantsHover() const { return false; }
    virtual void hoverChanged(bool inside, QPointF location) { (void)inside, (void)location; }
    virtual void hoverMoved(QPointF location) { (void)location; }
    // Scroll wheel steps (degrees / 8, as Qt gives them) in points; true when used.
    virtual bool wheel(QPointF pixelDelta, Qt::KeyboardModifiers modifiers) { (void)pixelDelta, (void)modifiers; return false; }
    // A pinch's change of scale (1 = none); true when used.
    virtual bool magnify(double factor) { (void)factor; return false; }
    // A key while focused (or, for views that listen, while inside the focused view).
    virtual bool keyPressed(const KeyPress&) { return false; }
    virtual void focusChanged(bool focused) { (void)focused; }
    // Has the keyboard focus now and shows it (a ring).
    virtual bool showsFocus() const { return false; }
    virtual std::optional<Qt::CursorShape> cursor() const { return std::nullopt; }
    virtual std::optional<KeyboardShortcut> shortcut() const { return std::nullopt; }
    // Presses it as a click would (shortcuts, accessibility's default action).
    virtual bool activate(QWidget* host) { (void)host; return false; }
    // Wants focus now (its focus binding was set true).
    virtual bool requestsFocus() const { return false; }
    // Receives the pointer alongside the view that takes it.
    virtual bool isSimultaneous() const { return false; }
    // Scrolled by dragging its content: a press on a button inside it that moves on becomes its drag.
    virtual bool scrollsByDragging() const { return false; }
    // A pinch ended (or the wheel stopped zooming).
    virtual void magnifyEnded() {}
    // What takes the pinch under way away; it still works once the view has gone.
    virtual std::function<void()> magnifyCanceller() const { return {}; }
    // Hears keys while a view inside it has focus (onKeyPress, onMoveCommand, scroll views).
    virtual bool listensToKeys() const { return false; }
    virtual QString tooltip() const { return {}; }
    // Milliseconds between redraws while it moves on its own (a spinner, an animated scroll); 0: still.
    virtual int animationInterval() const { return 0; }
};

// A container that shows its children only inside an area (a scroll view's viewport).
class ClippingContainer {
public:
    virtual ~ClippingContainer() = default;
    virtual QRectF childClip() const = 0;
};

// The laid-out elements that take input, by identity, in tree order.
struct InteractiveIndex {
    std::vector<std::pair<Element*, Interactive*>> inOrder;
    std::unordered_map<std::size_t, Interactive*> byKey;
    std::unordered_map<std::size_t, QRectF> visible;  // the part of each frame its containers show
    Interactive* find(std::size_t key) const
    {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second;
    }
};
InteractiveIndex indexInteractive(Element& root);

// The ring around a view that has keyboard focus: the desktop's accent colour along `outline`.
void drawKeyboardFocusRing(QPainter& p, const QPainterPath& outline, const QColor& accent);
// How far the ring reaches outside the view it rings.
inline constexpr double keyboardFocusRingOutset = 4;

template <typename S>
struct StateBox;
struct ButtonFocus {
    bool focused = false;
    bool operator==(const ButtonFocus&) const = default;
};

// A button: its hit area is the content shape of its label when the label sets one, else its frame.
// An action button also takes keyboard focus (ringed while it has it), presses on Space and
// Return, and is pressed by assistive technology; the host finds it by its identity.
class ButtonElement final : public ModifierElement, public Interactive {
public:
    ButtonElement(ElementPtr label, std::function<void()> action, std::optional<IntentDescriptor> intent, const Environment& env);
    bool hitTest(QPointF p, HitInfo& hit) const override;
    void collectAccessibility(std::vector<AccessibilityNode>& out) override;
    void draw(DrawContext& ctx) override;
    QRectF computeVisualBounds() override;
    const std::function<void()>& action() const { return action_; }
    const std::optional<IntentDescriptor>& intent() const { return intent_; }

    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    bool interactionEnabled() const override { return bool(action_) || intent_.has_value(); }
    bool acceptsFocus() const override { return bool(action_) && focusAllowed_; }
    bool keyPressed(const KeyPress& k) override;
    void focusChanged(bool focused) override;
    bool showsFocus() const override;
    bool activate(QWidget* host) override;

private:
    std::function<void()> action_;
    std::optional<IntentDescriptor> intent_;
    std::size_t key_;
    ColorScheme scheme_;
    bool focusAllowed_;
    std::shared_ptr<StateBox<ButtonFocus>> focus_;  // kept at its identity, so the ring outlives the layout
};

}  // namespace detail
}  // namespace views
