#include "Deck/DeckEnvironment.h"
#include "Faces/ProgressBar.h"
#include "LargeFaces/PlayerLargeLayouts.h"
#include "LargeFaces/PlayerLargeParts.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <ImageView.h>

using namespace views;
using namespace playerLarge;

namespace {

// The cover runs to the tile's edges; without one a note stands on a quiet fill.
View coverTile(const PlayerState& state, const std::optional<QImage>& cover)
{
    const View picture = cover ? View(Image(*cover).resizable().interpolation(ImageInterpolation::high).aspectRatio(std::nullopt, ContentMode::fill))
                               : View(Color::tertiaryFill().overlay(
                                     Image::systemName(QStringLiteral("music.note")).font(Font::system(72)).foregroundStyle(Color::secondary())));
    return View(Color::clear()).overlay(picture).clipped().opacity(coverOpacity(state)).accessibilityHidden(true);
}

// Under the tile: a small title in the inherited colour that may shrink a little before it is cut;
// beside it a larger one on up to three lines, with the album line.
SongStyle tileSong(bool wide)
{
    SongStyle style;
    style.titleSize = wide ? 26 : 17;
    style.titleLines = wide ? 3 : 2;
    style.titleMinimumScale = 0.8;
    style.titleIsPrimary = false;
    style.artistSize = wide ? 17 : 13;
    style.spacing = wide ? 4 : 2;
    if (wide) {
        SongStyle::AlbumLine album;
        album.gap = 8;
        album.needsArtist = true;
        style.albumLine = album;
    }
    return style;
}

// The row is laid out at a fixed height of 28 in a narrower frame and drawn scaled up into the block.
View fullWidthControls(const View& controls, double scale, double width)
{
    return controls.frame(width / scale, 28).scaleEffect(scale).frame(width, 28 * scale);
}

}  // namespace

PlayerLargeGeometry PlayerLargeFullWidth::geometry(QSizeF frame)
{
    const double w = frame.width();
    const double h = frame.height();
    if (!isWide(frame)) return {false, length(w - 40), std::nullopt};
    return {true, length(w - h - 56), length(h)};
}

View PlayerLargeFullWidth::body(const Environment& env) const
{
    const View tile = coverTile(state, shownCover(state, artwork, env[lastPlayedOptions].showsCover));
    const View tap = recordTapLayer(recordTap);
    const bool hasControls = env[deckOptions].controls != ControlsStyle::off;
    return arranged(&geometry, [=, *this](QSizeF size, const PlayerLargeGeometry& g) -> View {
        const double c = g.column;
        const View bar = View(ProgressBar{state, std::nullopt, c, ProgressBar::Style::full});

        if (!g.isWide) {
            std::vector<View> column;
            if (const auto song = songBlock(state, tileSong(false), env)) column.push_back(*song);
            column.push_back(bar);
            if (hasControls) column.push_back(fullWidthControls(controls, 1.2, c));
            return VStack(HorizontalAlignment::center(), 0,
                          {tile.overlay(tap),
                           VStack(HorizontalAlignment::leading(), 10, std::move(column))
                               .frame(c, std::nullopt, Alignment::leading())
                               .padding(Edges::vertical, 16)})
                .frame(size.width(), size.height());
        }

        std::vector<View> column;
        if (const auto song = songBlock(state, tileSong(true), env)) column.push_back(*song);
        column.push_back(Spacer(12));
        column.push_back(bar);
        if (hasControls) column.push_back(fullWidthControls(controls, 1.6, c).padding(Edges::top, 10));
        return HStack(VerticalAlignment::center(), 0,
                      {tile.frame(*g.coverSide, std::nullopt).overlay(tap),
                       VStack(HorizontalAlignment::leading(), 0, std::move(column))
                           .frame(c, std::nullopt, Alignment::leading())
                           .padding(EdgeInsets{26, 28, 26, 28})})
            .frame(size.width(), size.height());
    });
}
