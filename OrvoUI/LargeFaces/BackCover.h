#pragma once
// The second panel of the extra-large liner-notes face: the album's back cover on the theme's plinth
// texture, with a small heading, the album title, a credit line and the track list split into side A
// and side B, the playing track picked out.

#include "Notes/AlbumNotes.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <View.h>

#include <QString>

#include <optional>
#include <vector>

struct BackCover {
    std::optional<Theme> theme;
    PlayerState state;
    std::optional<AlbumNotes> notes;

    // One side of the record as its column lists it.
    struct Side {
        QString header;        // "Side A" or "Side B"
        int first = 0;         // zero-based rows of the track list, first to last
        int last = 0;
        std::vector<int> shownRows;
        int leftOut = 0;       // rows under "and N more"
        bool operator==(const Side&) const = default;
    };
    // The larger half of an odd list goes to side A; a list of one has no side B.
    static std::vector<Side> sides(int trackCount);

    static QString title(const PlayerState& state, const std::optional<AlbumNotes>& notes);
    static QString credit(const PlayerState& state, const std::optional<AlbumNotes>& notes);
    // The playing track's row, when a track is loaded and the notes list it.
    static std::optional<int> currentRow(const PlayerState& state, const std::optional<AlbumNotes>& notes);

    views::View body() const;
};
