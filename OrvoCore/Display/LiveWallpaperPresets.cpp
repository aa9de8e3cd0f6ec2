/*
 * Brings a look and its settings to one plainest form, so that different ways of describing the
 * same desk and mat compare equal. `preset()` uses that form to find the built-in preset a draft
 * belongs to and whether it was edited. The remaining functions tell the builder which options a
 * look has, whether there is anything to apply and what its status says.
 */
#include "Display/LiveWallpaperPresets.h"

#include "Display/LiveWallpaperLooks.h"

namespace LiveWallpaper {

namespace {

using Desk = Custom::Desk;
using Pad = Custom::Pad;

bool isLamplight(const QString& look) { return look.startsWith(QStringLiteral("lamplight-")); }
bool isPicture(const QString& look) { return look.startsWith(QStringLiteral("picture-")); }

// A mat that cannot be coloured loses its colour; one that can drops "its own", which is its default.
void settleMatColour(Custom& c, Pad effectiveMat)
{
    if (!takesColor(effectiveMat)) c.setPadColor(std::nullopt);
    else if (c.padColor() && c.padColor()->kind() == Custom::PadColor::Kind::own) c.setPadColor(std::nullopt);
}

// Turns an optional setting into its stored name for comparing; absent matches only absent.
template <class E>
std::optional<QString> key(const std::optional<E>& value)
{
    return value ? std::optional(json::rawValue(*value)) : std::nullopt;
}

std::optional<QString> padKey(const std::optional<Pad>& pad)
{
    return pad ? std::optional(rawValue(*pad)) : std::nullopt;
}

std::optional<QString> padColorKey(const std::optional<Custom::PadColor>& colour)
{
    return colour ? std::optional(colour->rawValue()) : std::nullopt;
}

}  // namespace

const std::vector<Preset>& presets()
{
    // Custom settings here must already be in the form `plainest` returns, because `preset()`
    // compares them as they stand. A walnut desk spelled out for "lamplight-walnut" would never
    // match.
    static const std::vector<Preset> all = [] {
        Custom rosewood;
        rosewood.setDesk(Desk::rosewood);
        rosewood.setPad(Pad::leather);
        Custom oxblood;
        oxblood.setDesk(Desk::oxblood);
        oxblood.setX(0.1);
        oxblood.setY(0.15);
        oxblood.setSize(0.75);
        Custom inkpaper;
        inkpaper.setDesk(Desk::inkpaper);
        return std::vector<Preset>{
            {"preset-rosewood-leather", "Rosewood Blotter", "lamplight-walnut", rosewood},
            {"preset-oxblood-small", "Oxblood, Small", "lamplight-walnut", oxblood},
            {"lamplight-felt", "Felt on White Oak", "lamplight-felt", Custom()},
            {"preset-inkpaper", "Ink & Paper", "lamplight-walnut", inkpaper},
            {"picture-mat", "Your Wallpaper", "picture-mat", Custom()},
        };
    }();
    return all;
}

bool isCustomizable(const QString& look)
{
    return isLamplight(look) || isPicture(look) || look.startsWith(QStringLiteral("sunpatch-"));
}

bool hasDeskOptions(const QString& look) { return isLamplight(look); }

// Looks not listed, "lamplight-walnut" among them, have a walnut desk and no mat. The pairs of the
// offered "lamplight-" looks must differ, or `plainest` could reach only the first of two equal
// ones.
OwnParts ownParts(const QString& of)
{
    if (of == QLatin1StringView("lamplight-oak")) return {Desk::oak, Pad::bare};
    if (of == QLatin1StringView("lamplight-ash")) return {Desk::ash, Pad::bare};
    if (of == QLatin1StringView("lamplight-leather")) return {Desk::walnut, Pad::leather};
    if (of == QLatin1StringView("lamplight-nero")) return {Desk::nero, Pad::bare};
    if (of == QLatin1StringView("lamplight-felt")) return {Desk::oak, Pad::felt};
    if (of == QLatin1StringView("picture-mat")) return {Desk::walnut, Pad::felt};
    return {Desk::walnut, Pad::bare};
}

LookAndCustom plainest(const QString& look, const Custom& custom)
{
    Custom c = custom;
    // The pattern counts only for an ink-paper desk on a "lamplight-" look and is dropped
    // everywhere else.
    if (!(isLamplight(look) && custom.desk() == Desk::inkpaper)) c.setPattern(std::nullopt);
    if (custom.recordStyle() == Custom::RecordStyle::picture) {
        c.setDodaz(std::nullopt);
        c.setLabelSize(std::nullopt);
    }

    if (isPicture(look)) {
        // Desk and lamp are reset for a picture look, so leftovers from another look can't make
        // two equal designs differ.
        c.setDesk(std::nullopt);
        c.setLamp(Custom::Lamp());
        const OwnParts own = ownParts(look);
        // Worked out before the setting is cleared, since the colour rule needs the mat that is
        // really shown.
        const Pad mat = custom.pad().value_or(own.pad);
        if (custom.pad() == own.pad) c.setPad(std::nullopt);
        settleMatColour(c, mat);
        return {look, c};
    }
    if (isLamplight(look)) {
        const OwnParts own = ownParts(look);
        // The desk and mat as shown, whichever of the look or the settings they come from. For
        // "lamplight-felt" with a walnut desk and a leather mat the loop finds
        // "lamplight-leather", and both settings become absent.
        const OwnParts effective{custom.desk().value_or(own.desk), custom.pad().value_or(own.pad)};
        // Kept when no offered look has this desk and mat. "lamplight-oak" with a rosewood desk
        // becomes "lamplight-walnut" with the desk still set to rosewood, and the bare mat needs
        // no setting.
        QString target = defaultLook();
        for (const Look& candidate : looks()) {
            if (isLamplight(candidate.id) && ownParts(candidate.id) == effective) {
                target = candidate.id;
                break;
            }
        }
        const OwnParts t = ownParts(target);
        // Only what differs from the target look is kept, so the parts must be compared with the
        // target's and not with those of the look passed in.
        c.setDesk(effective.desk == t.desk ? std::nullopt : std::optional(effective.desk));
        c.setPad(effective.pad == t.pad ? std::nullopt : std::optional(effective.pad));
        settleMatColour(c, effective.pad);
        return {target, c};
    }
    return {look, c};
}

std::optional<PresetMatch> preset(const QString& of, const Custom& custom)
{
    const LookAndCustom p = plainest(of, custom);
    for (const Preset& candidate : presets()) {
        const Custom& pc = candidate.custom;
        // Look, desk, pattern, mat and mat colour decide which preset it is; other settings only
        // mark it as edited. An oxblood desk at another size than 0.75 still belongs to "Oxblood,
        // Small", with the second value of the match true.
        if (candidate.look == p.look && key(pc.desk()) == key(p.custom.desk()) &&
            key(pc.pattern()) == key(p.custom.pattern()) && padKey(pc.pad()) == padKey(p.custom.pad()) &&
            padColorKey(pc.padColor()) == padColorKey(p.custom.padColor()))
            return PresetMatch{candidate, !(p.look == candidate.look && p.custom == candidate.custom)};
    }
    return std::nullopt;
}

bool canApply(const QString& look, const Custom& custom, const QString& savedLook, const Custom& savedCustom, bool isOn)
{
    // While the wallpaper is off, even an unchanged look can be applied, which turns the action
    // into `use`. The settings are compared as given, without `plainest`.
    return !isOn || look != savedLook || custom != savedCustom;
}

BuilderAction builderAction(const QString& look, const Custom& custom, const QString& savedLook,
                            const Custom& savedCustom, bool isOn)
{
    return canApply(look, custom, savedLook, savedCustom, isOn) ? BuilderAction::use : BuilderAction::inUse;
}

QString builderStatus(const QString& from, bool isEdited)
{
    return isEdited ? QStringLiteral("Edited from ") + from : from + QStringLiteral(", unchanged");
}

}  // namespace LiveWallpaper
