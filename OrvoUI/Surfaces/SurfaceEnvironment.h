#pragma once
// What lies under and around the record, as hosts pass it down the view tree: the platter material,
// the resting deck's palette, the photo slipmat, the last-played options and song, the resting scene,
// and whether the drawing is for the small widget.

#include "Artwork/LastPlayed.h"
#include "Resting/LastPlayedOptions.h"
#include "Resting/RestingScene.h"
#include "Surfaces/PlatterSurface.h"

#include <Color.h>
#include <Environment.h>

#include <QImage>

#include <optional>

// The colours of a deck's palette that records, sleeves and mats are drawn with. Hosts fill it from
// their theme's palette.
struct PaletteColors {
    views::Color text;
    views::Color secondaryText;
    views::Color accent;
    views::Color button;
    views::Color buttonEdge;

    // The palette drawn when no deck palette is set, for a light or a dark deck.
    static PaletteColors neutral(bool isLight);

    bool operator==(const PaletteColors&) const = default;
};

// The photo slipmat; equal only when it is the same image (a cheap test for an unchanged mat).
struct SlipmatImage {
    QImage image;
    bool operator==(const SlipmatImage& other) const { return image.cacheKey() == other.image.cacheKey(); }
};

inline const views::EnvironmentKey<PlatterSurface> platterSurface{PlatterSurface::machinedAluminium};
inline const views::EnvironmentKey<std::optional<PaletteColors>> restingPalette{std::optional<PaletteColors>{}};
inline const views::EnvironmentKey<std::optional<SlipmatImage>> slipmat{std::optional<SlipmatImage>{}};
inline const views::EnvironmentKey<LastPlayedOptions> lastPlayedOptions{LastPlayedOptions{}};
inline const views::EnvironmentKey<RestingScene> restingScene{RestingScene::plain()};
// The drawing is for the small widget: decks, records and arms take their compact forms.
inline const views::EnvironmentKey<bool> isSmallWidget{false};
// The song the resting deck remembers; none when nothing has played yet.
inline const views::EnvironmentKey<std::optional<LastPlayed>> lastPlayedSong{std::optional<LastPlayed>{}};
