#pragma once
// The values hosts and faces pass down to the track text, the transport controls and the cassette
// keys: whether the main program runs, whether the song may be shown, the themed row's width and
// key, and the cassette layout whose keys the row draws. The classic look is `classicLookKey`
// (Deck/DeckEnvironment.h).

#include "Faces/CassetteLayout.h"

#include <Environment.h>

#include <optional>

// The main program is running; the widget extension sets it from the shared folder.
inline const views::EnvironmentKey<bool> isHostRunning{true};
// The song text may be shown; when false the track text, the cassette label and the progress bar
// draw nothing.
inline const views::EnvironmentKey<bool> showsSong{true};
// Width in points of the themed row of transport controls.
inline const views::EnvironmentKey<double> themedRowWidth{132.0};
// The themed play key is drawn with a dome.
inline const views::EnvironmentKey<bool> domedPlayKey{false};
// Set by the cassette face on its controls content: the row then draws the deck's piano keys.
inline const views::EnvironmentKey<std::optional<CassetteLayout>> cassetteLayout{std::optional<CassetteLayout>{}};
