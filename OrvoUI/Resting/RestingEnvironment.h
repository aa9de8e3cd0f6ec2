#pragma once
// The companions of the resting scene that hosts hand down the view tree: the cover's glow and the
// recently played covers. The scene itself, the last-played options and the last song played travel
// with the platter's values (SurfaceEnvironment.h).

#include "Artwork/LastPlayed.h"
#include "Deck/DeckEnvironment.h"  // isSmallWidget, set by the small face
#include "Surfaces/AlbumGlow.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Environment.h>

#include <QImage>

#include <optional>
#include <vector>

// Recently played covers, newest first. Equal when they hold the same images (a cheap test by
// image key, so an unchanged list never redraws).
struct RecentCovers {
    std::vector<QImage> images;
    bool operator==(const RecentCovers& other) const;
};

inline const views::EnvironmentKey<std::optional<AlbumGlow>> albumGlow{std::optional<AlbumGlow>{}};
inline const views::EnvironmentKey<RecentCovers> recentCovers{RecentCovers{}};
