#pragma once
// The cover art on a cassette's label, in design-canvas points: the cover (faded for a resting scene,
// dimmed while the new cover is on its way), else a note on the accent colour, or nothing when the
// layout's label is printed full. Clipped to the label's rounded rectangle at the layout's opacity.

#include "Faces/CassetteLayout.h"
#include "Player/PlayerState.h"

#include <Color.h>
#include <Environment.h>
#include <View.h>

#include <QImage>

#include <optional>

struct CassetteArt {
    CassetteLayout layout;
    PlayerState state;
    std::optional<QImage> artwork;
    views::Color accent;

    // Takes the whole canvas it is given and draws in `layout.art`.
    views::View body(const views::Environment& env) const;
    // What fills the label, before clipping; nothing when the label stays empty.
    views::View content(const views::Environment& env) const;
};
