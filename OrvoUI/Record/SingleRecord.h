#pragma once
// A seven-inch single in a 124-point square: the caller's record surface (drawn as for a full-size
// record) shrunk to 7/12 and cut to a disc with the wide hole of a 45, the label with the cover, the
// run-out etching, and a plastic centre adapter in the hole.

#include "Player/PlayerState.h"

#include <Path.h>
#include <ShapeStyle.h>
#include <View.h>

#include <QImage>

#include <optional>

struct SingleRecord {
    PlayerState state;
    std::optional<QImage> artwork;
    bool isGlass = false;
    bool isPicture = false;
    views::View dodaz;  // the record surface for a 124-point full-size record

    static constexpr double side = 124;
    static constexpr double scale = 7.0 / 12.0;
    static constexpr double diameter = 124 * 7.0 / 12.0;  // 72.33…
    static constexpr double holeDiameter = 15.5;
    static constexpr double labelRadius = 18;

    views::View body() const;

    // The label's diameter: 36, or most of the disc on a picture disc.
    static double labelDiameter(bool isPicture) { return isPicture ? 119 * scale : 36; }
    // The disc with its centre hole, filled with the even-odd rule.
    static views::Path mask();

    struct AdapterColors {
        views::ShapeStyle fill;
        views::Color edge;
    };
    static AdapterColors adapterColors(bool isGlass);
    static views::View adapter(bool isGlass);
};
