/*
 * Answers what the builder's window reports: naming, renaming and deleting designs, a new display,
 * a chosen section, a new pick and the tour. Design changes go to the settings first and `designs`
 * is then read back whole, so the list follows the store and `origin` is matched to it by id. The
 * tour's look change goes through recordEdit and apply, while the design methods set `origin`
 * directly and so leave no undo step.
 */
#include "WallpaperBuilder.h"

#include "UserDefaults.h"

#include <QStringList>

#include <algorithm>

using LiveWallpaper::BuilderItem;

void WallpaperBuilder::startNamingDesign()
{
    QStringList taken;
    for (const auto& d : designs()) taken << d.name;
    name.set(LiveWallpaper::designName(pick().look, pick().custom, taken));
    naming.set(Naming{});
}

void WallpaperBuilder::saveNamedDesign(const Naming& given)
{
    // The alert hands over the builder's own `naming`, which may change under it.
    const Naming n = given;
    UserDefaults& defaults = *services_.defaults;
    if (!n.design) {
        // A save that gives back no design leaves the origin alone; the list is read again either
        // way.
        if (const auto d = LiveWallpaper::saveDesign(name(), pick().look, pick().custom, defaults))
            origin.set(LiveWallpaper::Preset{d->id, d->name, d->look, d->custom});
    } else {
        LiveWallpaper::renameDesign(n.design->id, name(), defaults);
    }
    designs.set(LiveWallpaper::designs(defaults));
    // A renamed origin carries its new name.
    if (const auto& o = origin()) {
        for (const auto& d : designs()) {
            if (d.id != o->id) continue;
            origin.set(LiveWallpaper::Preset{d.id, d.name, d.look, d.custom});
            break;
        }
    }
}

void WallpaperBuilder::deleteDesign(const LiveWallpaper::Design& design)
{
    UserDefaults& defaults = *services_.defaults;
    // The design may be an entry of the list about to be replaced.
    const QString id = design.id;
    LiveWallpaper::deleteDesign(id, defaults);
    designs.set(LiveWallpaper::designs(defaults));
    if (origin() && origin()->id == id) {
        // The built-in preset the pick matches, edited or not.
        const auto match = LiveWallpaper::preset(pick().look, pick().custom);
        // With no match the origin is empty, and revertTarget falls back to `startLook`.
        origin.set(match ? std::optional(match->preset) : std::nullopt);
    }
}

void WallpaperBuilder::screenChanged(const std::optional<DisplayScreen>& screen)
{
    display.set(Display(screen));
}

void WallpaperBuilder::selectSection(BuilderItem section, bool wide)
{
    selectedFromPreview.set(false);
    scrollToGroupID.set(std::nullopt);
    // Setting `item` to the value it already has would be no change, so the outline is asked for
    // directly.
    if (item() == section) outlinePart(section);
    else item.set(section);
    if (!wide) showsInspector.set(true);
}

void WallpaperBuilder::pickChanged()
{
    if (LiveWallpaper::unavailableReason(item(), pick().look, pick().custom)) item.set(BuilderItem::background);
}

void WallpaperBuilder::tourBecameActive(bool active, bool otherStep)
{
    if (!active || otherStep) return;
    const auto& all = LiveWallpaper::presets();
    const auto it = std::find_if(all.begin(), all.end(), [](const LiveWallpaper::Preset& p) { return p.look == QLatin1StringView("picture-mat"); });
    if (it == all.end()) return;
    const LiveWallpaper::Preset preset = *it;
    // If the pick and origin are this preset already, no step is recorded, but the inspector still
    // opens on Background.
    recordEdit([&] { apply(preset.look, preset.custom, preset); }, Change::look);
    showsInspector.set(true);
    item.set(BuilderItem::background);
}
