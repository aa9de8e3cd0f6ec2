#pragma once
// The extension's entry: the bundle that registers the handwriting font and lists the widgets and
// controls, and the medium "Rudodor" widget, the deck with its song text and transport buttons.

#include "Provider.h"

#include <WidgetKit.h>

// The medium widget's content for one entry.
WidgetContent orvoWidgetContent(const OrvoEntry& entry);

// "OrvoWidget": systemMedium only, with the shared provider.
WidgetConfiguration OrvoWidget();

// The six members in order (medium, small, small with title, large, play/pause, next track), the
// font registered first, and the intents their buttons run.
WidgetBundle OrvoWidgetBundle();

// The gallery address a click outside the buttons opens.
QUrl galleryURL();
