#pragma once
// A theme's backdrop prepared for the large face: rows scaled one by one so the band behind the
// deck has the brightness found around design row 128, and whether the picture's bottom corners
// are rounded. Worked out once per theme and kept for the life of the process.

#include "Theme/Theme.h"

#include <QImage>

#include <optional>

struct EvenedBackdrop {
    // Evened from the reference row down (or, for a turntable whose lower part is deeply shaded,
    // the backdrop as it is).
    QImage base;
    // Evened between the window row and the reference row; the rows below untouched.
    QImage evenedAbove;
    // Both images then have their bottom corners cut round.
    bool roundsCorners = false;
};

// From the cache, else from the theme's "backdrop" image. None when there is no backdrop or it is
// too small to measure; failures are not remembered.
std::optional<EvenedBackdrop> evenedBackdrop(const Theme& theme);
std::optional<EvenedBackdrop> evenedBackdrop(const Theme& theme, ThemeImageCache& images);

// The work itself, uncached: `textX` is the turntable's text x, none for a cassette deck.
std::optional<EvenedBackdrop> evenBackdrop(const QImage& backdrop, std::optional<double> textX);
