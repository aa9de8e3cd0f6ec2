#pragma once
// The window manager showing another workspace: on X11 a change of the root window's
// "_NET_CURRENT_DESKTOP"; elsewhere nothing is ever reported.

#include <functional>

namespace WorkspaceSwitches {

// `switched` runs on the main thread after every switch, for the life of the application.
void watch(std::function<void()> switched);

}  // namespace WorkspaceSwitches
