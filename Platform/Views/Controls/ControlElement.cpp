#include "ControlElement.h"

#include <QFontMetricsF>

namespace views {

QFont controlFont(ControlSize size)
{
    QFont f = QApplication::font();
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
    QPalette p;
    auto set = [&](QPalette::ColorRole role, QColor active, QColor disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    if (dark) {
        set(QPalette::Window, QColor(0x32, 0x32, 0x32), QColor(0x32, 0x32, 0x32));
        set(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8), QColor(0x7f, 0x7f, 0x7f));
        set(QPalette::Base, QColor(0x1e, 0x1e, 0x1e), QColor(0x2a, 0x2a, 0x2a));
        set(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x2a, 0x2a));
        set(QPalette::Text, QColor(0xe8, 0xe8, 0xe8), QColor(0x7f, 0x7f, 0x7f));
        set(QPalette::Button, QColor(0x3d, 0x3d, 0x3d), QColor(0x35, 0x35, 0x35));
        set(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8), QColor(0x7f, 0x7f, 0x7f));
        set(QPalette::BrightText, Qt::white, Qt::white);
        set(QPalette::Light, QColor(0x5c, 0x5c, 0x5c), QColor(0x4a, 0x4a, 0x4a));
        set(QPalette::Midlight, QColor(0x4a, 0x4a, 0x4a), QColor(0x42, 0x42, 0x42));
        set(QPalette::Mid, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x2a, 0x2a));
        set(QPalette::Dark, QColor(0x1c, 0x1c, 0x1c), QColor(0x1c, 0x1c, 0x1c));
        set(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a), QColor(0x0a, 0x0a, 0x0a));
        set(QPalette::Link, QColor(0x5a, 0xa9, 0xff), QColor(0x5a, 0x7a, 0x9f));
        set(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c), QColor(0x6a, 0x6a, 0x6a));
        set(QPalette::ToolTipBase, QColor(0x3d, 0x3d, 0x3d), QColor(0x3d, 0x3d, 0x3d));
        set(QPalette::ToolTipText, QColor(0xe8, 0xe8, 0xe8), QColor(0xe8, 0xe8, 0xe8));
    } else {
        set(QPalette::Window, QColor(0xef, 0xef, 0xef), QColor(0xef, 0xef, 0xef));
        set(QPalette::WindowText, Qt::black, QColor(0xa0, 0xa0, 0xa0));
        set(QPalette::Base, Qt::white, QColor(0xef, 0xef, 0xef));
        set(QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7), QColor(0xf7, 0xf7, 0xf7));
        set(QPalette::Text, Qt::black, QColor(0xa0, 0xa0, 0xa0));
        set(QPalette::Button, QColor(0xef, 0xef, 0xef), QColor(0xef, 0xef, 0xef));
        set(QPalette::ButtonText, Qt::black, QColor(0xa0, 0xa0, 0xa0));
        set(QPalette::BrightText, Qt::white, Qt::white);
        set(QPalette::Light, Qt::white, Qt::white);
        set(QPalette::Midlight, QColor(0xca, 0xca, 0xca), QColor(0xca, 0xca, 0xca));
        set(QPalette::Mid, QColor(0xb8, 0xb8, 0xb8), QColor(0xb8, 0xb8, 0xb8));
        set(QPalette::Dark, QColor(0x9f, 0x9f, 0x9f), QColor(0xbe, 0xbe, 0xbe));
        set(QPalette::Shadow, QColor(0x76, 0x76, 0x76), QColor(0xb1, 0xb1, 0xb1));
        set(QPalette::Link, QColor(0x00, 0x5f, 0xd0), QColor(0x70, 0x90, 0xc0));
        set(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80), QColor(0xb0, 0xb0, 0xb0));
        set(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc), QColor(0xff, 0xff, 0xdc));
        set(QPalette::ToolTipText, Qt::black, Qt::black);
    }
    set(QPalette::Highlight, accent, dark ? QColor(0x50, 0x50, 0x50) : QColor(0x91, 0x91, 0x91));
    set(QPalette::HighlightedText, Qt::white, Qt::white);
    return p;
}

}  // namespace

QPalette controlPalette(ColorScheme scheme)
{
    const QPalette app = QApplication::palette();
    const bool dark = scheme == ColorScheme::dark;
    if (isDark(app) == dark) return app;
    return fixedPalette(dark, app.color(QPalette::Active, QPalette::Highlight));
}

namespace detail {

ControlElement::ControlElement(const Environment& env)
    : key_(currentIdentity()), enabled_(env[isEnabled]), size_(env[controlSizeKey]), scheme_(env[colorScheme]),
      palette_(controlPalette(env[colorScheme])), font_(controlFont(env[controlSizeKey])), help_(env[helpKey]), focusBinding_(env[focusBindingKey])
{
    if (ViewGraph* g = currentGraph()) box_ = g->stateFor<ControlState>(key_, [] { return ControlState{}; });
    else box_ = std::make_shared<StateBox<ControlState>>();
    palette_.setCurrentColorGroup(enabled_ ? QPalette::Active : QPalette::Disabled);
}

void ControlElement::initOption(QStyleOption& o, const QRectF& rect) const
{
    o.rect = rect.toAlignedRect();
    o.palette = palette_;
    o.fontMetrics = QFontMetrics(font_);
    o.direction = Qt::LeftToRight;
    o.state = QStyle::State_None;
    if (enabled_) o.state |= QStyle::State_Enabled | QStyle::State_Active;
    const ControlState& s = state();
    if (enabled_ && s.hovered) o.state |= QStyle::State_MouseOver;
    if (enabled_ && s.focused) o.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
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
    const bool inside = frame_.contains(e.location) && partAt(e.location) == state().part;
    change([&](ControlState& s) { s.inside = inside; });
}

void ControlElement::pointerReleased(const PointerEvent& e, bool inside)
{
    const int part = state().part;
    const bool hit = inside && partAt(e.location) == part;
    change([](ControlState& s) {
        s.pressed = false;
        s.inside = false;
        s.part = -1;
    });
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
    node.checked = isCheckable() ? std::optional<bool>(isChecked()) : std::nullopt;
    out.push_back(std::move(node));
}

View controlView(std::function<std::unique_ptr<ControlElement>(const Environment&)> make)
{
    return leaf([make = std::move(make)](const Environment& env) -> ElementPtr {
        std::unique_ptr<ControlElement> e = make(env);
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
    if (!disabled) return *this;
    return environment(isEnabled, false);
}
View View::keyboardShortcut(const KeyboardShortcut& shortcut) const { return environment(detail::shortcutKey, std::optional<KeyboardShortcut>(shortcut)); }

QString KeyboardShortcut::text() const { return QKeySequence(int(modifiers) | key).toString(QKeySequence::NativeText); }

}  // namespace views
