/*
 * Lets assistive technology read and operate a widget's view, which is drawn on one surface
 * without a child widget for each element. The window's interface reads the element tree from the
 * current layout, and each element interface holds only its path and looks itself up again on
 * every question. So a redraw needs no update here: an element whose path leads nowhere any more
 * reports itself invalid. Actions go back to the window as a press, an intent or a direct call.
 */
#include "WidgetAccessibility.h"

#include "WidgetWindow.h"

#include <AccessibleRole.h>

#include <QAccessibleWidget>
#include <QPointer>


namespace {

using views::AccessibilityNode;

class WindowAccessible;

// One element of the widget's view, found again in what the widget shows now by its path.
class ElementAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ElementAccessible(WindowAccessible* window, std::vector<int> path) : window_(window), path_(std::move(path)) {}

    bool isValid() const override { return node().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override
    {
        const auto n = node();
        return n ? int(n->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const auto n = node();
        if (!n) return {};
        if (t == QAccessible::Name) return n->label;
        if (t == QAccessible::Value) return n->value;
        if (t == QAccessible::Description || t == QAccessible::Help) return n->hint;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override
    {
        const auto n = node();
        return n ? views::accessibleRole(*n) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const auto n = node();
        s.invalid = !n;
        // A widget never takes the keyboard focus: its buttons are pressed by pointer or by their action.
        s.disabled = n && !n->enabled;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        const auto n = node();
        if (!n) return names;
        // The press is offered only while the button is enabled; doAction checks this again,
        // because the view may have changed since the names were read.
        if (n->isButton && n->enabled) names << pressAction();
        for (const auto& a : n->actions) names << a.name;
        return names;
    }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    std::optional<AccessibilityNode> node() const;

private:
    // Used without a null check, so the window's interface has to outlive its elements.
    WindowAccessible* window_;
    // Child indexes from the top: {1, 0} is the first child of the second root. After a redraw the
    // same path may lead to another element.
    std::vector<int> path_;
};

// The widget's window: its children are the elements of the view it shows, not the surface that
// draws them.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(WidgetWindow* window) : QAccessibleWidget(window, QAccessible::Window), window_(window) {}

    WidgetWindow* widgetWindow() const { return window_; }

    // Read anew on each question: the widget redraws at its entries' dates and a reader asks at a
    // person's pace.
    std::vector<AccessibilityNode> roots() const
    {
        // The pointer turns null when the window is destroyed. The list is then empty, no path
        // leads anywhere, and every element becomes invalid.
        return window_ ? window_->surface().currentLayout().accessibilityElements() : std::vector<AccessibilityNode>{};
    }
    // Goes down one level for each index and gives nothing as soon as one is out of range. An
    // empty path gives nothing too, since the window itself is no element.
    std::optional<AccessibilityNode> at(const std::vector<int>& path) const
    {
        std::vector<AccessibilityNode> level = roots();
        std::optional<AccessibilityNode> n;
        for (int i : path) {
            if (i < 0 || i >= int(level.size())) return std::nullopt;
            n = level[std::size_t(i)];
            level = n->children;
        }
        return n;
    }
    QAccessibleInterface* elementAt(const std::vector<int>& path) const
    {
        if (!at(path)) return nullptr;
        // The new interface is made only when the store asks for it. The cast is needed because
        // Qt's questions are const while an element keeps a pointer it can return as its parent.
        return interfaces_.at(path, [&] { return new ElementAccessible(const_cast<WindowAccessible*>(this), path); });
    }

    int childCount() const override { return int(roots().size()); }
    QAccessibleInterface* child(int index) const override { return elementAt({index}); }
    int indexOfChild(const QAccessibleInterface* child) const override { return views::indexAmongChildren(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tests only the top elements, in order, and the first hit wins; the elements' own childAt
        // gives nothing, so the search goes no deeper. The rectangles are in screen coordinates,
        // as x and y are.
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }

private:
    QPointer<WidgetWindow> window_;
    mutable views::AccessibleInterfaces interfaces_;
};

QWindow* ElementAccessible::window() const { return window_->window(); }
std::optional<AccessibilityNode> ElementAccessible::node() const { return window_->at(path_); }

QAccessibleInterface* ElementAccessible::parent() const
{
    // A path of one index is a top element, whose parent is the window's interface.
    if (path_.size() <= 1) return window_;
    return window_->elementAt(views::parentPath(path_));
}

QAccessibleInterface* ElementAccessible::child(int index) const
{
    // A wrong index needs no check here: elementAt gives null for a path that leads nowhere.
    return window_->elementAt(views::childPath(path_, index));
}

int ElementAccessible::indexOfChild(const QAccessibleInterface* child) const { return views::indexAmongChildren(*this, child); }

QRect ElementAccessible::rect() const
{
    const auto n = node();
    WidgetWindow* w = window_->widgetWindow();
    if (!n || !w) return {};
    // Only the corner is mapped to the screen; the size is taken from the layout as it is.
    return QRect(w->surface().mapToGlobal(n->frame.topLeft().toPoint()), n->frame.size().toSize());
}

void ElementAccessible::doAction(const QString& name)
{
    // This is a copy, so an action that makes the widget redraw doesn't pull the list away from
    // the loop below.
    const auto n = node();
    WidgetWindow* w = window_->widgetWindow();
    if (!n || !w) return;
    // The button itself, not the place it was laid out at: a scaled face draws it elsewhere.
    if (name == pressAction() && n->isButton && n->enabled) {
        w->press(n->identity, n->frame);
        return;
    }
    // Only the first action of this name runs. One that has both an intent and a function sends
    // the intent first.
    for (const auto& a : n->actions) {
        if (a.name != name) continue;
        if (a.intent) emit w->intentClicked(*a.intent);
        if (a.action) a.action();
        return;
    }
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Qt asks with the class names along the object's inheritance, so the name has to match before
    // the cast. Null leaves the object to other factories.
    if (className == QLatin1String("WidgetWindow") && object && object->isWidgetType()) {
        return new WindowAccessible(static_cast<WidgetWindow*>(object));
    }
    return nullptr;
}

}  // namespace

void installWidgetAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}
