#pragma once
// The gallery's measures: how many columns the shelf grid has, the factor that scales a cell's
// design size to one column, the height of a scene card for the main screen's shape, and the widths
// at which the sidebar hides and shows by itself.

#include <QSizeF>

namespace GalleryLayout {

inline constexpr double designWidth = 356;
inline constexpr double deckHeight = 170;
inline constexpr double deckRadius = 13;
inline constexpr double sceneRadius = 10;
inline constexpr double columnGap = 24;
inline constexpr double rowGap = 28;
// Below it the sidebar hides by itself and the wallpaper toggle says less.
inline constexpr double narrowWidth = 900;
// From it the grid has three columns and the sidebar takes its wider ideal width.
inline constexpr double wideWidth = 1280;
// Without a remembered choice the Wallpaper shelf shows the sidebar only from this width.
inline constexpr double wallpaperSidebarWidth = 1500;

int columns(double windowWidth);
// 1 before the grid is measured; else one column's width over the design width.
double cellScale(double gridWidth, double windowWidth);
// 356 wide and as high as the main screen's shape makes it, rounded to the nearest point.
double sceneCardHeight(QSizeF mainScreen);

}  // namespace GalleryLayout
