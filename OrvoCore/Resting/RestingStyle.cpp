/*
 * Gives resting scenes their display names and judges whether a deck can show them. Availability
 * is not stored: a RestingScene is built from the style and counts as available when it reports no
 * problems for the deck. The user-facing note reuses that same check.
 */
#include "Resting/RestingStyle.h"

#include "Resting/RestingScene.h"

QString title(RestingStyle style)
{
    switch (style) {
    // Display text is separate from the JSON name: this style is stored as "plain" but shown as
    // "Not Playing".
    case RestingStyle::plain: return QStringLiteral("Not Playing");
    case RestingStyle::lightsLow: return QStringLiteral("Lights Low");
    case RestingStyle::moonlight: return QStringLiteral("Moonlight");
    case RestingStyle::standby: return QStringLiteral("Standby");
    case RestingStyle::dustCover: return QStringLiteral("Dust Cover");
    case RestingStyle::innerSleeve: return QStringLiteral("Inner Sleeve");
    case RestingStyle::recordAway: return QStringLiteral("Record Away");
    case RestingStyle::armLocked: return QStringLiteral("Arm Locked");
    case RestingStyle::stack: return QStringLiteral("The Stack");
    case RestingStyle::sundayHaze: return QStringLiteral("Sunday Haze");
    case RestingStyle::pinspot: return QStringLiteral("Pinspot");
    case RestingStyle::brushDown: return QStringLiteral("Brush Down");
    case RestingStyle::headphones: return QStringLiteral("Headphones");
    case RestingStyle::afterglow: return QStringLiteral("Afterglow");
    case RestingStyle::neon: return QStringLiteral("Neon");
    case RestingStyle::houseplant: return QStringLiteral("Houseplant");
    case RestingStyle::stringLights: return QStringLiteral("String Lights");
    case RestingStyle::stillLife: return QStringLiteral("Still Life");
    case RestingStyle::coffeeBreak: return QStringLiteral("Coffee Break");
    }
    // Reached only for a value outside the enumerators; the result is then a null string.
    return {};
}

bool isAvailable(RestingStyle style, RestingDeck on) { return RestingScene(style).problems(on).isEmpty(); }

std::optional<QString> availabilityNote(RestingStyle style)
{
    // Only the cassette deck is tested, so a scene with problems on another deck alone gets no
    // note.
    if (isAvailable(style, RestingDeck::cassette)) return std::nullopt;
    return QStringLiteral("Turntables only");
}
