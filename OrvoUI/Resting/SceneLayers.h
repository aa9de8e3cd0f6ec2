#pragma once
// Wraps an idle deck in its resting scene: a background behind it, the overlay of lighting and props
// over it, the colour grade and a warm shade that follows the user's brightness. A plain scene leaves
// the deck exactly as it was. The classic faces stage their scene with `classicResting`.

#include "Faces/FaceEnvironment.h"  // showsSong
#include "Player/PlayerState.h"
#include "Resting/RestingLayout.h"
#include "Resting/RestingScene.h"
#include "Theme/Theme.h"

#include <View.h>

#include <QImage>

#include <optional>

// The deck `content`, laid out by its caller, staged in `scene` (already chosen for the state). The
// added layers take no taps and are hidden from accessibility.
views::View sceneLayers(const views::View& content, const RestingScene& scene, const std::optional<Theme>& theme,
                        const std::optional<QImage>& artwork, const RestingLayout& layout);

// The user's resting scene staged around a classic face while nothing plays, with `propTap` laid
// over the prop that stands beside the deck (an empty view when the host has none).
views::View classicResting(const views::View& content, const PlayerState& state, const std::optional<QImage>& artwork,
                           const views::View& propTap = views::EmptyView());
