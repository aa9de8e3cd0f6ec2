#pragma once
// Giving back to the system what the C library's allocator still holds once memory is freed. The
// allocator keeps freed blocks in its heaps (one per thread that ever allocated) for reuse, so the
// process's resident size does not fall when a window and its caches go until the heaps are trimmed.

namespace FreedMemory {

// Trims every heap now: what is wholly free goes back to the system.
void giveBack();
// Trims once, `delayMs` after the last call on the main thread's event loop, so that the deletions
// an event-loop turn defers (a closed window's widgets) and the caches released with them come first.
// Without an application object it trims at once.
void giveBackSoon(int delayMs = 1000);

}  // namespace FreedMemory
