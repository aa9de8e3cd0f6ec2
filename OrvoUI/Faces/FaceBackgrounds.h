#pragma once
// What lies behind a face, edge to edge: a theme's backdrop or the neutral background every face
// without one falls back to, and the classic face's background chosen by its look (a blurred cover,
// an album-coloured surface, a colour field or a sleeve paper), with the ink that suits it.

#include "Options/DeckCustomization.h"
#include "Options/DeckOptionEnums.h"
#include "Theme/Theme.h"

#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>

#include <optional>
#include <vector>

struct WidgetBackground {
    std::optional<Theme> theme;
    views::View body(const views::Environment& env) const;
};

struct ClassicBackground {
    std::optional<QImage> artwork;
    views::View body(const views::Environment& env) const;
};

// A sleeve paper's two colours and the ink for it; none for the classic (no paper).
struct SleevePaper {
    views::Color top;
    views::Color bottom;
    views::ColorScheme ink = views::ColorScheme::dark;
};
std::optional<SleevePaper> sleevePaper(SleeveBackground background);

// The surface a classic look lays behind the face, with the ink that suits it; none when the look has
// none in this rendering mode.
struct ClassicSurface {
    views::View view;
    views::ColorScheme ink = views::ColorScheme::dark;
};
std::optional<ClassicSurface> classicSurface(ClassicLook look, views::WidgetRenderingMode mode,
                                             const std::vector<ArtworkColor>& colors,
                                             const DeckCustomization::Options& options, const std::optional<QImage>& artwork);

// The ink of the classic background for a face with or without cover art; none leaves the colour
// scheme alone.
std::optional<views::ColorScheme> classicBackgroundInk(const views::Environment& env, bool hasArtwork);
// The face drawn in the ink of the classic background behind it.
views::View classicBackgroundInk(const views::View& face, bool hasArtwork);
