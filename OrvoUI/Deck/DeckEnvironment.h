#pragma once
// Environment values the deck drawings read besides the layer: the deck's options, whether the
// drawing is for the small widget, and the classic look the record view is drawn in. Each key is
// declared once, where its owner keeps it; this header gathers them for the deck views.

#include "Environment.h"
#include "Options/DeckCustomization.h"
#include "Options/DeckOptionEnums.h"
#include "Record/DeckEnvironment.h"        // deckOptions and classicLookKey
#include "Surfaces/SurfaceEnvironment.h"  // isSmallWidget
