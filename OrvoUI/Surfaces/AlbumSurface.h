#pragma once
// The backgrounds of the classic looks painted in the cover's colours (a veiled blurred cover for
// frost, a deep gradient with coloured glows for prism, near-black for nightglow, a pale tinted
// gradient for the rest), with the glass treatment laid over every surface.

#include "Artwork/ArtworkColor.h"
#include "Options/DeckOptionEnums.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>

#include <optional>
#include <vector>

struct AlbumSurface {
    ClassicLook look = ClassicLook::classic;
    std::vector<ArtworkColor> colors;
    std::optional<QImage> artwork;

    // Fills whatever frame it is given.
    views::View body() const;
    // The surface alone, without the glass, for a frame of this size.
    views::View surface(QSizeF size) const;
};

// Fine grain, a vignette, a top sheen and layered edge strokes following the container's shape.
struct GlassFinish {
    bool isDark = false;

    views::View body() const;
};

// Whether text over a look is set in light or dark ink (dark scheme: light text).
views::ColorScheme ink(ClassicLook look, const std::vector<ArtworkColor>& colors);

// The 96 × 96 grey grain laid over every surface, made once per process.
const QImage& grainTexture();

// The colour of secondary text on album surfaces.
inline const views::EnvironmentKey<views::Color> secondaryInk{views::Color::secondary()};
