/*
 * Maps accessibility elements to Qt's roles and works out where an element stands in its tree. An
 * element is named by its path of child indices from the top, which parentPath and childPath
 * shorten or extend by one step. Interfaces cached under such paths live until the cache is
 * destroyed.
 */
#include "AccessibleRole.h"

#include "Input/Interactive.h"

namespace views {

// A role of none leaves the switch and gets the same guess as an unset one. isButton is tested
// before the children, so a button that contains elements stays a button.
QAccessible::Role accessibleRole(const AccessibilityNode& n)
{
    if (n.role) {
        switch (*n.role) {
        case AccessibilityRole::none: break;
        case AccessibilityRole::button: return QAccessible::Button;
        case AccessibilityRole::checkBox: return QAccessible::CheckBox;
        case AccessibilityRole::toggleSwitch: return QAccessible::CheckBox;
        case AccessibilityRole::radioButton: return QAccessible::RadioButton;
        case AccessibilityRole::slider: return QAccessible::Slider;
        case AccessibilityRole::spinBox: return QAccessible::SpinBox;
        case AccessibilityRole::comboBox: return QAccessible::ComboBox;
        case AccessibilityRole::pageTab: return QAccessible::PageTab;
        case AccessibilityRole::textField: return QAccessible::EditableText;
        case AccessibilityRole::progress: return QAccessible::ProgressBar;
        case AccessibilityRole::link: return QAccessible::Link;
        case AccessibilityRole::staticText: return QAccessible::StaticText;
        case AccessibilityRole::image: return QAccessible::Graphic;
        case AccessibilityRole::group: return QAccessible::Grouping;
        case AccessibilityRole::list: return QAccessible::List;
        case AccessibilityRole::listItem: return QAccessible::ListItem;
        case AccessibilityRole::scrollArea: return QAccessible::Pane;
        case AccessibilityRole::header: return QAccessible::Heading;
        case AccessibilityRole::window: return QAccessible::Window;
        case AccessibilityRole::dialog: return QAccessible::Dialog;
        case AccessibilityRole::menuButton: return QAccessible::ButtonMenu;
        case AccessibilityRole::colorWell: return QAccessible::ColorChooser;
        }
    }
    if (n.isButton) return QAccessible::Button;
    if (!n.children.empty()) return QAccessible::Grouping;
    return QAccessible::StaticText;
}

// Compares addresses, so the parent has to hand out the same interface object on each call.
int indexAmongChildren(const QAccessibleInterface& parent, const QAccessibleInterface* child)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        if (parent.child(i) == child) return i;
    }
    return -1;
}

std::vector<int> parentPath(const std::vector<int>& path)
{
    // An empty path has no last index to drop, so it is returned as it is; {2, 0, 1} gives {2, 0}.
    return path.empty() ? path : std::vector<int>(path.begin(), path.end() - 1);
}

std::vector<int> childPath(std::vector<int> path, int index)
{
    path.push_back(index);
    return path;
}

AccessibleInterfaces::~AccessibleInterfaces()
{
    // Qt owns registered interfaces, so each is released through its id.
    for (auto& [path, id] : ids_) QAccessible::deleteAccessibleInterface(id);
}

}  // namespace views
