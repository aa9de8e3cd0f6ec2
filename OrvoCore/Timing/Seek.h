#pragma once
// Seek zones and steps of the progress bar. A widget cannot say where it was tapped, so the bar is cut
// into ten buttons that jump to the middle of their zone, plus two buttons that step 5 % of the song.

#include <array>

namespace Seek {

inline constexpr int zoneCount = 10;

// The zone centres 0.05, 0.15, …, 0.95, in order.
std::array<double, zoneCount> fractions();

// The zone a fraction of the song falls in, 0 … 9; a fraction that is not a number is zone 0.
int zone(double at);

// The centre of a zone; any index is accepted, so callers can step past the ends.
double fraction(int ofZone);

// A position moved 5 % of the song forward or back, kept within the song.
double stepped(double from, double of, bool forward);

}  // namespace Seek
