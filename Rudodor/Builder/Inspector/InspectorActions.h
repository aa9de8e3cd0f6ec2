#pragma once
// What the inspector's controls do to the builder: every choice is one tracked edit of the pick under
// its section's change, so it is undone in one step and announced with its note.

#include "InspectorRules.h"

namespace Inspector {

using Change = LiveWallpaper::DraftHistory::Change;

// Looks.
void chooseLook(WallpaperBuilder& builder, const LiveWallpaper::Preset& record);
void revert(WallpaperBuilder& builder);
// The grid's records: the presets, then the saved designs, newest first.
std::vector<LiveWallpaper::Preset> lookRecords(const WallpaperBuilder& builder);

// Background and pattern.
void chooseBackground(WallpaperBuilder& builder, const Background& background);
void choosePattern(WallpaperBuilder& builder, Custom::Pattern pattern);

// Mat and its colour.
void chooseMat(WallpaperBuilder& builder, Custom::Pad pad);
void choosePadColor(WallpaperBuilder& builder, const std::optional<Custom::PadColor>& color);
void pickCustomMatColor(WallpaperBuilder& builder);
void customMatColorPicked(WallpaperBuilder& builder, const Custom::PadColor& color);

// Record.
void chooseRecordStyle(WallpaperBuilder& builder, Custom::RecordStyle style);
void chooseDodaz(WallpaperBuilder& builder, const std::optional<Custom::Dodaz>& dodaz);
void chooseCustomDodaz(WallpaperBuilder& builder);
void dodazColorPicked(WallpaperBuilder& builder, const Custom::PadColor& color);
double labelSizeGet(const WallpaperBuilder& builder);
void labelSizeSet(WallpaperBuilder& builder, double value);

// Turntable.
void chooseFinish(WallpaperBuilder& builder, Custom::ArmFinish finish);
void setFinish(WallpaperBuilder& builder, Custom::ArmFinish finish);
void customArmColorTapped(WallpaperBuilder& builder);
void useCustomArmColor(WallpaperBuilder& builder);
void armColorPicked(WallpaperBuilder& builder, const Custom::PadColor& color);

// A slider's hold: one continuous edit from the press to the release.
void sliderEditingChanged(WallpaperBuilder& builder, bool editing, Change change);

// Drops the hovered names of groups whose blocks are no longer shown.
void forgetHiddenHovers(WallpaperBuilder& builder, const std::vector<QString>& shownBlocks);

// The footer's inputs: whether Revert has anything to do, the name of the look being edited, and
// whether the main button uses the look or shows it is in use.
struct FooterInputs {
    bool changed = false;
    QString name;
    LiveWallpaper::BuilderAction action = LiveWallpaper::BuilderAction::use;
    bool operator==(const FooterInputs&) const = default;
};
FooterInputs footerInputs(const WallpaperBuilder& builder);

// "Save Look": usable while fewer than the most designs are saved; its help says which.
bool canSaveLook(const WallpaperBuilder& builder);
QString saveLookHelp(const WallpaperBuilder& builder);

}  // namespace Inspector
