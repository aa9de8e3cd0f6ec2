#pragma once
// The cabinet continued below the deck on the large face. `MirrorTile` fills any frame with copies of
// one rectangle of a picture, every other copy mirrored so a short strip of texture runs on without a
// seam; `PlinthBand` fills its frame with the theme's plinth texture that way; `LinerNotesBand` lays the
// sleeve (or tape case) and the album's notes on it and takes on the resting scene's light through
// `BandLight`. Lengths are points of the large face's 344-point design column; rectangles of the
// backdrop are points of the deck's 356 × 170 canvas.

#include "Artwork/LastPlayed.h"
#include "Notes/AlbumNotes.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Resting/RestingScene.h"
#include "Theme/Theme.h"

#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace largeface {
// Deck-canvas lengths into design-column lengths.
inline constexpr double canvasToColumn = 344.0 / 356.0;
}  // namespace largeface

// The rectangle of a theme's backdrop that the band repeats: the plinth beside the text column.
QRectF bandCrop(const Theme& theme);

struct MirrorTile {
    QImage image;           // drawn at the deck canvas's size
    QRectF rect;            // the part of the canvas each copy shows
    bool startsFlipped = false;  // the first row of copies is upside down

    // One copy: where it lies in the frame and how it is mirrored.
    struct Copy {
        int column = 0;
        int row = 0;
        bool flipsHorizontally = false;
        bool flipsVertically = false;
        QRectF frame;
        bool operator==(const Copy&) const = default;
    };
    // The copies that fill a frame, row by row. None for a tile without area or a frame that is not
    // a finite size, so that nothing is ever asked to repeat without end.
    static std::vector<Copy> copies(QSizeF frame, const QRectF& rect, bool startsFlipped);

    views::View body() const;
};

struct PlinthBand {
    std::optional<Theme> theme;
    bool isBelowDeck = false;  // the texture continues the deck's lower edge

    // What the band is made of.
    enum class Kind { nothing, themeTexture, walnut, flat };
    static Kind kind(const std::optional<Theme>& theme);
    // Themes whose band below the deck gets the backdrop's outer edges at both sides.
    static bool hasEdgeColumns(const Theme& theme, bool isBelowDeck);

    views::View body() const;
};

struct LinerNotesBand {
    std::optional<Theme> theme;  // none for the classic look or a monochrome rendering
    PlayerState state;
    std::optional<QImage> artwork;
    std::optional<AlbumNotes> notes;
    std::optional<LastPlayed> lastPlayed;

    // The sleeve's column: narrower for a tape case.
    static double sleeveWidth(const std::optional<Theme>& theme);
    // The cover shown on the sleeve: the loaded track's own, or the last song's while nothing plays.
    static std::optional<QImage> shownArtwork(const PlayerState& state, const std::optional<QImage>& artwork,
                                              const std::optional<LastPlayed>& lastPlayed);
    // The ring wear the sleeve shows, 0 to 3, and the album key that seeds its pattern.
    static int wear(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed,
                    const DeckCustomization::Options& options);
    static QString wearSeed(const PlayerState& state, const std::optional<LastPlayed>& lastPlayed);
    // The progress bar's colours: the notes' text colours with the theme's keys; none without a theme.
    static std::optional<Theme::Palette> barPalette(const std::optional<Theme>& theme);
    // Whether the resting light covers the band.
    static bool hasLight(const std::optional<Theme>& theme, views::WidgetRenderingMode mode);

    views::View body(const views::Environment& env) const;
};

struct BandLight {
    RestingScene scene;

    views::View body() const;
};
