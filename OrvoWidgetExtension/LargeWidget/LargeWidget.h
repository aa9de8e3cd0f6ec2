#pragma once
// The large and extra-large widget ("OrvoLargeWidget"): the deck at the top as the medium widget
// draws it, the album's sleeve and liner notes below (year and label), and in the extra-large size
// the back cover with the track list. The classic deck in its player look shows the large player
// face instead.

#include "LargeWidget/LargeProvider.h"

#include <View.h>
#include <WidgetKit.h>

struct LargeWidgetView {
    LargeEntry entry;

    // Whether the entry is drawn as the player face: the classic player look in full colour.
    static bool usesPlayerFace(const OrvoEntry& base, views::WidgetRenderingMode mode);

    views::View body(const views::Environment& env) const;
};

WidgetContent largeWidgetContent(const LargeEntry& entry);

WidgetConfiguration OrvoLargeWidget();
