#pragma once
// The inspector's rules, apart from any drawing: which background and mat a pick shows, what choosing
// a background or a pattern makes of the pick, which blocks a section holds, what each header and
// colour chip says, and where the panel scrolls when the section or the asked-for group changes.

#include "WallpaperBuilder.h"

#include "Display/LiveWallpaperDrafts.h"
#include "Display/LiveWallpaperPresets.h"

#include <QString>

#include <optional>
#include <vector>

namespace Inspector {

using Custom = LiveWallpaper::Custom;
using Pick = WallpaperBuilder::Pick;

// One swatch of the Background row: a desk surface, or the user's own desktop picture.
struct Background {
    std::optional<Custom::Desk> desk;  // none: the desktop picture

    static Background picture() { return {}; }
    static Background of(Custom::Desk d) { return {d}; }
    bool isPicture() const { return !desk; }
    // "picture", or the desk's stored key.
    QString id() const;
    // "Your Wallpaper", or the desk's name.
    QString name() const;
    bool operator==(const Background&) const = default;
};

// The Background row: the desktop picture first, then every desk in its declared order.
const std::vector<Background>& backgrounds();

// The background and mat the pick shows: its own choice, else what its look shows of its own.
Background currentBackground(const Pick& pick);
Custom::Pad currentPad(const Pick& pick);

// What the pick becomes when a background swatch is chosen. The picture leaves the look's surface
// settings behind; a desk chosen from the picture look starts again from the lamp-lit desk; a desk
// chosen elsewhere keeps everything else.
LiveWallpaper::LookAndCustom backgroundPick(const Pick& pick, const Background& background);
// The settings after a pattern is chosen: the first pattern is the paper's own, so it is stored unset.
Custom patternCustom(const Custom& custom, Custom::Pattern pattern);
// The image name's key of a pattern ("soundfig" for the sound figure).
QString patternImageKey(Custom::Pattern pattern);
// The pattern in use: the paper's own while none is stored.
Custom::Pattern currentPattern(const Custom& custom);
Custom::RecordStyle currentRecordStyle(const Custom& custom);

// The blocks a section shows for the pick, by title, top to bottom.
std::vector<QString> blockTitles(LiveWallpaper::BuilderItem item, const Pick& pick);
bool showsPattern(const Pick& pick);
bool showsMatColor(const Pick& pick);
bool showsRecordExtras(const Pick& pick);

// Header values.
QString patternValue(const Custom& custom);
QString padColorValue(const Custom& custom);
QString dodazValue(const Custom& custom);
QString armValue(const Custom& custom);
QString finishValue(const Custom& custom);

// A round chip of a colour row: its name (header, hover and accessibility), its help and whether it is
// the chosen one.
struct Chip {
    QString name;
    QString help;
    bool selected = false;
    bool operator==(const Chip&) const = default;
};
// The mat's own colour, the album's and the custom one; `color` is the stored colour, own when unset.
std::vector<Chip> matColorChips(const Custom::PadColor& color, const Custom::PadColor& picked);
// Black, the album's colour and the custom one.
std::vector<Chip> dodazChips(const Custom& custom);
// The three metal finishes and the custom colour.
std::vector<Chip> finishChips(bool hasArmColor, Custom::ArmFinish finish);
// The channels a custom chip shows: black when the colour has none.
std::tuple<double, double, double> chipComponents(const Custom::PadColor& color);

// Where the panel scrolls: a section to its top at once, or a group to the top, animated, once the
// change has been drawn.
struct ScrollRequest {
    QString id;
    bool animated = false;
    bool operator==(const ScrollRequest&) const = default;
};
// The id the section of an item carries in the panel.
QString sectionID(LiveWallpaper::BuilderItem item);
// The shown section changed.
ScrollRequest scrollToItem(const std::optional<QString>& groupID, LiveWallpaper::BuilderItem item);
// Part picking asked again; nothing without a group.
std::optional<ScrollRequest> scrollToGroup(const std::optional<QString>& groupID);

}  // namespace Inspector
