/*
 * Picks a player layout from the deck options and passes the song, cover and host views on to it
 * unchanged.
 */
#include "LargeFaces/PlayerLargeFace.h"

#include "Deck/DeckEnvironment.h"

using namespace views;

View PlayerLargeFace::layout(PlayerLayout choice, const PlayerLargeContent& content)
{
    // The layout's constructor calls both builders before it returns, so capturing `content` by
    // reference is enough.
    const auto controls = [&content] { return content.controls; };
    const auto recordTap = [&content] { return content.recordTap; };
    switch (choice) {
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case PlayerLayout::centred: break;
    case PlayerLayout::fullWidth: return View(PlayerLargeFullWidth(content.state, content.artwork, controls, recordTap));
    case PlayerLayout::backdrop: return View(PlayerLargeBackdrop(content.state, content.artwork, controls, recordTap));
    }
    return View(PlayerLargeCentred(content.state, content.artwork, controls, recordTap));
}

View PlayerLargeFace::body(const Environment& env) const
{
    return layout(env[deckOptions].playerLayout, *this);
}
