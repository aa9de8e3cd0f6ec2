#pragma once
// What the extension asks of the system beyond the view layer: the shared folder, whether the main
// program runs, and a pause and a steady clock for the skip wait. One set per process, replaced by tests (a temporary
// folder, a fake clock) and used by the provider, the intents and the controls alike.

#include "Store/SharedStore.h"

#include <Date.h>

#include <functional>
#include <optional>

struct ExtensionServices {
    // The app-group container, resolved afresh on each call; nothing when there is none.
    std::function<std::optional<SharedStore>()> store;
    // Whether the main program runs, asked anew on each call.
    std::function<bool()> isHostRunning;
    // Blocks the calling (non-GUI) thread for the interval.
    std::function<void(TimeInterval)> sleep;
    // Seconds on a clock that only moves forward, whatever is done to the wall clock; for timing waits.
    std::function<TimeInterval()> uptime;

    // The program's own container, the session bus, the thread's sleep and the steady clock.
    static ExtensionServices live();

    // The process's set (live() until one is set); safe from any thread.
    static ExtensionServices shared();
    // Nothing restores live().
    static void setShared(std::optional<ExtensionServices> services);
};
