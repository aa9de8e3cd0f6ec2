/*
 * Compares two cover lists in order, by each image's cache key, not pixels.
 */
#include "Resting/RestingEnvironment.h"

#include <algorithm>

bool RecentCovers::operator==(const RecentCovers& other) const
{
    return std::ranges::equal(images, other.images,
                              [](const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); });
}
