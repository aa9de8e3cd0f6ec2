/*
 * Lets assistive technology walk a host's view tree through Qt's accessibility interfaces. The
 * factory makes an accessible object for the host, and that object hands out further ones for the
 * nodes beneath it, each knowing its node just by a path of indices. A node object looks its data
 * up by that path at each call, so it can outlive a render that replaces the tree. The tree is
 * collected lazily: a render marks it stale and the next read fetches it from the host's layout.
 * Focus changes and announcements travel the other way, from the host out as accessibility events.
 */
#include "WindowAccessibility.h"

#include "WindowHost.h"

#include <AccessibleRole.h>

#include <Controls/ControlElement.h>

#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <unordered_set>


namespace views {

using namespace detail;

namespace {

// The tree a host shows now, with each node's path of indices, rebuilt after every render.
struct Snapshot {
    std::vector<AccessibilityNode> roots;
};

class HostAccessible;

// The hosts assistive technology has asked for (their accessible objects exist).
std::unordered_set<const WindowHost*>& readHosts()
{
    static std::unordered_set<const WindowHost*> hosts;
    return hosts;
}

// One node, found again in the host's current tree by its path.
class NodeAccessible final : public QAccessibleInterface, public QAccessibleActionInterface, public QAccessibleValueInterface {
public:
    // The path holds child indices from the top: {2, 0} is the first child of the third root. If a
    // render puts another element there, this object speaks for that one from then on.
    NodeAccessible(HostAccessible* host, std::vector<int> path) : host_(host), path_(std::move(path)) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override
    {
        const AccessibilityNode* n = node();
        return n ? int(n->children.size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const AccessibilityNode* n = node();
        if (!n) return {};
        switch (t) {
        case QAccessible::Name: return n->label;
        case QAccessible::Value: return n->value;
        case QAccessible::Description: return n->hint;
        case QAccessible::Help: return n->hint;
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override
    {
        const AccessibilityNode* n = node();
        return n ? accessibleRole(*n) : QAccessible::NoRole;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && node() && node()->range) return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override
    {
        const AccessibilityNode* n = node();
        // The number is read out of the spoken value: "40" gives 40, while text that is no plain
        // number, such as "40 %", gives 0.
        return n ? QVariant(n->value.toDouble()) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return node() && node()->range ? QVariant(node()->range->second) : QVariant(); }
    QVariant minimumValue() const override { return node() && node()->range ? QVariant(node()->range->first) : QVariant(); }
    QVariant minimumStepSize() const override { return QVariant(); }

    // Points into the tree held by the host's object and lasts until that tree is next collected.
    // Fetch it anew for each use, and expect null when the path leads nowhere.
    const AccessibilityNode* node() const;
    const std::vector<int>& path() const { return path_; }

private:
    HostAccessible* host_;
    std::vector<int> path_;
};

class HostAccessible final : public QAccessibleWidget {
public:
    explicit HostAccessible(WindowHost* host) : QAccessibleWidget(host, QAccessible::Pane), host_(host), self_(host)
    {
        QObject::connect(host, &WindowHost::rendered, host, [this] { stale_ = true; });
        readHosts().insert(host);
    }
    ~HostAccessible() override { readHosts().erase(self_); }
    WindowHost* host() const { return host_; }

    const std::vector<AccessibilityNode>& roots() const
    {
        // The flag is cleared before the layout is asked for, since that call may itself run an
        // update and emit rendered. The flag is then set again and the next read collects once
        // more. With the host gone, the last tree collected stays.
        if (stale_ && host_) {
            stale_ = false;
            roots_ = host_->layout().accessibilityElements();
        }
        return roots_;
    }
    // Walks one level per index: for {1, 0} it takes the second root, then its first child. An
    // index out of range, negative ones included, gives null, and so does an empty path.
    const AccessibilityNode* at(const std::vector<int>& path) const
    {
        const std::vector<AccessibilityNode>* level = &roots();
        const AccessibilityNode* n = nullptr;
        for (int i : path) {
            if (i < 0 || i >= int(level->size())) return nullptr;
            n = &(*level)[std::size_t(i)];
            level = &n->children;
        }
        return n;
    }
    // The path of the element made by the view `identity`, searched depth first.
    std::optional<std::vector<int>> pathOf(std::size_t identity) const
    {
        // Holds the trail to the node being looked at: an index goes on before the node is tested
        // and comes off when neither it nor its descendants match. On a match the trail is left as
        // it is and becomes the answer. A parent is tested before its children.
        std::vector<int> path;
        std::function<bool(const std::vector<AccessibilityNode>&)> find = [&](const std::vector<AccessibilityNode>& level) {
            for (int i = 0; i < int(level.size()); ++i) {
                path.push_back(i);
                if (level[std::size_t(i)].identity == identity || find(level[std::size_t(i)].children)) return true;
                path.pop_back();
            }
            return false;
        };
        if (find(roots())) return path;
        return std::nullopt;
    }
    QAccessibleInterface* nodeAt(const std::vector<int>& path) const
    {
        if (!at(path)) return nullptr;
        return interfaces_.at(path, [&] { return new NodeAccessible(const_cast<HostAccessible*>(this), path); });
    }

    // Roots come first and presented windows after them: with three roots and one open sheet,
    // indices 0 to 2 are nodes and 3 is the sheet. child() divides the indices the same way and
    // must stay in step.
    int childCount() const override { return int(roots().size()) + int(host_ ? host_->presenter().windows().size() : 0); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < int(roots().size())) return nodeAt({index});
        const auto windows = host_->presenter().windows();
        const int w = index - int(roots().size());
        return w >= 0 && w < int(windows.size()) ? QAccessible::queryAccessibleInterface(windows[std::size_t(w)]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return indexAmongChildren(*this, child); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < int(roots().size()); ++i) {
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // An announcement has no element of its own, so it takes the place of the host's
        // description until announce() sets another text.
        if (t == QAccessible::Description && !announcement.isEmpty()) return announcement;
        return QAccessibleWidget::text(t);
    }

    QString announcement;

private:
    QPointer<WindowHost> host_;
    const WindowHost* self_;  // for the list of read hosts, also once the host has gone
    mutable bool stale_ = true;
    mutable std::vector<AccessibilityNode> roots_;
    mutable AccessibleInterfaces interfaces_;
};

bool NodeAccessible::isValid() const { return host_ && host_->host() && node(); }
QWindow* NodeAccessible::window() const { return host_->window(); }
const AccessibilityNode* NodeAccessible::node() const { return host_->host() ? host_->at(path_) : nullptr; }

QAccessibleInterface* NodeAccessible::parent() const
{
    if (path_.size() <= 1) return host_;
    return host_->nodeAt(parentPath(path_));
}

QAccessibleInterface* NodeAccessible::child(int index) const
{
    return host_->nodeAt(childPath(path_, index));
}

int NodeAccessible::indexOfChild(const QAccessibleInterface* child) const { return indexAmongChildren(*this, child); }

QRect NodeAccessible::rect() const
{
    const AccessibilityNode* n = node();
    if (!n || !host_->host()) return {};
    // Node frames are in the host's coordinates, while Qt expects screen ones. Corner and size are
    // each rounded to whole pixels.
    return QRect(host_->host()->mapToGlobal(n->frame.topLeft().toPoint()), n->frame.size().toSize());
}

QAccessible::State NodeAccessible::state() const
{
    QAccessible::State s;
    const AccessibilityNode* n = node();
    if (!n) {
        s.invalid = true;
        return s;
    }
    WindowHost* h = host_->host();
    s.disabled = !n->enabled;
    // An identity of 0 is taken to mean that no view stands behind the node, which then is neither
    // focusable nor focused.
    Interactive* i = n->identity && h ? h->interactive(n->identity) : nullptr;
    s.focusable = i && i->acceptsFocus();
    s.focused = h && n->identity && h->focusedKey() == n->identity;
    if (n->checked) {
        s.checkable = true;
        s.checked = *n->checked;
        if (n->role == AccessibilityRole::listItem || n->role == AccessibilityRole::pageTab) {
            s.selectable = true;
            s.selected = *n->checked;
        }
    }
    if (n->selected) s.selected = true;
    return s;
}

// The names listed here are the ones doAction() is later called with, so the two must agree.
// Pressing and opening a menu need a live view behind the node; one with a checked state offers
// toggle in place of press.
QStringList NodeAccessible::actionNames() const
{
    QStringList names;
    const AccessibilityNode* n = node();
    if (!n) return names;
    WindowHost* h = host_->host();
    Interactive* i = n->identity && h ? h->interactive(n->identity) : nullptr;
    const bool pressable = n->isButton || n->role == AccessibilityRole::link || n->role == AccessibilityRole::checkBox ||
                           n->role == AccessibilityRole::toggleSwitch || n->role == AccessibilityRole::colorWell;
    if (pressable && i) names << (n->checked ? toggleAction() : pressAction());
    if (n->role == AccessibilityRole::comboBox && i) names << showMenuAction();
    const bool adjustable = n->adjust || n->range || n->role == AccessibilityRole::spinBox || n->role == AccessibilityRole::comboBox;
    if (adjustable) names << increaseAction() << decreaseAction();
    for (const auto& a : n->actions) names << a.name;
    return names;
}

void NodeAccessible::doAction(const QString& name)
{
    const AccessibilityNode* n = node();
    WindowHost* h = host_->host();
    if (!n || !h) return;
    Interactive* i = n->identity ? h->interactive(n->identity) : nullptr;
    if ((name == pressAction() || name == toggleAction() || name == showMenuAction()) && i) {
        i->activate(h);
    } else if (name == increaseAction() || name == decreaseAction()) {
        const bool up = name == increaseAction();
        if (n->adjust) n->adjust(up);
        else if (auto* c = dynamic_cast<ControlElement*>(i)) c->adjust(up ? 1 : -1);
    } else {
        for (const auto& a : n->actions) {
            if (a.name == name && a.action) {
                // Runs a copy, because the action may change the views, and collecting the tree
                // again would destroy the node that holds the original.
                auto run = a.action;
                run();
                break;
            }
        }
    }
    // Brings the layout up to date before returning, so a reader that asks for the value straight
    // after the action gets the new one.
    h->updateNow();
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Qt tries the names of an object's class and then of its bases, so a subclass of the host is
    // served too. The widget test comes before the cast, which makes no check itself.
    if (className == QLatin1String("views::WindowHost") && object && object->isWidgetType()) {
        return new HostAccessible(static_cast<WindowHost*>(object));
    }
    return nullptr;
}

}  // namespace

void installWindowAccessibility()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

void tellFocus(WindowHost* host, std::optional<std::size_t> focused, QString& told)
{
    // Until assistive technology reads the window there is nobody to tell.
    if (!readHosts().contains(host)) return;
    auto* iface = dynamic_cast<HostAccessible*>(QAccessible::queryAccessibleInterface(host));
    if (!iface) return;
    const auto path = focused ? iface->pathOf(*focused) : std::nullopt;
    QAccessibleInterface* node = path ? iface->nodeAt(*path) : nullptr;
    // What a screen reader says of the focused element; a change of it is a new focus for the
    // listener, as when a view that walks its own parts (the builder's preview) moves to the next.
    const QString now = node ? QString::number(*focused) + QLatin1Char('\n') + node->text(QAccessible::Name) + QLatin1Char('\n') +
                                   node->text(QAccessible::Value)
                             : QString();
    // Key, name and value together form the mark. If the focused view stays the same but its value
    // goes from A to B, the mark differs and a new focus event follows.
    if (now == told) return;
    told = now;
    // With nothing focused the mark has just been emptied, so coming back to the same element
    // later is told again.
    if (!node) return;
    QAccessibleEvent event(node, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void announce(WindowHost* host, const QString& text)
{
    auto* iface = dynamic_cast<HostAccessible*>(QAccessible::queryAccessibleInterface(host));
    if (!iface) return;
    // Stored before the event goes out, because a listener may answer the event by reading the
    // description at once.
    iface->announcement = text;
    QAccessibleEvent event(host, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

}  // namespace views
