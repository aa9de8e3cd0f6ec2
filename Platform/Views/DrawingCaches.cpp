#include "DrawingCaches.h"

#include "Element.h"
#include "PathFill.h"

namespace views {

void clearDrawingCaches()
{
    detail::clearKeptBlurs();
    detail::clearFillImages();
}

}  // namespace views
