#pragma once
// The common part of the standard controls' elements: the environment they were made in, the
// pressed, hovered and focused state kept at their identity, and the style option they draw with.

#include "Controls.h"
#include "Input/Gestures.h"
#include "Input/Interactive.h"
#include "State/ViewGraph.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOption>

namespace views::detail {

struct ControlState {
    bool pressed = false;
    bool inside = false;   // the pointer is over the control while pressed
    bool hovered = false;
    bool focused = false;
    int part = -1;         // the part pressed (a segment, an arrow)
    double grab = 0;       // where on a knob the pointer took it
    bool operator==(const ControlState&) const = default;
};

inline const EnvironmentKey<std::optional<KeyboardShortcut>> shortcutKey{std::nullopt, EnvironmentReach::place};
inline const EnvironmentKey<ButtonStyleKind> buttonStyleKey{ButtonStyleKind::automatic};
inline const EnvironmentKey<ToggleStyleKind> toggleStyleKey{ToggleStyleKind::automatic};
inline const EnvironmentKey<PickerStyleKind> pickerStyleKey{PickerStyleKind::automatic};
inline const EnvironmentKey<ControlSize> controlSizeKey{ControlSize::regular};
inline const EnvironmentKey<QString> helpKey{QString(), EnvironmentReach::place};
// Set inside a grouped form: labelled controls put the label leading and the control trailing.
inline const EnvironmentKey<bool> formRowKey{false, EnvironmentReach::place};

// A title as the style and menus take it: they read "&" as the mark of a mnemonic key, so a title
// shows as written only with each "&" doubled.
inline QString styleTitle(const QString& title) { return QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")); }

class ControlElement : public Element, public Interactive {
public:
    explicit ControlElement(const Environment& env);

    std::size_t interactionKey() const override { return key_; }
    QRectF interactionFrame() const override { return frame_; }
    bool interactionEnabled() const override { return enabled_; }
    bool acceptsFocus() const override { return enabled_ && focusAllowed_; }
    bool acceptsPress(const PointerEvent& e) const override { return enabled_ && e.button == Qt::LeftButton; }
    bool wantsHover() const override { return true; }
    void hoverChanged(bool inside, QPointF) override;
    void focusChanged(bool focused) override;
    bool showsFocus() const override { return state().focused; }
    void pointerPressed(const PointerEvent& e) override;
    void pointerDragged(const PointerEvent& e) override;
    void pointerReleased(const PointerEvent& e, bool inside) override;
    void pointerCancelled() override;
    QString tooltip() const override { return help_; }
    bool requestsFocus() const override { return focusBinding_ && focusBinding_->get(); }
    bool hitTest(QPointF p, HitInfo& hit) const override;
    void collectAccessibility(std::vector<AccessibilityNode>& out) override;

    // What assistive technology is told about it.
    virtual AccessibilityRole role() const = 0;
    virtual QString accessibleName() const = 0;
    virtual QString accessibleValue() const { return {}; }
    virtual bool isChecked() const { return false; }
    virtual bool isCheckable() const { return false; }
    // Steps a value control once up or down (accessibility's increment and decrement).
    virtual bool adjust(int) { return false; }

    const ControlState& state() const { return box_->value; }
    template <typename F>
    void change(F&& f)
    {
        StateRef<ControlState>(box_).update(std::forward<F>(f));
    }

protected:
    // A style option for `rect` with the control's palette, font metrics and state.
    void initOption(QStyleOption& o, const QRectF& rect) const;
    QStyle* style() const { return QApplication::style(); }
    // The style's focus frame around `rect`, while the control has focus.
    void drawFocusRing(QPainter& p, const QRectF& rect) const;
    // Where on the control a press landed, in the control's own terms (segments, arrows).
    virtual int partAt(QPointF) const { return 0; }
    // A release inside the part that was pressed.
    virtual void clicked(int part, const PointerEvent&) { (void)part; }

    std::size_t key_;
    std::shared_ptr<StateBox<ControlState>> box_;
    bool enabled_;
    ControlSize size_;
    ColorScheme scheme_;
    QPalette palette_;
    QFont font_;
    QString help_;
    std::shared_ptr<Binding<bool>> focusBinding_;
    bool focusAllowed_ = true;
};

// Wraps a control's element so its own state redraws only it.
View controlView(std::function<std::unique_ptr<ControlElement>(const Environment&)> make);

}  // namespace views::detail
