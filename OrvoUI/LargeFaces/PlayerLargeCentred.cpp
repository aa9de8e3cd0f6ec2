/*
 * Shows the cover with the song centred under it or, in a wide frame, leading-aligned beside it. A
 * static function works out the lengths, and the body builds the cover with its tap layer once and
 * lets `arranged` call a closure that picks the arrangement. Song and controls join the column
 * only when the options show them, and their padding comes and goes with them.
 */
#include "Deck/DeckEnvironment.h"
#include "Faces/ClassicFace.h"
#include "Faces/ProgressBar.h"
#include "LargeFaces/PlayerLargeLayouts.h"
#include "LargeFaces/PlayerLargeParts.h"

#include <Color.h>

using namespace views;
using namespace playerLarge;

namespace {

// Under the cover: one centred line each for title and artist.
SongStyle centredSong()
{
    SongStyle style;
    // The minimum scale keeps its default of 1, so a title too long for its one line is cut, not
    // shrunk.
    style.titleSize = 15;
    style.titleWeight = FontWeight::semibold;
    style.titleLines = 1;
    style.artistSize = 13;
    style.spacing = 2;
    style.fillsColumn = TextAlignment::center;
    return style;
}

// Beside the cover there is room for a second title line and the album line.
SongStyle leadingSong()
{
    SongStyle style;
    style.titleSize = 30;
    style.titleLines = 2;
    style.artistSize = 19;
    style.spacing = 4;
    SongStyle::AlbumLine album;
    album.size = 14;
    album.weight = FontWeight::regular;
    album.inSongFont = true;
    album.needsArtist = true;
    style.albumLine = album;
    style.fillsColumn = TextAlignment::leading;
    return style;
}

// The row is drawn larger than it lays out; the padding gives the drawing its room.
View centredControls(const View& controls, double scale, double width)
{
    // The padding is half the growth of a row 26 high: 3.25 above and below at scale 1.25, and 9.1
    // at 1.7.
    return controls.scaleEffect(scale).padding(Edges::vertical, (scale - 1) * 13).frame(width, std::nullopt);
}

}  // namespace

PlayerLargeGeometry PlayerLargeCentred::geometry(QSizeF frame)
{
    const double w = frame.width();
    const double h = frame.height();
    if (!isWide(frame)) return {false, length(w - 40), std::nullopt};
    const double s = length(h - 40);
    // The 68 is the margins of 20, 28 and 20. A frame of 800 by 340 gives a cover of 300 and a
    // column of 800 - 300 - 68 = 432.
    return {true, length(w - s - 68), s};
}

View PlayerLargeCentred::body(const Environment& env) const
{
    // The cover is hidden from accessibility before the tap layer is added, so the hiding does not
    // extend to that layer.
    const View cover = View(PlayerCover{state, artwork}).accessibilityHidden(true).overlay(recordTapLayer(recordTap));
    const bool hasControls = env[deckOptions].controls != ControlsStyle::off;
    return arranged(&geometry, [=, *this](QSizeF size, const PlayerLargeGeometry& g) -> View {
        const double c = g.column;
        const View bar = View(ProgressBar{state, std::nullopt, c, ProgressBar::Style::full});

        if (!g.isWide) {
            // The flexible frame lets the cover take the height the other rows leave over.
            std::vector<View> rows{cover.frame(FlexFrame().maxWidth(infinity).maxHeight(infinity))};
            if (const auto song = songBlock(state, centredSong(), env)) {
                rows.push_back(song->frame(c, std::nullopt).padding(Edges::top, 14));
            }
            rows.push_back(bar.padding(Edges::top, 12));
            if (hasControls) rows.push_back(centredControls(controls, 1.25, c).padding(Edges::top, 6));
            return VStack(HorizontalAlignment::center(), 0, std::move(rows))
                .padding(Edges::horizontal, 20)
                .padding(Edges::top, 18)
                .padding(Edges::bottom, 14)
                .frame(size.width(), size.height());
        }

        const double s = *g.coverSide;
        std::vector<View> column;
        if (const auto song = songBlock(state, leadingSong(), env)) column.push_back(song->padding(Edges::bottom, 26));
        column.push_back(bar);
        if (hasControls) column.push_back(centredControls(controls, 1.7, c).padding(Edges::top, 10));
        // The spacing of 28 and the padding of 20 are the margins `geometry` subtracts; changing
        // one without the other would make the row miss the frame's width.
        return HStack(VerticalAlignment::center(), 28,
                      {cover.frame(s, s),
                       VStack(HorizontalAlignment::leading(), 0, std::move(column)).frame(c, s, Alignment::leading())})
            .padding(20)
            .frame(size.width(), size.height());
    });
}
