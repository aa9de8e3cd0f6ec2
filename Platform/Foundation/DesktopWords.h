#pragma once
// Texts first written for another desktop name things this one does not have: its menu bar icon, its
// command key, its System Settings, the Mac itself. One table turns those words into this desktop's,
// and every user-visible text that may hold them passes through it where the text is made.

#include <QString>

namespace DesktopWords {

// The text in this desktop's words: "menu bar icon" → "tray icon", "System Settings" → "Settings",
// "your Mac" and "this Mac" → "your computer" and "this computer", and the signs of its modifier keys to this desktop's shortcut text:
// "⌘" → "Ctrl", "⌘Q" → "Ctrl+Q", "⇧⌘Z" → "Ctrl+Shift+Z", "⌥" → "Alt", "⌃" → "Meta". Anything else
// stays as it is.
QString adapted(const QString& text);

}  // namespace DesktopWords
