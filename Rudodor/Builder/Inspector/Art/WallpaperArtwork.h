#pragma once
// The builder's pictures: desk surfaces, mats, paper patterns, record styles and the preset cards,
// drawn from code with a fixed seed so every build draws the same pixels.

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace wallpaperArtwork {

// Swatches are drawn at 64 points, cards at 200 × 125, both at twice the scale.
constexpr int swatchPixels = 128;
constexpr int cardWidth = 400;
constexpr int cardHeight = 250;

// Every picture by its image name ("wallpaper-desk-walnut", …).
std::vector<std::pair<QString, QImage>> pictures();

}  // namespace wallpaperArtwork
