/*
 * Turns the inspector's choices into changes of the builder's pick, and reads the pick back for
 * the footer and the save button. An action copies the pick, alters the copy and stores it inside
 * recordEdit, tagged with the kind of change. Custom colours take two steps: the last picked
 * colour is applied at once, then the colour panel opens and its callback stores and applies the
 * new one. labelSizeSet, setFinish and useCustomArmColor write without recording, so their callers
 * must do the grouping.
 */
#include "InspectorActions.h"

#include "Display/LiveWallpaperDesigns.h"

namespace Inspector {

namespace {

// One tracked edit that writes the pick's settings.
void editCustom(WallpaperBuilder& b, Change change, const std::function<void(Custom&)>& write)
{
    b.recordEdit([&] {
        auto p = b.pick();
        write(p.custom);
        b.pick.set(std::move(p));
    }, change);
}

// One tracked edit that applies a look and settings, keeping no origin of its own.
void applyEdit(WallpaperBuilder& b, Change change, const QString& look, const Custom& custom)
{
    b.recordEdit([&] { b.apply(look, custom); }, change);
}

}  // namespace

void chooseLook(WallpaperBuilder& b, const LiveWallpaper::Preset& record)
{
    // The record itself is passed as the origin, which later gives the footer its name.
    b.recordEdit([&] { b.apply(record.look, record.custom, record); }, Change::look);
}

void revert(WallpaperBuilder& b)
{
    const auto target = b.revertTarget();
    // Target and origin are read before the edit. Passing the origin on keeps the footer's name,
    // which applyEdit would not do.
    const auto origin = b.origin();
    b.recordEdit([&] { b.apply(target.look, target.custom, origin); }, Change::look);
}

std::vector<LiveWallpaper::Preset> lookRecords(const WallpaperBuilder& b)
{
    std::vector<LiveWallpaper::Preset> out = LiveWallpaper::presets();
    // Saved designs are reshaped as presets, so chooseLook takes either kind.
    for (const auto& d : b.designs()) out.push_back({d.id, d.name, d.look, d.custom});
    return out;
}

void chooseBackground(WallpaperBuilder& b, const Background& background)
{
    // A background can change the look as well as the settings, so both come from one result and
    // are applied together.
    const auto next = backgroundPick(b.pick(), background);
    applyEdit(b, Change::background, next.look, next.custom);
}

void choosePattern(WallpaperBuilder& b, Custom::Pattern pattern)
{
    applyEdit(b, Change::background, b.pick().look, patternCustom(b.pick().custom, pattern));
}

void chooseMat(WallpaperBuilder& b, Custom::Pad pad)
{
    Custom c = b.pick().custom;
    c.setPad(pad);
    applyEdit(b, Change::mat, b.pick().look, c);
}

void choosePadColor(WallpaperBuilder& b, const std::optional<Custom::PadColor>& color)
{
    Custom c = b.pick().custom;
    // The mat's own colour is what an unset colour means, so it is never stored.
    c.setPadColor(color && color->kind() == Custom::PadColor::Kind::own ? std::nullopt : color);
    applyEdit(b, Change::mat, b.pick().look, c);
}

void pickCustomMatColor(WallpaperBuilder& b)
{
    const auto picked = b.picked();
    choosePadColor(b, picked);
    // The callback holds the builder by reference, so the builder has to outlive the panel's use
    // of it.
    b.openColorPanel(picked, [&b](Custom::PadColor color) { customMatColorPicked(b, color); });
}

void customMatColorPicked(WallpaperBuilder& b, const Custom::PadColor& color)
{
    // Remembered so that the panel next opens with this colour.
    b.picked.set(color);
    choosePadColor(b, color);
}

void chooseRecordStyle(WallpaperBuilder& b, Custom::RecordStyle style)
{
    editCustom(b, Change::record, [&](Custom& c) { c.setRecordStyle(style); });
}

void chooseDodaz(WallpaperBuilder& b, const std::optional<Custom::Dodaz>& dodaz)
{
    editCustom(b, Change::record, [&](Custom& c) { c.setDodaz(dodaz); });
}

namespace {
std::optional<Custom::Dodaz> dodazOf(const Custom::PadColor& color)
{
    // A colour without components gives no value, and chooseDodaz then clears the setting.
    if (!color.components()) return std::nullopt;
    return Custom::Dodaz::color(color.rawValue());
}
}  // namespace

void chooseCustomDodaz(WallpaperBuilder& b)
{
    const auto picked = b.pickedDodaz();
    chooseDodaz(b, dodazOf(picked));
    b.openColorPanel(picked, [&b](Custom::PadColor color) { dodazColorPicked(b, color); });
}

void dodazColorPicked(WallpaperBuilder& b, const Custom::PadColor& color)
{
    b.pickedDodaz.set(color);
    chooseDodaz(b, dodazOf(color));
}

double labelSizeGet(const WallpaperBuilder& b) { return b.pick().custom.labelSize().value_or(1.0); }

void labelSizeSet(WallpaperBuilder& b, double value)
{
    auto p = b.pick();
    p.custom.setLabelSize(value);
    b.pick.set(std::move(p));
}

void setFinish(WallpaperBuilder& b, Custom::ArmFinish finish)
{
    auto p = b.pick();
    // Silver is stored as unset, so choosing it equals never having chosen. The custom arm colour
    // is cleared too, so that it does not linger beside the finish.
    p.custom.setArmFinish(finish == Custom::ArmFinish::silver ? std::nullopt : std::optional(finish));
    p.custom.setArmColor(std::nullopt);
    b.pick.set(std::move(p));
}

void chooseFinish(WallpaperBuilder& b, Custom::ArmFinish finish)
{
    b.recordEdit([&] { setFinish(b, finish); }, Change::arm);
}

void useCustomArmColor(WallpaperBuilder& b)
{
    const auto picked = b.pickedArm();
    auto p = b.pick();
    // Without components the arm colour is cleared; the stored finish is left as it is.
    p.custom.setArmColor(picked.components() ? std::optional(picked.rawValue()) : std::nullopt);
    b.pick.set(std::move(p));
}

void customArmColorTapped(WallpaperBuilder& b)
{
    b.recordEdit([&] { useCustomArmColor(b); }, Change::arm);
    b.openColorPanel(b.pickedArm(), [&b](Custom::PadColor color) { armColorPicked(b, color); });
}

void armColorPicked(WallpaperBuilder& b, const Custom::PadColor& color)
{
    b.pickedArm.set(color);
    editCustom(b, Change::arm, [&](Custom& c) { c.setArmColor(color.components() ? std::optional(color.rawValue()) : std::nullopt); });
}

void sliderEditingChanged(WallpaperBuilder& b, bool editing, Change change)
{
    // Begin and end must come in pairs around a drag; the kind of change is given at the start
    // only.
    if (editing) b.beginInteraction(change);
    else b.endInteraction();
}

void forgetHiddenHovers(WallpaperBuilder& b, const std::vector<QString>& shownBlocks)
{
    auto names = b.hovered.names();
    const auto gone = std::erase_if(names, [&](const auto& entry) { return std::find(shownBlocks.begin(), shownBlocks.end(), entry.first) == shownBlocks.end(); });
    // Works on a copy and writes it back only if something was removed, so an unchanged list
    // causes no update.
    if (gone > 0) b.hovered.names.set(std::move(names));
}

FooterInputs footerInputs(const WallpaperBuilder& b)
{
    const auto target = b.revertTarget();
    const auto& p = b.pick();
    FooterInputs f;
    // Either a different look or different settings count as changed.
    f.changed = p.look != target.look || p.custom != target.custom;
    const auto& origin = b.origin();
    f.name = origin ? origin->name : LiveWallpaper::designName(target.look, target.custom, {});
    f.action = LiveWallpaper::builderAction(p.look, p.custom, b.saved().look, b.saved().custom, b.wallpaperOn());
    return f;
}

// Strictly less, so saving stops once maxDesigns designs exist.
bool canSaveLook(const WallpaperBuilder& b) { return int(b.designs().size()) < LiveWallpaper::maxDesigns; }

QString saveLookHelp(const WallpaperBuilder& b)
{
    if (canSaveLook(b)) return QStringLiteral("Keeps this look under a name, under Your Designs (Ctrl+S).");
    return QStringLiteral("You have %1 designs. Delete one to save another.").arg(LiveWallpaper::maxDesigns);
}

}  // namespace Inspector
