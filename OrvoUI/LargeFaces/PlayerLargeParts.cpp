#include "LargeFaces/PlayerLargeParts.h"

#include "Deck/DeckEnvironment.h"
#include "Faces/ClassicFace.h"
#include "Faces/TrackText.h"

#include <Shape.h>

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
    return state.trackID ? 1.0 : 0.6;
}

View recordTapLayer(const View& recordTap)
{
    return recordTap.contentShape(Rectangle());
}

double length(double value)
{
    return std::max(0.0, value);
}

Font songFont(const Environment& env, double size, FontWeight weight)
{
    return font(env[deckOptions].songFont, size, weight).value_or(Font::system(size, weight));
}

View fallbackText(const PlayerState& state)
{
    return View(TrackText{state, std::nullopt, false, std::nullopt, std::nullopt});
}

bool showsSongStack(const Environment& env, const PlayerState& state)
{
    return env[isHostRunning] && state.trackID.has_value();
}

}  // namespace playerLarge
