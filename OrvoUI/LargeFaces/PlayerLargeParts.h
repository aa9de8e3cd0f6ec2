#pragma once
// Small rules the three player layouts share beyond their public ones: lengths held at 0, the song
// font, and the track text shown when no song stack is.

#include "Faces/FaceEnvironment.h"
#include "LargeFaces/PlayerLargeLayouts.h"

#include <ShapeStyle.h>
#include <Text/Font.h>

#include <vector>

namespace playerLarge {

// A computed length; a frame too small for the margins leaves 0, never a negative size.
double length(double value);
// The song font the options choose, else the system font, at a size and weight.
views::Font songFont(const views::Environment& env, double size, views::FontWeight weight);
// The song texts are set by the layout only while the main program runs and a track is loaded;
// otherwise the track text tells what is the matter, or recalls the last song.
bool showsSongStack(const views::Environment& env, const PlayerState& state);
views::View fallbackText(const PlayerState& state);

}  // namespace playerLarge

namespace playerLarge {

// Nine stops of black from `from` to `to` opacity over the locations `start` to `end`, eased in and
// out (smoothstep), so the darkening has no visible edge where it begins or ends.
std::vector<views::Gradient::Stop> easedStops(double start, double end, double from, double to);

}  // namespace playerLarge
