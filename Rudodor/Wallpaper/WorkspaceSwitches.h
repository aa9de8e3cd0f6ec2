#pragma once
// What the window manager tells of the desktop as a whole: on X11 changes of the root window's
// "_NET_CURRENT_DESKTOP" (another workspace shows) and "_NET_ACTIVE_WINDOW" (another window, often
// of another application, comes forward); elsewhere nothing is ever reported.

#include <functional>

namespace WorkspaceSwitches {

// `switched` runs on the main thread after every switch, for the life of the application.
void watch(std::function<void()> switched);
// `activated` runs on the main thread after another window becomes the active one, for the life of
// the application.
void watchActivations(std::function<void()> activated);

}  // namespace WorkspaceSwitches
