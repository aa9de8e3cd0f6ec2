#pragma once
// A whole record pressed in a tint: the tinted disc, its sheen, coloured splatter, the label band,
// track gaps and fine grooves, drawn in one canvas pass on the 124-unit record canvas.

#include "Record/DodazTint.h"

#include <Canvas.h>

#include <vector>

struct LookDodaz {
    DodazTint tint;
    double clearInside = 0;  // grooves stay outside this radius
    double label = 21;       // radius of the centre label

    // Fills its frame (stretched if the frame is not square).
    views::View body() const;
};

// One path of streaks and droplets per colour, between two radii about the origin.
std::vector<views::Path> splatterPaths(double inner, double outer, int colours);
