#pragma once
// The dodaz disc itself, without label, etching or wear, in one of the record finishes; the fine
// grooves of a picture disc; and the album sleeve with a record peeking out of it.

#include "Artwork/ArtworkColor.h"
#include "Options/DeckOptionEnums.h"
#include "Player/PlayerState.h"
#include "Record/DodazTint.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <View.h>

#include <QImage>

#include <optional>
#include <vector>

struct LiveRecord {
    RecordFinish finish = RecordFinish::pressing;
    std::vector<ArtworkColor> colors;
    double clearInside = 0;  // record units; groove rings inside it are left out
    std::optional<DodazTint> tint;
    double label = 21;  // record units, for the tinted look

    // A disc as wide as the smaller side of the space offered, centred in it.
    views::View body() const;

    // The angular gradient's colours of the album-art finish: the cover colours, then darkened copies,
    // three at most.
    static std::vector<ArtworkColor> albumPalette(const std::vector<ArtworkColor>& colors);
};

struct PictureDiscGrooves {
    double inner = 0;  // radius of the first groove, record units
    double outer = 62;  // outer limit of the grooves

    views::View body() const;
    // The radii of the grooves drawn.
    std::vector<double> radii() const;
};

struct AlbumSleeve {
    PlayerState state;
    std::optional<QImage> artwork;
    PaletteColors palette;

    views::View body(const views::Environment& env) const;
};
