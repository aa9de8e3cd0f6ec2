#pragma once
// Colours as the turntable page and the stored wallpaper settings write them: "#rrggbb" in lower case.

#include <QString>

// Each channel 0…1; one that is not above 0 (NaN included) is 0, others round half away from zero
// after capping at 1.
QString hexColor(double red, double green, double blue);
