#pragma once
// The theme artwork: every part image the built-in themes ask for, drawn from each theme's row
// and its material, seeded by the asset name so each build draws the same pixels.

#include "Theme/Theme.h"

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace themeArt {

// Backdrops and layers are drawn at twice the design canvas.
constexpr double scale = 2;

// The part images one theme needs, by part name, each drawn.
std::vector<std::pair<QString, QImage>> partImages(const Theme& theme);

// The deck body alone (the "backdrop" part).
QImage backdrop(const Theme& theme);

}  // namespace themeArt
