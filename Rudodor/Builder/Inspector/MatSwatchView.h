#pragma once
// Small pictures of the inspector's swatches drawn from code alone: each mat material in its own
// fixed colours (the mat colour the user picks never shows here), and the desk surfaces that have a
// drawing of their own when their picture is missing. Each fills the frame it is given.

#include "Display/LiveWallpaperCustom.h"

#include <View.h>

#include <optional>

struct MatSwatchView {
    LiveWallpaper::Custom::Pad pad;
    views::View body() const;
};

namespace Inspector {
// The drawing of one of the later desks; none for the first eleven, whose look is only their picture.
std::optional<views::View> deskDrawing(LiveWallpaper::Custom::Desk desk);
// "From a through b by s": a, a + s, … up to b, b itself when a step lands on it.
std::vector<double> strideThrough(double from, double through, double by);
// "From a to b by s": the same, stopping before b.
std::vector<double> strideTo(double from, double to, double by);
}  // namespace Inspector
