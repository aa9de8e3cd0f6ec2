#include "Timing/DoubleClickDetector.h"

bool DoubleClickDetector::registerClick(Date at)
{
    // A click dated before the remembered one (the clock went back) also completes the pair.
    if (lastClick && at - *lastClick <= interval) {
        lastClick.reset();
        return true;
    }
    lastClick = at;
    return false;
}
