// The builder's colour rows and the shared colour dialog.

#include "WallpaperBuilder.h"

#include <cmath>

using LiveWallpaper::Custom;

void WallpaperBuilder::openColorPanel(const Custom::PadColor& color, std::function<void(Custom::PadColor)> onPick)
{
    const auto [r, g, b] = color.components().value_or(std::tuple(0.0, 0.0, 0.0));
    // Replaces the row that opened the dialog before: from now on only this row is fed.
    colorPanel_->onPick = [onPick = std::move(onPick)](const QColor& picked) { colorPanelPicked(picked, onPick); };
    colorPanel_->activate(QColor::fromRgbF(float(r), float(g), float(b)));
}

void WallpaperBuilder::colorPanelPicked(const QColor& color, const std::function<void(Custom::PadColor)>& onPick)
{
    if (!color.isValid()) return;
    // Extended sRGB keeps channels outside 0…1, which the colour text then clamps.
    const QColor srgb = color.toExtendedRgb();
    onPick(Custom::PadColor::color(srgb.redF(), srgb.greenF(), srgb.blueF()));
}
