#pragma once
// The one drawing space of every deck: 356 × 170 points, origin top left, y downward. Decks place
// everything in it and are scaled once, as a whole, into the frame a face offers.

#include "View.h"

#include <QPointF>
#include <QSizeF>

namespace DesignCanvas {
constexpr QSizeF size() { return {356, 170}; }
// Centre of the platter, slipmat, record, label and every ring drawn about the record.
constexpr QPointF recordCenter() { return {84, 85}; }
// Centre of the speed light and anchor of its "33"/"45" label.
constexpr QPointF speedLight() { return {166, 144}; }
}  // namespace DesignCanvas

// The stacked layers of a deck, from the lowest: the turning disc, the fixed top, the moving arm.
// A host that draws a deck in layers draws the same view once per layer.
enum class DeckLayer { all, disc, top, arm };

// The layer a deck view draws; every deck draws all of them unless a host asks for one.
inline const views::EnvironmentKey<DeckLayer> deckLayer{DeckLayer::all};

// Lays canvas-sized content out at exactly 356 × 170 points and scales it uniformly so it covers
// the offered frame (aspect fill), centred. The scale is a render transform and nothing is clipped:
// along the longer side the canvas spills past the frame equally on both ends.
class CanvasScaler {
public:
    explicit CanvasScaler(views::View content) : content_(std::move(content)) {}
    template <class F>
        requires std::is_invocable_r_v<views::View, F>
    explicit CanvasScaler(F&& build) : content_(build())
    {
    }

    // The scale for an offered size: the larger of the two ratios.
    static double scale(QSizeF offered);

    views::View body() const;

private:
    views::View content_;
};
