#pragma once
// The cassette deck as white outlines for widgets drawn in the vibrant rendering mode: the deck plate,
// the shell, the cover on the label, the label's edge, the reels (turning the other way from a record)
// and the transport keys. Follows the outline conventions of the vibrant turntable.

#include "Faces/CassetteLayout.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"

#include <Environment.h>
#include <View.h>

#include <QImage>

#include <optional>

struct VibrantCassette {
    CassetteLayout layout;
    PlayerState state;
    std::optional<QImage> artwork;

    views::View body(const views::Environment& env) const;

    // The label and the reels, grown by 10 points at the sides and 8 at the top and bottom.
    static QRectF shellRect(const CassetteLayout& layout);
    // Seconds per turn of the reel at `index`.
    static double reelPeriod(int index, const DeckCustomization::Options& options);
    views::View reel(int index, QPointF at, const DeckCustomization::Options& options) const;
};
