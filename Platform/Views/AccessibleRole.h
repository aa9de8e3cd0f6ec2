#pragma once
// What the hosts that show a view tell assistive technology share: the role of an element, and the
// interfaces of a tree of elements found again by their paths of child indices.

#include "Accessibility.h"

#include <QAccessible>

#include <map>
#include <vector>

namespace views {

// The role a screen reader is told for an accessibility element: the one a control sets, else a
// button, a group of the elements it contains, or a text.
QAccessible::Role accessibleRole(const AccessibilityNode& node);

// Where `child` stands among the children of `parent`, or -1.
int indexAmongChildren(const QAccessibleInterface& parent, const QAccessibleInterface* child);

// The path of an element's parent (empty for a top element) and of its child at `index`.
std::vector<int> parentPath(const std::vector<int>& path);
std::vector<int> childPath(std::vector<int> path, int index);

// One interface per path, made when first asked for and kept, since Qt hands out their ids; they
// go when the cache does.
class AccessibleInterfaces {
public:
    AccessibleInterfaces() = default;
    AccessibleInterfaces(const AccessibleInterfaces&) = delete;
    AccessibleInterfaces& operator=(const AccessibleInterfaces&) = delete;
    ~AccessibleInterfaces();

    template <typename Make>
    QAccessibleInterface* at(const std::vector<int>& path, Make make)
    {
        if (auto it = ids_.find(path); it != ids_.end()) return QAccessible::accessibleInterface(it->second);
        QAccessibleInterface* made = make();
        ids_[path] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

private:
    std::map<std::vector<int>, QAccessible::Id> ids_;
};

}  // namespace views
