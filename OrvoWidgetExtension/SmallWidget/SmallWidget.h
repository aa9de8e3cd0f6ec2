#pragma once
// The two small widgets ("OrvoSmallWidget" and "OrvoSmallTitleWidget", drawn alike): only the turning
// record of the chosen deck, the whole widget a play/pause button, and an invisible corner button at
// the top left that sends "rudodor://gallery" to the main program. While the main program does not
// run, the whole widget opens it instead.

#include "Provider.h"

#include <View.h>
#include <WidgetKit.h>

// The face wrapped as the small widget's button, with the entry's environment.
struct SmallButton {
    OrvoEntry entry;
    views::View face;

    views::View body(const views::Environment& env) const;
};

// The small widget's content for one entry (both kinds).
WidgetContent smallWidgetContent(const OrvoEntry& entry);
// The background behind the small face: the classic background for the looks that draw a cover
// surface, else the small background in the cover's colours (none without a cover).
views::View smallWidgetBackground(const OrvoEntry& entry);

WidgetConfiguration OrvoSmallWidget();
WidgetConfiguration OrvoSmallTitleWidget();
