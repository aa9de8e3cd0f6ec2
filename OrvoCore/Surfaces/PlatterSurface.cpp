/*
 * Gives each platter material its English title, kept apart from the names used in JSON, so a
 * title can be reworded without touching stored choices.
 */
#include "Surfaces/PlatterSurface.h"

QString title(PlatterSurface surface)
{
    switch (surface) {
    case PlatterSurface::matteFelt: return QStringLiteral("Matte Felt");
    case PlatterSurface::ribbedRubber: return QStringLiteral("Ribbed Rubber");
    case PlatterSurface::cork: return QStringLiteral("Cork");
    case PlatterSurface::stitchedLeather: return QStringLiteral("Stitched Leather");
    case PlatterSurface::machinedAluminium: return QStringLiteral("Machined Aluminum");
    case PlatterSurface::clearAcrylic: return QStringLiteral("Clear Acrylic");
    case PlatterSurface::printedSlipmat: return QStringLiteral("Printed Slipmat");
    case PlatterSurface::twoTone: return QStringLiteral("Two-Tone Platter");
    }
    // Reached only by a value outside the enumerators, which gets a null string.
    return {};
}
