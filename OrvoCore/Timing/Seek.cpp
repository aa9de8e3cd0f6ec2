/*
 * Converts between fractions of the song and bar zones, and steps a position: zone(fraction(i))
 * gives i back for 0 to 9.
 */
#include "Timing/Seek.h"

#include <algorithm>
#include <cmath>

namespace Seek {

std::array<double, zoneCount> fractions()
{
    std::array<double, zoneCount> out{};
    for (int i = 0; i < zoneCount; ++i) out[size_t(i)] = fraction(i);
    return out;
}

int zone(double at)
{
    if (std::isnan(at)) return 0;
    // Clamping before the cast puts 1.0 in zone 9 rather than 10 and keeps infinities convertible
    // to int.
    const double scaled = std::clamp(at * zoneCount, 0.0, double(zoneCount - 1));
    return int(std::trunc(scaled));
}

double fraction(int ofZone) { return (double(ofZone) + 0.5) / zoneCount; }

double stepped(double from, double of, bool forward)
{
    double p = from;
    if (p > of) p = of;
    else if (!(p >= 0)) p = of > 0 ? 0 : of;  // a position that is not a number starts at the beginning
    // In a 200-second song a step is 10, so 195 forward stops at 200.
    const double step = of * 0.05;
    const double moved = forward ? p + step : p - step;
    if (moved < 0) return 0;
    if (moved > of) return of;
    return moved;
}

}  // namespace Seek
