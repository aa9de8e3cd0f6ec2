#pragma once
// The material of the platter under the record, as the user picked it; kept in "platter.json".

#include "Json.h"

#include <QString>

enum class PlatterSurface {
    matteFelt,
    ribbedRubber,
    cork,
    stitchedLeather,
    machinedAluminium,
    clearAcrylic,
    printedSlipmat,
    twoTone,
};
ORVO_JSON_ENUM(PlatterSurface, {PlatterSurface::matteFelt, "matteFelt"}, {PlatterSurface::ribbedRubber, "ribbedRubber"},
               {PlatterSurface::cork, "cork"}, {PlatterSurface::stitchedLeather, "stitchedLeather"},
               {PlatterSurface::machinedAluminium, "machinedAluminium"},
               {PlatterSurface::clearAcrylic, "clearAcrylic"}, {PlatterSurface::printedSlipmat, "printedSlipmat"},
               {PlatterSurface::twoTone, "twoTone"});

QString title(PlatterSurface surface);
