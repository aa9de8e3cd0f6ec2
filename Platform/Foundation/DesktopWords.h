#pragma once
// Texts first written for another desktop name things this one does not have: its menu bar icon, its
// command key, its System Settings, the Mac itself. The program's own texts are written in this
// desktop's words where they are made; this table is the net behind them, through which alerts, menus
// and control titles pass on their way to the screen.

#include <QString>

namespace DesktopWords {

// The text in this desktop's words: "menu bar icon" → "tray icon", "System Settings" → "Settings",
// "your Mac" and "this Mac" → "your computer" and "this computer", and the signs of its modifier keys to this desktop's shortcut text:
// "⌘" → "Ctrl", "⌘Q" → "Ctrl+Q", "⇧⌘Z" → "Ctrl+Shift+Z", "⌥" → "Alt", "⌃" → "Meta". Anything else
// stays as it is.
QString adapted(const QString& text);

}  // namespace DesktopWords
