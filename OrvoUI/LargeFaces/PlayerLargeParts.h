#pragma once
// What the three player layouts share beyond their public rules: the measured frame, lengths held
// at 0, the song font, the song texts each styles its own way, and the eased darkening gradient.

#include "Faces/FaceEnvironment.h"
#include "LargeFaces/PlayerLargeLayouts.h"

#include <ShapeStyle.h>
#include <Text/Font.h>

#include <functional>
#include <vector>

namespace playerLarge {

// The arrangement of a layout for the frame it is given, with the lengths `geometry` measures for
// it; nothing in a frame without area, and never mirrored, whatever the system's language.
views::View arranged(PlayerLargeGeometry (*geometry)(QSizeF),
                     std::function<views::View(QSizeF size, const PlayerLargeGeometry& lengths)> arrangement);
// A computed length; a frame too small for the margins leaves 0, never a negative size.
double length(double value);
// The song font the options choose, else the system font, at a size and weight.
views::Font songFont(const views::Environment& env, double size, views::FontWeight weight);
// The song texts are set by the layout only while the main program runs and a track is loaded;
// otherwise the track text tells what is the matter, or recalls the last song.
bool showsSongStack(const views::Environment& env, const PlayerState& state);

// How a layout sets the song's title, artist and album line.
struct SongStyle {
    double titleSize = 17;
    views::FontWeight titleWeight = views::FontWeight::bold;
    int titleLines = 2;
    double titleMinimumScale = 1;           // how far a long title may shrink before it is cut
    bool titleIsPrimary = true;             // false keeps the foreground style around the layout
    double artistSize = 13;
    double spacing = 2;
    // The album line ("Blue Hour · Track 7") where the layout has room for it.
    struct AlbumLine {
        double size = 12;
        views::FontWeight weight = views::FontWeight::medium;
        bool inSongFont = false;            // else the system font
        double gap = 4;                     // above the line
        bool needsArtist = false;           // left out with the title alone
    };
    std::optional<AlbumLine> albumLine;
    // Set: the lines are aligned this way and the stack takes the column's whole width.
    std::optional<views::TextAlignment> fillsColumn;
};
// The song's texts as a layout styles them while the main program runs and a track is loaded, else
// the track text; none when the options hide the song text, so that its spacing takes no room.
std::optional<views::View> songBlock(const PlayerState& state, const SongStyle& style, const views::Environment& env);

}  // namespace playerLarge

namespace playerLarge {

// Nine stops of black from `from` to `to` opacity over the locations `start` to `end`, eased in and
// out (smoothstep), so the darkening has no visible edge where it begins or ends.
std::vector<views::Gradient::Stop> easedStops(double start, double end, double from, double to);

}  // namespace playerLarge
