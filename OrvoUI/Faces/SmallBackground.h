#pragma once
// What lies behind the small face, edge to edge: for a cassette theme the same crop of its backdrop
// as the deck in front; for a turntable theme or a classic look in full colour a gradient in the
// muted tone of the cover's first colour, else of the theme backdrop's average colour (measured once
// per theme for the life of the process); otherwise the plain widget background.

#include "Artwork/ArtworkColor.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>
#include <QMutex>

#include <functional>

#include <optional>
#include <vector>

struct SmallBackground {
    std::optional<Theme> theme;  // none: a classic look
    std::vector<ArtworkColor> artworkColors;

    enum class Row { backdropCrop, coverTone, backdropTone, plain };
    // The row shown; `average` measures the backdrop only when that row is reached.
    static Row row(const std::optional<Theme>& theme, const std::vector<ArtworkColor>& colors, views::WidgetRenderingMode mode,
                   bool hasBackdrop, const std::function<std::optional<ArtworkColor>()>& average);

    views::View body(const views::Environment& env) const;

private:
    views::View content(const views::Environment& env) const;
};

// The average colour of a backdrop right of the text column starting at `textX`, drawn small
// (36 × 17, premultiplied, so transparent pixels count as black) without its outer rows and last
// two columns; none when no pixel is left to count.
std::optional<ArtworkColor> backdropAverage(const QImage& backdrop, double textX);
std::optional<ArtworkColor> backdropAverage(const Theme& theme, ThemeImageCache& images);

// Held across look-up, measurement and store, so that one theme is measured once.
QMutex& backdropAverageLock();
// The theme's remembered average (a failed measurement is remembered too), measured on first ask.
// Callers hold backdropAverageLock().
std::optional<ArtworkColor> cachedBackdropAverage(const Theme& theme);
std::optional<ArtworkColor> cachedBackdropAverage(const Theme& theme, ThemeImageCache& images);
