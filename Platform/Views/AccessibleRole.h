#pragma once
// The role a screen reader is told for an accessibility element: the one a control sets, else a
// button, a group of the elements it contains, or a text.

#include "Accessibility.h"

#include <QAccessible>

namespace views {

QAccessible::Role accessibleRole(const AccessibilityNode& node);

}  // namespace views
