#include "Commands/Pacer.h"

#include <algorithm>

TimeInterval Pacer::reserve(Date at)
{
    // Without this, a clock set back by an hour would hold every action back for that hour.
    if (at < lastAsked) next = next + (at - lastAsked);
    lastAsked = at;
    const Date t = std::max(next, at);
    next = t + interval;
    return t - at;
}
