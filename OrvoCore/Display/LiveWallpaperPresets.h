#pragma once
// The built-in wallpaper presets, the plainest (look, settings) pair that many drafts share, how a
// draft is matched to a preset, and the builder's answers about a draft: what its main button does and
// how its status reads.

#include "Display/LiveWallpaperCustom.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace LiveWallpaper {

struct Preset {
    QString id;
    QString name;
    QString look;
    Custom custom;

    bool operator==(const Preset&) const = default;
};

// What the builder's main button does for a draft.
enum class BuilderAction { use, inUse };

struct OwnParts {
    Custom::Desk desk;
    Custom::Pad pad;
    bool operator==(const OwnParts&) const = default;
};

struct LookAndCustom {
    QString look;
    Custom custom;
    bool operator==(const LookAndCustom&) const = default;
};

struct PresetMatch {
    Preset preset;
    bool isEdited = false;
    bool operator==(const PresetMatch&) const = default;
};

// The five built-in presets, in the builder's order.
const std::vector<Preset>& presets();

// The look families that take custom settings ("lamplight-", "picture-", "sunpatch-").
bool isCustomizable(const QString& look);
// Only the lamp-lit desks offer desk surfaces.
bool hasDeskOptions(const QString& look);
// The desk and mat a look shows when its settings name none.
OwnParts ownParts(const QString& of);

// The canonical pair: a lamp-lit desk whose desk and mat are another look's own parts becomes that look,
// settings that the look cannot show are dropped, and choices equal to the look's own are left absent.
LookAndCustom plainest(const QString& look, const Custom& custom);

// The first preset whose look, desk, pattern, mat and mat colour the draft's plainest form shares;
// edited when anything else differs.
std::optional<PresetMatch> preset(const QString& of, const Custom& custom);

// Whether using the draft would change anything.
bool canApply(const QString& look, const Custom& custom, const QString& savedLook, const Custom& savedCustom, bool isOn);
BuilderAction builderAction(const QString& look, const Custom& custom, const QString& savedLook,
                            const Custom& savedCustom, bool isOn);
// "Edited from <name>" or "<name>, unchanged".
QString builderStatus(const QString& from, bool isEdited);

}  // namespace LiveWallpaper
