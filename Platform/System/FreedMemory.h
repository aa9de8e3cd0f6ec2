#pragma once
// Memory the program has freed, given back to the system. The C library keeps what is freed in its
// arenas (one per thread that ever allocated) for the next allocation and returns little of it by
// itself, so after a large window has gone with its page, its images and its drawing surfaces, the
// program would go on holding them.

#include <array>

namespace FreedMemory {

// Gives back what is free now, in every arena.
void giveBack();

// Gives back once, `delayMs` after the last call on the main thread's event loop, so that the
// deletions an event-loop turn defers (a closed window's widgets) and the caches released with them
// come first. Without an application object it gives back at once.
void giveBackSoon(int delayMs = 1000);

// What a closed window held is freed over the next moments, some of it by the browser engine's and
// the window system's own threads: the seconds after the close at which to give back.
inline constexpr std::array<double, 2> afterClosing{5, 20};

}  // namespace FreedMemory
