#pragma once
// The face of the large and extra-large liner-notes widget: the deck as the medium widget draws it
// (the host's `top`) over the theme's evened backdrop, the liner-notes band under it with the sleeve
// or tape case and the album's notes, and on the extra-large widget the album's back cover to the
// right of a square column. Laid out on a 344-point design column scaled to the width it gets.

#include "Artwork/LastPlayed.h"
#include "Notes/AlbumNotes.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>
#include <QSizeF>

#include <optional>
#include <type_traits>

struct LargeFace {
    std::optional<Theme> theme;  // none for the classic look
    PlayerState state;
    std::optional<QImage> artwork;
    std::optional<AlbumNotes> notes;
    std::optional<LastPlayed> lastPlayed;
    bool showsBackCover = false;  // the extra-large widget
    views::View top;              // the host's deck, built once

    LargeFace(std::optional<Theme> theme, PlayerState state, std::optional<QImage> artwork, std::optional<AlbumNotes> notes,
              std::optional<LastPlayed> lastPlayed, bool showsBackCover, views::View top);
    // The builder runs once, here.
    template <typename T>
        requires std::is_invocable_r_v<views::View, T>
    LargeFace(std::optional<Theme> theme, PlayerState state, std::optional<QImage> artwork, std::optional<AlbumNotes> notes,
              std::optional<LastPlayed> lastPlayed, bool showsBackCover, T&& top)
        : LargeFace(std::move(theme), std::move(state), std::move(artwork), std::move(notes), std::move(lastPlayed),
                    showsBackCover, views::View(top()))
    {
    }

    static constexpr double columnWidth = 344;
    static constexpr double topHeight = 164;

    // Where the parts stand in a frame, in the frame's points. Empty for a frame without room.
    struct Geometry {
        double column = 0;       // the column's width (and, on the extra-large widget, its height)
        double scale = 0;        // design points to frame points
        double topHeight = 0;    // the deck area
        double bandTop = 0;      // the band starts one design point above the deck area's end
        double bandHeight = 0;   // to the bottom of the frame
        double backCoverWidth = 0;
        bool operator==(const Geometry&) const = default;
    };
    static std::optional<Geometry> geometry(QSizeF frame, bool showsBackCover);

    // The theme the band, back cover and backdrop get: none in the monochrome renderings.
    static std::optional<Theme> shownTheme(const std::optional<Theme>& theme, views::WidgetRenderingMode mode);
    // The deck shows its own song text only on a cassette deck; elsewhere the band has it.
    static bool topShowsSong(const std::optional<Theme>& theme);

    views::View body(const views::Environment& env) const;

private:
    views::View backdrop(const std::optional<Theme>& shown, double column, double scale) const;
};
