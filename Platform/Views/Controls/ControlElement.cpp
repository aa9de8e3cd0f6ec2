/*
 * Supplies the fonts, palettes and interaction behaviour that the standard controls share, plus
 * the view modifiers that configure them through the environment. A control element copies its
 * settings from the environment when constructed and takes its pointer, hover and focus state from
 * a box that the view graph keeps under its identity. Input handlers change that box through
 * change(), and initOption turns it into style flags when the control draws. A press runs from
 * pointerPressed through drags to pointerReleased, which calls clicked only if the pointer ends on
 * the part where it began.
 */
#include "ControlElement.h"

#include <QFontMetricsF>

namespace views {

// Sizes are offsets from the application font, not fixed values: a 13 point base gives 10.5 for
// mini, 11.5 for small and 15 for large.
QFont controlFont(ControlSize size)
{
    QFont f = QApplication::font();
    // pointSizeF() is -1 for a font sized in pixels, so 10 stands in; otherwise the offsets would
    // yield a negative or meaningless size.
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    switch (size) {
    case ControlSize::mini: f.setPointSizeF(base - 2.5); break;
    case ControlSize::small: f.setPointSizeF(base - 1.5); break;
    case ControlSize::regular: break;
    case ControlSize::large: f.setPointSizeF(base + 2); break;
    }
    return f;
}

namespace {

bool isDark(const QPalette& p) { return p.color(QPalette::Window).lightness() < 128; }

QPalette fixedPalette(bool dark, const QColor& accent)
{
    // Each role's colours when enabled and disabled, dark and light.
    struct Colours {
        QPalette::ColorRole role;
        QRgb dark, darkDisabled, light, lightDisabled;
    };
    // Highlight and HighlightedText are set apart from the table because the highlight depends on
    // the accent passed in.
    static constexpr Colours table[] = {
        {QPalette::Window, 0x323232, 0x323232, 0xefefef, 0xefefef},
        {QPalette::WindowText, 0xe8e8e8, 0x7f7f7f, 0x000000, 0xa0a0a0},
        {QPalette::Base, 0x1e1e1e, 0x2a2a2a, 0xffffff, 0xefefef},
        {QPalette::AlternateBase, 0x2a2a2a, 0x2a2a2a, 0xf7f7f7, 0xf7f7f7},
        {QPalette::Text, 0xe8e8e8, 0x7f7f7f, 0x000000, 0xa0a0a0},
        {QPalette::Button, 0x3d3d3d, 0x353535, 0xefefef, 0xefefef},
        {QPalette::ButtonText, 0xe8e8e8, 0x7f7f7f, 0x000000, 0xa0a0a0},
        {QPalette::BrightText, 0xffffff, 0xffffff, 0xffffff, 0xffffff},
        {QPalette::Light, 0x5c5c5c, 0x4a4a4a, 0xffffff, 0xffffff},
        {QPalette::Midlight, 0x4a4a4a, 0x424242, 0xcacaca, 0xcacaca},
        {QPalette::Mid, 0x2a2a2a, 0x2a2a2a, 0xb8b8b8, 0xb8b8b8},
        {QPalette::Dark, 0x1c1c1c, 0x1c1c1c, 0x9f9f9f, 0xbebebe},
        {QPalette::Shadow, 0x0a0a0a, 0x0a0a0a, 0x767676, 0xb1b1b1},
        {QPalette::Link, 0x5aa9ff, 0x5a7a9f, 0x005fd0, 0x7090c0},
        {QPalette::PlaceholderText, 0x8c8c8c, 0x6a6a6a, 0x808080, 0xb0b0b0},
        {QPalette::ToolTipBase, 0x3d3d3d, 0x3d3d3d, 0xffffdc, 0xffffdc},
        {QPalette::ToolTipText, 0xe8e8e8, 0xe8e8e8, 0x000000, 0x000000},
    };
    QPalette p;
    // Active and Inactive get the same colour, so controls keep their look when their window loses
    // activation.
    auto set = [&](QPalette::ColorRole role, QColor active, QColor disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    for (const Colours& c : table) set(c.role, QColor::fromRgb(dark ? c.dark : c.light), QColor::fromRgb(dark ? c.darkDisabled : c.lightDisabled));
    set(QPalette::Highlight, accent, dark ? QColor(0x50, 0x50, 0x50) : QColor(0x91, 0x91, 0x91));
    set(QPalette::HighlightedText, Qt::white, Qt::white);
    return p;
}

}  // namespace

QPalette controlPalette(ColorScheme scheme)
{
    const QPalette app = QApplication::palette();
    const bool dark = scheme == ColorScheme::dark;
    // The application's own palette is kept when its brightness already suits the scheme. With a
    // window colour of 0xefefef, lightness is 239, so a light scheme returns it unchanged and a
    // dark one gets the fixed palette with the application's highlight as accent.
    if (isDark(app) == dark) return app;
    return fixedPalette(dark, app.color(QPalette::Active, QPalette::Highlight));
}

namespace detail {

ControlElement::ControlElement(const Environment& env)
    : key_(currentIdentity()), enabled_(env[isEnabled]), size_(env[controlSizeKey]), scheme_(env[colorScheme]),
      palette_(controlPalette(env[colorScheme])), font_(controlFont(env[controlSizeKey])), help_(env[helpKey]), focusBinding_(env[focusBindingKey]),
      focusAllowed_(env[focusAllowedKey])
{
    // State looked up by key_ outlives this element, so a rebuilt control can still be pressed or
    // focused. Without a graph the state lasts only as long as this element's box.
    if (ViewGraph* g = currentGraph()) box_ = g->stateFor<ControlState>(key_, [] { return ControlState{}; });
    else box_ = std::make_shared<StateBox<ControlState>>();
    palette_.setCurrentColorGroup(enabled_ ? QPalette::Active : QPalette::Disabled);
}

void ControlElement::initOption(QStyleOption& o, const QRectF& rect) const
{
    // Rounds outwards to whole pixels: x 0.5 with width 10 becomes x 0 with width 11, so no edge
    // is cut off.
    o.rect = rect.toAlignedRect();
    o.palette = palette_;
    o.fontMetrics = QFontMetrics(font_);
    o.direction = Qt::LeftToRight;
    o.state = QStyle::State_None;
    if (enabled_) o.state |= QStyle::State_Enabled | QStyle::State_Active;
    const ControlState& s = state();
    if (enabled_ && s.hovered) o.state |= QStyle::State_MouseOver;
    // Some styles show focus only when State_KeyboardFocusChange is set too.
    if (enabled_ && s.focused) o.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // Dragging off a pressed control raises it again, though the press is still held.
    if (enabled_ && s.pressed && s.inside) o.state |= QStyle::State_Sunken;
    else o.state |= QStyle::State_Raised;
}

void ControlElement::drawFocusRing(QPainter& p, const QRectF& rect) const
{
    if (!state().focused) return;
    QStyleOptionFocusRect fr;
    initOption(fr, rect);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, nullptr);
}

bool ControlElement::hitTest(QPointF p, HitInfo& hit) const
{
    if (!frame_.contains(p)) return false;
    hit.chain.push_back(const_cast<ControlElement*>(this));
    return true;
}

void ControlElement::hoverChanged(bool inside, QPointF) { change([&](ControlState& s) { s.hovered = inside; }); }
void ControlElement::focusChanged(bool focused)
{
    change([&](ControlState& s) { s.focused = focused; });
    // Comparing first avoids writing back a value the binding already holds, as when the binding
    // itself asked for the focus.
    if (focusBinding_ && focusBinding_->get() != focused) focusBinding_->set(focused);
}

void ControlElement::pointerPressed(const PointerEvent& e)
{
    const int part = partAt(e.location);
    change([&](ControlState& s) {
        s.pressed = true;
        s.inside = true;
        s.part = part;
    });
}

void ControlElement::pointerDragged(const PointerEvent& e)
{
    // Leaving the pressed part counts as leaving the control: after a press on part 2, moving to
    // part 1 clears inside, and returning to part 2 sets it again.
    const bool inside = frame_.contains(e.location) && partAt(e.location) == state().part;
    change([&](ControlState& s) { s.inside = inside; });
}

void ControlElement::pointerReleased(const PointerEvent& e, bool inside)
{
    // Read before the cancel below, which resets part to -1. clicked then runs last, with the
    // press already cleared from the state.
    const int part = state().part;
    const bool hit = inside && partAt(e.location) == part;
    ControlElement::pointerCancelled();  // the press ends the same way, without a kind's own ending
    if (hit && enabled_) clicked(part, e);
}

void ControlElement::pointerCancelled()
{
    change([](ControlState& s) {
        s.pressed = false;
        s.inside = false;
        s.part = -1;
    });
}

void ControlElement::collectAccessibility(std::vector<AccessibilityNode>& out)
{
    AccessibilityNode node;
    node.label = accessibleName();
    node.value = accessibleValue();
    node.frame = frame_;
    node.isButton = role() == AccessibilityRole::button;
    node.role = role();
    node.identity = key_;
    node.enabled = enabled_;
    // An empty optional marks a control that can't be checked, as distinct from one that is
    // unchecked.
    node.checked = isCheckable() ? std::optional<bool>(isChecked()) : std::nullopt;
    out.push_back(std::move(node));
}

View controlView(std::function<std::unique_ptr<ControlElement>(const Environment&)> make)
{
    return leaf([make = std::move(make)](const Environment& env) -> ElementPtr {
        std::unique_ptr<ControlElement> e = make(env);
        // Read before the call below, since argument order is unspecified and e could already be
        // moved from.
        const std::size_t key = e->interactionKey();
        return makeComponentElement(std::move(e), key);
    });
}

}  // namespace detail

// --- Modifiers ---------------------------------------------------------------------------------

View View::buttonStyle(ButtonStyleKind style) const { return environment(detail::buttonStyleKey, style); }
View View::toggleStyle(ToggleStyleKind style) const { return environment(detail::toggleStyleKey, style); }
View View::pickerStyle(PickerStyleKind style) const { return environment(detail::pickerStyleKey, style); }
View View::controlSize(ControlSize size) const { return environment(detail::controlSizeKey, size); }
View View::disabled(bool disabled) const
{
    // Passing false leaves the environment alone instead of setting isEnabled to true, so it can't
    // re-enable a view inside a disabled parent.
    if (!disabled) return *this;
    return environment(isEnabled, false);
}
View View::keyboardShortcut(const KeyboardShortcut& shortcut) const { return environment(detail::shortcutKey, std::optional<KeyboardShortcut>(shortcut)); }

// Modifiers and key are combined into the single integer QKeySequence expects, and NativeText
// writes it the platform's way.
QString KeyboardShortcut::text() const { return QKeySequence(int(modifiers) | key).toString(QKeySequence::NativeText); }

}  // namespace views
