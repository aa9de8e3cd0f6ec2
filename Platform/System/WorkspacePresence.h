#pragma once
// Which of the desktop's workspaces a window shows on, and whether window switching reaches it. The
// program's own screen saver has to show over whatever workspace is in front, so its window asks the
// window manager for every one of them (EWMH "_NET_WM_DESKTOP" set to all: on the window before it is
// mapped, and asked of the window manager once it is), and to be skipped by the taskbar and pager, which
// is what keeps it out of window switching. Nothing happens off X11.

#include <QtGlobal>

#include <optional>
#include <vector>

namespace WorkspacePresence {

// Asks for the X11 window to be shown on every workspace; before it is first shown and after.
void showOnEveryWorkspace(quint32 window);
// The window's "_NET_WM_DESKTOP" as the X server holds it; nothing when it is not set or off X11.
std::optional<quint32> desktop(quint32 window);
// Keeps the X11 window out of the taskbar, the pager and so out of window cycling ("_NET_WM_STATE" skip
// states): on the window before it is mapped, and asked of the window manager once it is.
void leaveOutOfWindowCycling(quint32 window);
// The window's "_NET_WM_STATE" atoms as the X server holds them, and an atom's number; none off X11.
std::vector<quint32> states(quint32 window);
quint32 atom(const char* name);

}  // namespace WorkspacePresence
