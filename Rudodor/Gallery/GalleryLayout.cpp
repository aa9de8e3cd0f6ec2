/*
 * Turns window, grid and screen sizes into the column count, cell scale and card height.
 */
#include "GalleryLayout.h"

#include <cmath>

namespace GalleryLayout {

int columns(double windowWidth) { return windowWidth >= wideWidth ? 3 : 2; }

double cellScale(double gridWidth, double windowWidth)
{
    if (gridWidth <= 0) return 1;
    const int n = columns(windowWidth);
    const double gutters = columnGap * (n - 1);
    // A 736 point grid in a 1040 point window gives (736 - 24) / 2 / 356 = 1.
    return (gridWidth - gutters) / n / designWidth;
}

double sceneCardHeight(QSizeF mainScreen)
{
    if (mainScreen.width() <= 0 || mainScreen.height() <= 0) mainScreen = QSizeF(1440, 900);
    return std::round(designWidth * mainScreen.height() / mainScreen.width());
}

}  // namespace GalleryLayout
