#pragma once
// The scene builder as the Theme Gallery presents it: for the deck in use, with the gallery's
// scene and platter, drawn as the gallery draws its idle cells.

#include "GalleryModel.h"

#include <View.h>

#include <functional>
#include <optional>

namespace GallerySceneBuilder {

// `use` takes the scene (none: unchanged) and platter surface; `close` runs as the sheet goes;
// `reloadAllTimelines` after the builder or its slipmat editor wrote what the widgets draw.
views::View sheet(GalleryModel& model, std::function<void(std::optional<RestingScene>, PlatterSurface)> use, std::function<void()> close,
                  std::function<void()> reloadAllTimelines);

}  // namespace GallerySceneBuilder
