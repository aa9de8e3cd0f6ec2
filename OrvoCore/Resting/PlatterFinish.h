#pragma once
// The colour of the machined platter under the record of a resting deck.

#include "Json.h"

#include <QString>

enum class PlatterFinish { dark, graphite, silver, deckMatched };
ORVO_JSON_ENUM(PlatterFinish, {PlatterFinish::dark, "dark"}, {PlatterFinish::graphite, "graphite"},
               {PlatterFinish::silver, "silver"}, {PlatterFinish::deckMatched, "deckMatched"});

QString title(PlatterFinish finish);
