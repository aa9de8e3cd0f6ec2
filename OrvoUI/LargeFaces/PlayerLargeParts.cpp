/*
 * Holds the rules and building blocks the player layouts share. `arranged` measures the frame,
 * turns away one without area, and passes the size with the layout's own lengths to its closure.
 * Inside that closure the layouts call `songBlock`, which follows the text option, hands over to
 * the track text when no song can be shown, and otherwise builds the lines from a `SongStyle`.
 */
#include "LargeFaces/PlayerLargeParts.h"

#include "Deck/DeckEnvironment.h"
#include "Faces/ClassicFace.h"
#include "Faces/NotesPalette.h"
#include "Faces/TrackText.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <Shape.h>
#include <TextView.h>

#include <cmath>

using namespace views;

PlayerLargeContent::PlayerLargeContent(PlayerState state, std::optional<QImage> artwork, View controls, View recordTap)
    : state(std::move(state)), artwork(std::move(artwork)), controls(std::move(controls)), recordTap(std::move(recordTap))
{
}

namespace playerLarge {

bool isWide(QSizeF frame)
{
    return frame.width() > 1.4 * frame.height();
}

// An infinite side counts as empty too, so `geometry` functions called through `arranged` see
// finite, positive sides only.
bool isEmpty(QSizeF frame)
{
    // Written so that a NaN side also counts as empty.
    return !(frame.width() > 0 && frame.height() > 0) || !std::isfinite(frame.width()) || !std::isfinite(frame.height());
}

std::optional<QImage> shownCover(const PlayerState& state, const std::optional<QImage>& artwork, bool showsLastCover)
{
    return PlayerCover::showsCover(state, artwork.has_value(), showsLastCover) ? artwork : std::nullopt;
}

double coverOpacity(const PlayerState& state)
{
    // Only the track counts here, so the last song's cover, kept at rest, is drawn at 0.6.
    return state.trackID ? 1.0 : 0.6;
}

View recordTapLayer(const View& recordTap)
{
    return recordTap.contentShape(Rectangle());
}

View arranged(PlayerLargeGeometry (*geometry)(QSizeF), std::function<View(QSizeF, const PlayerLargeGeometry&)> arrangement)
{
    return GeometryReader([geometry, arrangement = std::move(arrangement)](const GeometryProxy& proxy) -> View {
               // Returns before `geometry` runs, so neither it nor the arrangement has to deal
               // with an empty frame.
               if (isEmpty(proxy.size)) return View();
               return arrangement(proxy.size, geometry(proxy.size));
           })
        // The card never mirrors, whatever the system's language.
        .environment(layoutDirection, LayoutDirection::leftToRight);
}

double length(double value)
{
    // The argument order matters: for NaN the comparison 0 < value is false and `std::max` returns
    // its first argument, so the result is 0.
    return std::max(0.0, value);
}

Font songFont(const Environment& env, double size, FontWeight weight)
{
    return font(env[deckOptions].songFont, size, weight).value_or(Font::system(size, weight));
}

bool showsSongStack(const Environment& env, const PlayerState& state)
{
    return env[isHostRunning] && state.trackID.has_value();
}

std::optional<View> songBlock(const PlayerState& state, const SongStyle& style, const Environment& env)
{
    const TrackTextStyle text = env[deckOptions].trackText;
    // Tested first, so hidden song text stays hidden even when the main program isn't running.
    // Callers must check the result before adding padding.
    if (text == TrackTextStyle::none) return std::nullopt;
    if (!showsSongStack(env, state)) return View(TrackText{state, std::nullopt, false, std::nullopt, std::nullopt});

    std::vector<View> lines;
    View title = Text(state.title)
                     .font(songFont(env, style.titleSize, style.titleWeight))
                     .lineLimit(style.titleLines)
                     .minimumScaleFactor(style.titleMinimumScale);
    lines.push_back(style.titleIsPrimary ? title.foregroundStyle(Color::primary()) : title);
    const bool showsArtist = text == TrackTextStyle::titleAndArtist;
    if (showsArtist) {
        lines.push_back(Text(state.artist)
                            .font(songFont(env, style.artistSize, FontWeight::regular))
                            .foregroundStyle(Color::secondary())
                            .lineLimit(1));
    }
    // With the title alone, a style that leaves `needsArtist` false keeps its album line, and one
    // that sets it drops the line.
    if (const auto& album = style.albumLine; album && (showsArtist || !album->needsArtist)) {
        // Neither notes nor a last song are passed, so the line rests on the loaded state alone;
        // an empty result adds no row and no gap.
        if (const auto line = trackLine(state, std::nullopt, std::nullopt)) {
            lines.push_back(Text(*line)
                                .font(album->inSongFont ? songFont(env, album->size, album->weight) : Font::system(album->size, album->weight))
                                .foregroundStyle(Color::secondary())
                                .lineLimit(1)
                                .padding(Edges::top, album->gap));
        }
    }
    // An unset `fillsColumn` compares unequal to centre, so such a style gets leading lines.
    const bool centred = style.fillsColumn == TextAlignment::center;
    const HorizontalAlignment alignment = centred ? HorizontalAlignment::center() : HorizontalAlignment::leading();
    View stack = VStack(alignment, style.spacing, std::move(lines));
    // Text alignment places the wrapped lines within a text, while the frame's alignment places
    // the stack within the column; both are needed for a title of several lines to sit right.
    if (style.fillsColumn) {
        stack = stack.multilineTextAlignment(*style.fillsColumn)
                    .frame(FlexFrame().maxWidth(infinity).alignment(Alignment{alignment, VerticalAlignment::center()}));
    }
    return stack.accessibilityElement(AccessibilityChildBehavior::combine);
}

}  // namespace playerLarge
