#pragma once
// The text column of the large liner-notes face: the song title in large type, the artist under it,
// a small block with the album, the track's place and the album's year and label (or when the last
// song played), and the song-position bar at the bottom. It also says what the face shows without a
// song: the main program not running, nothing played yet, the last song while nothing plays.

#include "Artwork/LastPlayed.h"
#include "Faces/NotesPalette.h"
#include "Notes/AlbumNotes.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <Date.h>
#include <Environment.h>
#include <View.h>

#include <QString>

#include <optional>

struct LinerNotes {
    PlayerState state;
    std::optional<AlbumNotes> notes;
    std::optional<LastPlayed> lastPlayed;
    NotesPalette palette;
    std::optional<Theme::Palette> barPalette;  // handed to the progress bar as it is
    double width = 0;                          // handed to the progress bar as it is

    // The line under the album line: the album's year and label, or how long ago the last song
    // played (`since` is the moment the relative text counts from).
    struct SubLine {
        std::optional<QString> text;
        std::optional<Date> since;  // "Last played · <relative> ago"
        bool operator==(const SubLine&) const = default;
    };

    // What the column says, before fonts and colours.
    struct Lines {
        QString title;
        std::optional<QString> artist;  // the row is absent, not empty
        bool hasAlbumBlock = false;     // only while the main program runs
        std::optional<QString> trackLine;
        std::optional<SubLine> sub;
        bool operator==(const Lines&) const = default;
    };
    static Lines lines(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                       const std::optional<LastPlayed>& lastPlayed, bool isHostRunning);

    // The sub line as it reads at `at`.
    static QString subLineText(const SubLine& sub, Date at);

    views::View body(const views::Environment& env) const;
};
