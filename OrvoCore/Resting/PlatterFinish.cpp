/*
 * Supplies the display name of each platter finish, and an empty string for a value outside the
 * enum.
 */
#include "Resting/PlatterFinish.h"

QString title(PlatterFinish finish)
{
    switch (finish) {
    case PlatterFinish::dark: return QStringLiteral("Dark");
    case PlatterFinish::graphite: return QStringLiteral("Graphite");
    case PlatterFinish::silver: return QStringLiteral("Silver");
    case PlatterFinish::deckMatched: return QStringLiteral("Deck-Matched");
    }
    return {};
}
