/*
 * Empties the kept blurs and fill images and, for a full release, the scratch pool too.
 */
#include "DrawingCaches.h"

#include "Element.h"
#include "PathFill.h"

#include <ImageBuffers.h>

namespace views {

void clearDrawingCaches()
{
    detail::clearKeptBlurs();
    detail::clearFillImages();
}

void releaseDrawingMemory()
{
    clearDrawingCaches();
    imaging::clearScratchPool();
}

}  // namespace views
