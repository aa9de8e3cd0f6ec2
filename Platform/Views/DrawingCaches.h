#pragma once
// The view layer keeps results that come back on every render of a still view (blurs and
// shadows of the same pixels, conic gradient pixels, complex plain fills) and reuses pixel memory
// for its offscreen layers. Each is bounded; this forgets the kept results (not the memory), so a
// test or a benchmark can see a render as the first one of a new look does.

namespace views {

void clearDrawingCaches();
// The kept results and the pixel memory kept for offscreen layers both, for when the windows that
// drew with them have gone: what is drawn next pays once for its first render.
void releaseDrawingMemory();

}  // namespace views
