#pragma once
// The named resting scenes the user picks from, and the kinds of deck a scene is judged against.

#include "Json.h"

#include <QString>

#include <optional>

enum class RestingStyle {
    plain, lightsLow, moonlight, standby, dustCover, innerSleeve, recordAway, armLocked, stack, sundayHaze,
    pinspot, brushDown, headphones, afterglow, neon, houseplant, stringLights, stillLife, coffeeBreak
};
ORVO_JSON_ENUM(RestingStyle, {RestingStyle::plain, "plain"}, {RestingStyle::lightsLow, "lightsLow"},
               {RestingStyle::moonlight, "moonlight"}, {RestingStyle::standby, "standby"},
               {RestingStyle::dustCover, "dustCover"}, {RestingStyle::innerSleeve, "innerSleeve"},
               {RestingStyle::recordAway, "recordAway"}, {RestingStyle::armLocked, "armLocked"},
               {RestingStyle::stack, "stack"}, {RestingStyle::sundayHaze, "sundayHaze"}, {RestingStyle::pinspot, "pinspot"},
               {RestingStyle::brushDown, "brushDown"}, {RestingStyle::headphones, "headphones"},
               {RestingStyle::afterglow, "afterglow"}, {RestingStyle::neon, "neon"}, {RestingStyle::houseplant, "houseplant"},
               {RestingStyle::stringLights, "stringLights"}, {RestingStyle::stillLife, "stillLife"},
               {RestingStyle::coffeeBreak, "coffeeBreak"});

enum class RestingDeck { turntable, cassette, classic };
ORVO_JSON_ENUM(RestingDeck, {RestingDeck::turntable, "turntable"}, {RestingDeck::cassette, "cassette"},
               {RestingDeck::classic, "classic"});

QString title(RestingStyle style);
// Whether the preset's scene can be shown as it is on that kind of deck.
bool isAvailable(RestingStyle style, RestingDeck on);
// "Turntables only" for a preset a tape deck cannot show; the same whatever deck the user has.
std::optional<QString> availabilityNote(RestingStyle style);
