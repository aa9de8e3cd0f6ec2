#pragma once
// A window host's view tree as assistive technology reads it (AT-SPI on the desktop): one
// accessible object per element of the tree, with its role, name, value, hint, states and
// actions, and its children where it contains them.

#include <QAccessible>
#include <QString>

#include <cstddef>
#include <optional>

namespace views {

class WindowHost;

// Installs the accessibility factory for window hosts (once per process; hosts call it).
void installWindowAccessibility();

// Tells assistive technology about a change that shows nowhere else (as far as Qt carries it:
// the host's description changes and the change is announced as such).
void announce(WindowHost* host, const QString& text);
// Tells assistive technology of the element the host's focused view makes when it differs from
// what was told last (`told` keeps that).
void tellFocus(WindowHost* host, std::optional<std::size_t> focused, QString& told);

}  // namespace views
