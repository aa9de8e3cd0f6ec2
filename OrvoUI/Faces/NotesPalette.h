#pragma once
// Two small pieces of the large faces: the colours of the liner notes and the back cover, chosen
// from the face's theme, and the album line under a song title ("Blue Hour · Track 3 of 12").

#include "Artwork/LastPlayed.h"
#include "Color.h"
#include "Notes/AlbumNotes.h"
#include "Player/PlayerState.h"
#include "Theme/Theme.h"

#include <optional>

struct NotesPalette {
    views::Color text;
    views::Color secondary;
    views::Color accent;

    // Without a theme the system's text colours and a green accent; a cassette theme writes in
    // white; a turntable theme in its control colours where it has them, else its text colours.
    explicit NotesPalette(const Theme* theme);
    explicit NotesPalette(const std::optional<Theme>& theme) : NotesPalette(theme ? &*theme : nullptr) {}
};

// The album and the track's place on it, joined by " · "; with nothing loaded, the album of the
// last song played. None when nothing is left to show.
std::optional<QString> trackLine(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                                 const std::optional<LastPlayed>& lastPlayed);
