#pragma once
// Qt's raster engine hands the spans of any fill or transformed image taller than a few dozen
// pixels to the global thread pool, unless it paints on one of the pool's own threads. Drawings
// made of many small fills, or a frame of a few blits, cost more in those hand-overs than in
// the drawing itself, so they run on a reserved pool thread instead (one hand-over, the same
// pixels).

#include <functional>

namespace layers {

void onReservedPoolThread(const std::function<void()>& work);

}  // namespace layers
