#pragma once
// A light overlay for a record disc: a soft highlight near the top leading edge and three pairs of
// diagonal glints (broad, a narrow one at the label's edge, and one broken into rings along the
// grooves), added to the record with the plus-lighter blend mode. Sized to the record it covers.

#include <ShapeStyle.h>
#include <View.h>

#include <vector>

struct DodazGloss {
    double peak = 0.26;  // opacity of the strongest glint, 0…1
    double label = 0.34;  // the label's radius as a fraction of the record's radius

    views::View body() const;
};

// Five stops of one glint on an angular gradient: locations are fractions of a turn.
std::vector<views::Gradient::Stop> glossLobe(double center, double peak, double halfWidth);

// The stops of the radial mask that breaks the groove glints into rings (locations are fractions of
// the radius) for a record `width` points across.
std::vector<views::Gradient::Stop> grooveMask(double width, double label);
