#pragma once
// How standard controls look and behave, set for a subtree (View::buttonStyle and friends) and
// read by the controls below.

#include <QKeySequence>

namespace views {

enum class ButtonStyleKind { automatic, plain, bordered, borderedProminent, borderless, link };
// A cancel button answers Escape; a destructive one shows its title in the warning colour.
enum class ButtonRole { none, cancel, destructive };
enum class ControlSize { mini, small, regular, large };
enum class ToggleStyleKind { automatic, switchStyle, checkbox };
enum class PickerStyleKind { automatic, segmented, menu, radioGroup, inline_ };

// A key that presses a button from anywhere in its window. Control is written where the
// descriptions say Command; defaultAction is Return and cancelAction Escape.
struct KeyboardShortcut {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    static KeyboardShortcut defaultAction() { return {Qt::Key_Return, Qt::NoModifier}; }
    static KeyboardShortcut cancelAction() { return {Qt::Key_Escape, Qt::NoModifier}; }
    static KeyboardShortcut command(int key, Qt::KeyboardModifiers extra = Qt::NoModifier) { return {key, Qt::ControlModifier | extra}; }
    bool operator==(const KeyboardShortcut&) const = default;
    // The shortcut as the desktop writes it ("Ctrl+Z").
    QString text() const;
};

}  // namespace views
