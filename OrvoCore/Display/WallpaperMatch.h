#pragma once
// Ranks the deck themes by how well they suit a desktop picture: a few representative colours of a
// picture, a score between a theme's desk palette and the picture's, and the "matches the desk" tag
// for the best of them.

#include "Artwork/ArtworkColor.h"
#include "OKLab.h"

#include <QImage>
#include <QString>

#include <vector>

namespace WallpaperMatch {

// A theme to rank: its id and its desk palette, most representative colour first.
struct ThemePalette {
    QString id;
    std::vector<ArtworkColor> palette;
};

struct Ranking {
    QString id;
    double score = 0;  // 0…1
    bool matchesDesk = false;

    bool operator==(const Ranking&) const = default;
};

// At most `count` colours (count ≥ 1) of the picture shrunk to 48 × 48, most populous first; colours
// closer than 0.1 to one already taken are left out. Empty for a null picture or one without pixels
// that are at least half opaque.
std::vector<ArtworkColor> palette(const QImage& in, int count);

// How well a theme's palette suits the wallpaper's, 0…1; 0 when either is empty.
double score(const std::vector<ArtworkColor>& theme, const std::vector<ArtworkColor>& wallpaper);

// Both first colours are grey, or some colour of each is chromatic and their hues lie within 60°.
bool sharesHue(const std::vector<ArtworkColor>& theme, const std::vector<ArtworkColor>& wallpaper);

// Only the first six places, sharing a hue and scoring at least 0.6, are tagged.
bool matchesTag(int rank, double score, bool sharesHue);

// Every theme scored against the wallpaper, best first; equal scores keep the given order.
std::vector<Ranking> ranked(const std::vector<ThemePalette>& themes, const std::vector<ArtworkColor>& wallpaper);

// How much colour x leans towards colour y by hue (1 alike, 0.6 at most for opposites, 0.3 when only
// one of them is grey).
double hueAffinity(const imaging::OKLab& x, const imaging::OKLab& y);

}  // namespace WallpaperMatch
