#pragma once
// The builder's inspector as views of the builder: the column beside the preview (the section of
// the builder's item in a scroll area, a divider, the look footer), each section's blocks, the looks
// grid, and the shared pieces the sections are made of (square swatch tiles, round chips, the
// selection mark, header rows whose value follows the swatch under the pointer, slider rows).

#include "InspectorActions.h"

#include <Input/Gestures.h>
#include <Shape.h>
#include <View.h>

#include <QImage>

#include <functional>
#include <optional>

namespace Inspector {

// The new-features tour's steps that point into the inspector and the footer.
enum class TourStep { background, mat, drag, save, use };
enum class TipEdge { top, leading };

// What the inspector leaves to the rest of the builder's window.
struct Hooks {
    // Attaches the tour tip of a step to a view; without one the view stays as it is.
    std::function<views::View(const views::View&, TourStep, TipEdge)> tourTip;
    // Whether the tour runs (Return then does not use the look).
    std::function<bool()> tourActive;
    // The desktop picture as a swatch fills its frame; without one, the builder's `picture`, else a
    // grey gradient.
    std::function<views::View(const WallpaperBuilder&)> pictureSwatch;
    // A card stored on disk under a drawing key.
    std::function<std::optional<QImage>(const QString&)> storedCard;
    // Opens the naming alert for a new design.
    std::function<void()> startNamingDesign;
};

// A row of square swatches (the backgrounds, the mats): the items and the one in use, each item's
// name and picture, what choosing one does, the group its hovered name goes to, and the tour step
// whose tip the anchor item carries (none, or an item not in the row: no tip).
template <typename Item>
struct SwatchRow {
    std::vector<Item> items;
    Item selected;
    std::function<QString(const Item&)> name;
    std::function<QString(const Item&)> id;
    std::function<void(const Item&)> select;
    std::function<views::View(const Item&)> tile;
    QString group;
    std::optional<TourStep> tipStep;
    std::optional<Item> tipItem;
};
// A row's cells by position, for the caller's grid; the row adds no layout of its own.
struct SwatchCells {
    int count = 0;
    std::function<views::View(int)> cell;
    std::function<QString(int)> id;
};
SwatchCells swatchRow(WallpaperBuilder& builder, const SwatchRow<Background>& row, const Hooks& hooks = {});
SwatchCells padSwatchRow(WallpaperBuilder& builder, const SwatchRow<LiveWallpaper::Custom::Pad>& row, const Hooks& hooks = {});

// The whole column: the section, a divider and the footer, filling the width it is offered.
views::View inspector(WallpaperBuilder& builder, const Hooks& hooks = {});
// The stack of an item's blocks (also the content of the part popover over the preview).
views::View inspectorSection(WallpaperBuilder& builder, LiveWallpaper::BuilderItem item, const Hooks& hooks = {});
// Revert, and "Use This Look" or the "In Use" badge.
views::View lookFooter(WallpaperBuilder& builder, const FooterInputs& inputs, const Hooks& hooks = {});
views::View inspectorFooter(WallpaperBuilder& builder, const Hooks& hooks = {});
views::View inUseBadge(const Hooks& hooks = {});
// "Save Look", which the preview column places beside the section list.
views::View saveLookButton(WallpaperBuilder& builder, const Hooks& hooks = {});

// The looks grid over the records given.
views::View swatchGrid(WallpaperBuilder& builder, const std::vector<LiveWallpaper::Preset>& records, const Hooks& hooks = {});
// "Rename…" and "Delete…" for a saved design; nothing for a preset.
std::vector<views::MenuItem> designMenu(WallpaperBuilder& builder, const QString& id);

// Header row of a titled block; the title is also the group whose hovered name replaces the value.
views::View sectionHeader(WallpaperBuilder& builder, const QString& title, const std::optional<QString>& value);

// Pieces.
views::View pickedMark(const views::View& content, bool isSelected, const views::Shape& ring, double reach);
views::View swatchLabel(const views::View& content, bool selected);
views::View chipLabel(const views::View& content, bool selected);
views::View swatchRing(QSizeF corner, double opacity);
views::View chipRing();
views::View capsuleRing(double opacity, double width);
views::View sliderEnds(const QString& low, const QString& high);
views::View customColorFill(double red, double green, double blue);
views::View blackDodazFill();
views::View albumDodazFill();
views::View finishSwatch(LiveWallpaper::Custom::ArmFinish finish);

// Tile contents.
views::View deskSwatch(LiveWallpaper::Custom::Desk desk);
views::View matSwatch(LiveWallpaper::Custom::Pad pad);
views::View padImage(LiveWallpaper::Custom::Pad pad);
views::View patternImage(LiveWallpaper::Custom::Pattern pattern);
views::View recordImage(LiveWallpaper::Custom::RecordStyle style);

}  // namespace Inspector
