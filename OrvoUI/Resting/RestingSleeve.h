#pragma once
// The paper inner sleeve a resting scene lays on the record: a cream sleeve with a thumb cut and a
// soft shadow, turned a little and lying off-centre as if dropped there. Drawn for a 124-point
// record, centred in a 124-point square (it overhangs it a little); hosts scale it to their record.

#include <Canvas.h>
#include <Environment.h>
#include <View.h>

struct RestingSleeve {
    static constexpr double side = 124;
    // The sleeve's square, before it is turned and moved, in the 124-point square.
    static constexpr double sleeveSide = 88;
    static constexpr double turn = -11;  // degrees
    static constexpr QPointF shift{10, 9};

    views::View body(const views::Environment& env) const;

    // The sleeve's outline in the 124-point square, thumb cut included.
    static views::Path outline();
    static void draw(views::GraphicsContext& ctx, bool isGlass);
};
