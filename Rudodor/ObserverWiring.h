#pragma once
// The program's parts plugged into the shell: the player observer with its setup-count sender, the
// screen-saver scene mirror, the Automation records, the widget centre, the full-screen turntable
// with its cover feed and the live wallpaper. Made once in `main`; everything that needs the shared
// folder is made when the launch tasks have opened it.

#include "ShellProgram.h"

#include <memory>

class PlayerObserver;

namespace ObserverWiring {

ShellProgram::Parts parts();

// The player observer as the program makes it over a shared folder: the live players, buses and
// timers, the program's setup counts and its explanations of refused players. Not yet started.
std::shared_ptr<PlayerObserver> playerObserver(const SharedStore& store);

}  // namespace ObserverWiring
