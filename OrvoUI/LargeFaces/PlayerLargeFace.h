#pragma once
// The large face of the classic look `player`: the song as a music-player card in the layout the
// deck options choose (centred, full width or cover backdrop). It draws nothing of its own and
// hands the song, the cover and the host's controls and record tap to that layout.

#include "LargeFaces/PlayerLargeLayouts.h"

#include "Options/DeckOptionEnums.h"

struct PlayerLargeFace : PlayerLargeContent {
    using PlayerLargeContent::PlayerLargeContent;

    // The layout drawn for a choice in the deck options.
    static views::View layout(PlayerLayout choice, const PlayerLargeContent& content);
    views::View body(const views::Environment& env) const;
};
