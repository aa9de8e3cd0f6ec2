/*
 * Builds the light on a record from gradient stops alone. glossLobe makes one glint as a bump of
 * opacity, and the body joins two of them, half a turn apart, into each angular gradient. The
 * glints at the label and on the grooves are then cut by radial masks, the groove one from
 * grooveMask, whose rings depend on the width measured at layout.
 */
#include "Record/DodazGloss.h"

#include "Record/RecordCanvas.h"

#include <Shape.h>

#include <algorithm>
#include <cmath>

using namespace views;

// Both ends are fully transparent, so lobes can be joined in one gradient with nothing showing
// between them. A centre of 0.125 with half width 0.11 gives stops at 0.015, 0.07, 0.125, 0.18 and
// 0.235.
std::vector<Gradient::Stop> glossLobe(double center, double peak, double halfWidth)
{
    const Color white = Color::white();
    return {{white.opacity(0), center - halfWidth},
            {white.opacity(0.45 * peak), center - halfWidth / 2},
            {white.opacity(peak), center},
            {white.opacity(0.45 * peak), center + halfWidth / 2},
            {white.opacity(0), center + halfWidth}};
}

std::vector<Gradient::Stop> grooveMask(double width, double label)
{
    const Color black = Color::black();
    std::vector<Gradient::Stop> stops{{black.opacity(0), label + 0.01},
                                      {black.opacity(0.4), label + 0.02},
                                      {black.opacity(0.4), label + 0.065},
                                      {black.opacity(0), label + 0.07}};
    // A zero width would make a point infinitely many bands wide; such a record shows no bands.
    if (!(width > 0) || !std::isfinite(width)) return stops;
    // One point as a fraction of the radius: a record 200 points wide has a radius of 100, so px
    // is 0.01. Bands sized in px keep about the same thickness on screen at any record size.
    const double px = 2 / width;
    double pos = label + 0.07;
    for (int i = 0; pos < 0.965; ++i) {
        const double band = (RecordCanvas::hash(i, 3.3) * 0.6 + 0.7) * px;
        const double centre = pos + band / 2;
        // A band whose centre comes within 1.4 points of a track gap is replaced by one wider,
        // even band around that gap.
        const double* gap = std::find_if(std::begin(RecordCanvas::trackGaps), std::end(RecordCanvas::trackGaps),
                                         [&](double g) { return std::abs(g - centre) < 1.4 * px; });
        if (gap != std::end(RecordCanvas::trackGaps)) {
            // The max keeps this stop from falling behind the position already reached, since
            // gradient stops must ascend.
            stops.push_back({black.opacity(0.55), std::max(pos, *gap - 0.9 * px)});
            stops.push_back({black.opacity(0.55), *gap + 0.9 * px});
            stops.push_back({black.opacity(0), *gap + 1.2 * px});
            // Resuming 1.2 points past the gap puts the next band's centre out of its reach, so
            // one gap is not drawn twice.
            pos = *gap + 1.2 * px;
        } else {
            // A normal band peaks at its centre and is clear at its end, where the next one
            // starts, which is what separates the rings.
            stops.push_back({black.opacity(0.35 + 0.65 * RecordCanvas::hash(i, 9.1)), centre});
            stops.push_back({black.opacity(0), pos + band});
            pos += band;
        }
    }
    return stops;
}

View DodazGloss::body() const
{
    const double peak = this->peak, label = this->label;
    return GeometryReader([peak, label](const GeometryProxy& geometry) {
               const double W = geometry.size.width();
               // The first lobe must lie wholly before the second, because the stops are appended
               // without sorting.
               auto glints = [](std::vector<Gradient::Stop> a, const std::vector<Gradient::Stop>& b) {
                   a.insert(a.end(), b.begin(), b.end());
                   return AngularGradient::fullTurn(Gradient::ofStops(std::move(a)), UnitPoint::center(), Angle::zero());
               };
               // The gradient ends at half the width, so a stop location of 1 is the record's edge
               // and the label fraction can be used directly.
               auto radialMask = [W](std::vector<Gradient::Stop> stops) {
                   return View(RadialGradient{Gradient::ofStops(std::move(stops)), UnitPoint::center(), 0, 0.5 * W});
               };
               const View broad = Circle().fill(glints(glossLobe(0.125, 0.22 * peak, 0.11), glossLobe(0.625, 0.35 * peak, 0.11)));
               // The mask leaves a quarter of this glint over the label and lets it reach full
               // strength 0.06 of the radius outside.
               const View labelEdge =
                   Circle()
                       .fill(glints(glossLobe(0.125, 0.5 * peak, 0.022), glossLobe(0.625, peak, 0.022)))
                       .mask(radialMask({{Color::black().opacity(0.25), label}, {Color::black(), label + 0.06}}));
               const View grooves = Circle()
                                        .fill(glints(glossLobe(0.125, 0.5 * peak, 0.06), glossLobe(0.625, 0.9 * peak, 0.06)))
                                        .mask(radialMask(grooveMask(W, label)));
               return ZStack({
                   Circle().fill(RadialGradient{Gradient{{Color::white().opacity(0.08), 0}, {Color::clear(), 1}},
                                                UnitPoint{0.22, 0.18}, 0, 0.4 * W}),
                   ZStack({broad, labelEdge, grooves}).blendMode(BlendMode::plusLighter),
               });
           })
        .allowsHitTesting(false);
}
