#pragma once
// Environment values the deck drawings read besides the layer: the deck's options, whether the
// drawing is for the small widget, and the classic look the record view is drawn in.

#include "Environment.h"
#include "Options/DeckCustomization.h"
#include "Options/DeckOptionEnums.h"
#include "Record/DeckEnvironment.h"  // deckOptions: one key for the record and the deck views

inline const views::EnvironmentKey<bool> isSmallWidget{false};
// Named apart from the look-of-a-theme function `classicLook(themeID)` it would otherwise shadow.
inline const views::EnvironmentKey<ClassicLook> classicLookKey{ClassicLook::classic};
