#pragma once
// Which of the desktop's workspaces a window shows on. The program's own screen saver has to show
// over whatever workspace is in front, so its window asks the window manager for every one of them
// (EWMH "_NET_WM_DESKTOP" set to all: on the window before it is mapped, and asked of the window
// manager once it is). Nothing happens off X11.

#include <QtGlobal>

#include <optional>

namespace WorkspacePresence {

// Asks for the X11 window to be shown on every workspace; before it is first shown and after.
void showOnEveryWorkspace(quint32 window);
// The window's "_NET_WM_DESKTOP" as the X server holds it; nothing when it is not set or off X11.
std::optional<quint32> desktop(quint32 window);

}  // namespace WorkspacePresence
