#include "Commands/Pacer.h"

#include <algorithm>

TimeInterval Pacer::reserve(Date at)
{
    const Date t = std::max(next, at);
    next = t + interval;
    return t - at;
}
