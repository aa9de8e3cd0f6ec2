#pragma once
// The turntable's named actions for screen readers: move it by a step either way and make it larger
// or smaller, the same steps the arrow and resize keys take.

#include <View.h>

#include <functional>

struct TurntableAccessibilityActionsModifier {
    bool isTurntable = false;
    std::function<void(double dx, double dy)> onNudge;
    std::function<void(double delta)> onResize;

    // The content with the six actions when it is the turntable's; otherwise unchanged.
    views::View body(const views::View& content) const;

    static constexpr double moveStep = 0.01;
    static constexpr double sizeStep = 0.05;
};
