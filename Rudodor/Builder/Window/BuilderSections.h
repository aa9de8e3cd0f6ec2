#pragma once
// The builder's sections as its window shows them: their names and symbols, the rule that makes a
// window wide, the inspector column's width limits and how a drag, a double click or an assistive
// adjustment changes it, and the short summary each section button speaks.

#include "WallpaperBuilder.h"

#include "Display/LiveWallpaperDrafts.h"

#include <QString>

#include <optional>
#include <vector>

namespace BuilderSections {

using Item = LiveWallpaper::BuilderItem;

// In the order of the section bar and of the Ctrl+1 … Ctrl+6 shortcuts.
const std::vector<Item>& all();
QString name(Item item);
QString symbol(Item item);

// From this width on the inspector is a column beside the preview; below it, a floating card.
constexpr double wideWidth = 760;
constexpr bool isWide(double width) { return width >= wideWidth; }

constexpr double minPanelWidth = 220;
constexpr double defaultPanelWidth = 300;
constexpr double maxPanelWidth = 560;
constexpr double floatingWidth = 320;
constexpr double adjustStep = 20;

double clampedPanelWidth(double width);
// Dragging the handle left widens the column.
double draggedPanelWidth(double start, double translation);
// An assistive increment or decrement of the stored width.
double adjustedPanelWidth(double stored, bool increment);
// "300 points": the stored width, truncated.
QString panelWidthValue(double stored);

// The background in use: "Your Wallpaper" for a look over the desktop picture, else the desk's name.
QString backgroundName(const WallpaperBuilder::Pick& pick);
bool showsInkPaper(const WallpaperBuilder::Pick& pick);
// The mat in use: the chosen one, else the look's own.
LiveWallpaper::Custom::Pad padInUse(const WallpaperBuilder::Pick& pick);

// What a section button says of its section for the pick that started from `origin`.
QString summary(Item item, const WallpaperBuilder::Pick& pick, const std::optional<LiveWallpaper::Preset>& origin);

}  // namespace BuilderSections
