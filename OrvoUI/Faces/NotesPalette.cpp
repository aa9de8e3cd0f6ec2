/*
 * Picks the large faces' note colours by kind of theme and builds the album line from the player
 * state, the notes and the last song played.
 */
#include "Faces/NotesPalette.h"

#include <QStringList>

using views::Color;

NotesPalette::NotesPalette(const Theme* theme)
{
    if (!theme) {
        text = Color::primary();
        secondary = Color::secondary();
        accent = Color::rgb(30.0 / 255, 215.0 / 255, 96.0 / 255);
    } else if (theme->layout.isCassette()) {
        text = Color::white();
        secondary = Color::white().opacity(0.62);
        accent = theme->palette.accent;
    } else {
        const Theme::Palette& p = theme->palette;
        // Each colour falls back on its own, so a theme may set one control colour and leave the
        // other to its text colours.
        text = p.controls.value_or(p.text);
        secondary = p.secondaryControls.value_or(p.secondaryText);
        accent = p.accent;
    }
}

std::optional<QString> trackLine(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                                 const std::optional<LastPlayed>& lastPlayed)
{
    std::vector<std::optional<QString>> parts;
    if (state.trackID) {
        // When there are notes, their album name replaces the player's, even if it is empty.
        parts.push_back(notes ? std::optional(notes->album) : state.album);
        if (state.trackNumber) {
            const qint64 n = *state.trackNumber;
            const std::optional<int> row = notes ? notes->row(state.title, n) : std::nullopt;
            // The row counts from zero: row 2 of 12 tracks reads "Track 3 of 12". Without a
            // matching row, the player's own number is shown without a total.
            if (row)
                parts.push_back(QStringLiteral("Track %1 of %2").arg(*row + 1).arg(qint64(notes->tracks.size())));
            else
                parts.push_back(QStringLiteral("Track %1").arg(n));
        }
    } else if (lastPlayed) {
        parts.push_back(notes ? std::optional(notes->album) : lastPlayed->album);
    }
    // Missing and empty parts are dropped before joining, so no separator is left dangling.
    QStringList kept;
    for (const auto& part : parts)
        if (part && !part->isEmpty()) kept.append(*part);
    if (kept.isEmpty()) return std::nullopt;
    return kept.join(QStringLiteral(" \u00B7 "));
}
