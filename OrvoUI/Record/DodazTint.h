#pragma once
// The colours of a record pressed in the cover's colours, and the rule that derives them from the
// classic look, the record's finish, the cover's colours and the cover itself.

#include "Artwork/ArtworkColor.h"
#include "Options/DeckOptionEnums.h"

#include <Color.h>
#include <EnvironmentValues.h>

#include <QImage>

#include <optional>
#include <vector>

struct DodazTint {
    views::Color body;                // the colour of the dodaz
    double opacity = 1;               // with which `body` fills the disc
    std::optional<views::Color> glow;  // for the views that place the record (nightglow only)
    double gloss = 0.26;              // sheen strength; 0.26 is the reference
    views::Color shade;               // a dark tone of the cover's first vivid colour
    std::vector<views::Color> splatter;  // empty for no splatter

    bool operator==(const DodazTint&) const = default;
};

// A tint for frost, prism, nightglow and sorbet records of the clear or album-art finish drawn in
// full colour; nothing otherwise.
std::optional<DodazTint> dodazTint(ClassicLook look, RecordFinish finish, const std::vector<ArtworkColor>& colors,
                                   const std::optional<QImage>& artwork, views::WidgetRenderingMode mode);
