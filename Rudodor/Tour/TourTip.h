#pragma once
// The tour's tip cards and the modifier that gives a view a place for one. A view offers a tip
// with `tourTip(view, step, text, edge, anchor)`: the place registers itself with the guide while it
// is on screen, and shows the card in a popover, its arrow on `edge`, while the guide's step is the
// one it offers. The card stays until the tour moves on or ends: a click elsewhere does not close it.

#include "NewFeaturesTourGuide.h"

#include <Presentation/Presentation.h>
#include <View.h>

#include <QRectF>

#include <optional>

// Where the tip's popover attaches, in the view's own space: its bounds, or a rectangle the caller
// computes (the part being dragged, say).
struct TourTipAnchor {
    std::optional<QRectF> rect;
    static TourTipAnchor bounds() { return {}; }
    static TourTipAnchor rectangle(QRectF r) { return {r}; }
};

// The card: the step's symbol, title and text with a close button, a divider, then `actions`.
struct TourTip {
    NewFeaturesTourGuide::Step step;
    QString text;
    views::View actions;
    NewFeaturesTourGuide* guide = nullptr;  // the shared guide when none

    static constexpr double width = 300;
    views::View body(const views::Environment& env) const;
};

// The card with the row of "Next", "Skip Tour" and the step's counter.
struct BuilderTip {
    NewFeaturesTourGuide::Step step;
    QString text;
    NewFeaturesTourGuide* guide = nullptr;

    views::View body(const views::Environment& env) const;
};

// "1 of 5" for the first step.
QString tourCounter(NewFeaturesTourGuide::Step step);

// `view` with a place for the tip of `step` (none: no tip here now). `text` replaces the step's
// own words where they do not fit the place.
views::View tourTip(const views::View& view, std::optional<NewFeaturesTourGuide::Step> step, std::optional<QString> text = std::nullopt,
                    views::PopoverEdge edge = views::PopoverEdge::top, TourTipAnchor anchor = TourTipAnchor::bounds(),
                    NewFeaturesTourGuide* guide = nullptr);
