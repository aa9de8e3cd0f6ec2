/*
 * Works out what the inspector shows from a pick, without storing anything: each function takes a
 * pick, its settings or an item and returns a value. A setting the pick leaves unset falls back to
 * the look's own part or to a fixed default, and the chips, block titles and header values are
 * built on the same fallbacks so that they agree. The two functions that change something,
 * backgroundPick and patternCustom, return the result and leave storing it to the caller.
 */
#include "InspectorRules.h"

#include "Display/LiveWallpaperLooks.h"

namespace Inspector {

using LiveWallpaper::BuilderItem;

QString Background::id() const { return desk ? json::rawValue(*desk) : QStringLiteral("picture"); }

QString Background::name() const { return desk ? LiveWallpaper::name(*desk) : QStringLiteral("Your Wallpaper"); }

const std::vector<Background>& backgrounds()
{
    // Built on the first call and kept, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<Background> all = [] {
        std::vector<Background> out{Background::picture()};
        for (const auto& [desk, raw] : json::EnumTable<Custom::Desk>::cases) out.push_back(Background::of(desk));
        return out;
    }();
    return all;
}

Background currentBackground(const Pick& pick)
{
    // The look is asked before the stored desk: a pick on "picture-mat" shows the picture even if
    // its settings carry a desk.
    if (pick.look.startsWith(QLatin1String("picture-"))) return Background::picture();
    if (pick.custom.desk()) return Background::of(*pick.custom.desk());
    return Background::of(LiveWallpaper::ownParts(pick.look).desk);
}

Custom::Pad currentPad(const Pick& pick) { return pick.custom.pad().value_or(LiveWallpaper::ownParts(pick.look).pad); }

LiveWallpaper::LookAndCustom backgroundPick(const Pick& pick, const Background& background)
{
    const Custom& c = pick.custom;
    // Only a desk chosen while a desk shows takes this path, where one field changes and the rest
    // stays. The picture, or a desk chosen from a picture look, goes on to the fresh settings
    // below.
    if (background.desk && !pick.look.startsWith(QLatin1String("picture-"))) {
        Custom all = c;
        all.setDesk(*background.desk);
        return LiveWallpaper::plainest(pick.look, all);
    }
    // Only the placement and the record and arm travel; the surface, mat and lamp start afresh.
    Custom fresh(c.x(), c.y(), c.size(), std::nullopt, std::nullopt, std::nullopt, Custom::Lamp(), c.arm(), c.armFinish(), c.labelSize(),
                 c.dodaz(), c.recordStyle(), c.armColor(), std::nullopt);
    // The result is built on "picture-mat" even when the pick was already on another look whose
    // name starts with "picture-".
    if (!background.desk) return LiveWallpaper::plainest(QStringLiteral("picture-mat"), fresh);
    fresh.setDesk(*background.desk);
    return LiveWallpaper::plainest(LiveWallpaper::defaultLook(), fresh);
}

Custom patternCustom(const Custom& custom, Custom::Pattern pattern)
{
    Custom out = custom;
    // Unset and suminagashi mean the same to currentPattern, so storing only the other patterns
    // keeps one form for each choice.
    out.setPattern(pattern == Custom::Pattern::suminagashi ? std::nullopt : std::optional(pattern));
    return out;
}

QString patternImageKey(Custom::Pattern pattern)
{
    return pattern == Custom::Pattern::soundfigure ? QStringLiteral("soundfig") : json::rawValue(pattern);
}

Custom::Pattern currentPattern(const Custom& custom) { return custom.pattern().value_or(Custom::Pattern::suminagashi); }

Custom::RecordStyle currentRecordStyle(const Custom& custom) { return custom.recordStyle().value_or(Custom::RecordStyle::classic); }

bool showsPattern(const Pick& pick) { return currentBackground(pick) == Background::of(Custom::Desk::inkpaper); }

bool showsMatColor(const Pick& pick) { return LiveWallpaper::takesColor(currentPad(pick)); }

// A record in the picture style has neither a dodaz nor a label block, so both go together.
bool showsRecordExtras(const Pick& pick) { return currentRecordStyle(pick.custom) != Custom::RecordStyle::picture; }

std::vector<QString> blockTitles(BuilderItem item, const Pick& pick)
{
    // The titles must equal the group names the views write hovered names under, because a change
    // of this list decides which hovered names are dropped.
    switch (item) {
    case BuilderItem::looks: return {QStringLiteral("Looks")};
    case BuilderItem::background:
        if (showsPattern(pick)) return {QStringLiteral("Background"), QStringLiteral("Pattern")};
        return {QStringLiteral("Background")};
    case BuilderItem::mat:
        if (showsMatColor(pick)) return {QStringLiteral("Mat"), QStringLiteral("Color")};
        return {QStringLiteral("Mat")};
    case BuilderItem::record:
        if (showsRecordExtras(pick)) return {QStringLiteral("Record"), QStringLiteral("Dodaz"), QStringLiteral("Label")};
        return {QStringLiteral("Record")};
    case BuilderItem::turntable: return {QStringLiteral("Turntable"), QStringLiteral("Size"), QStringLiteral("Arm"), QStringLiteral("Finish")};
    case BuilderItem::lamp:
        return {QStringLiteral("Lamp"),      QStringLiteral("Warmth"), QStringLiteral("Brightness"),     QStringLiteral("Pool"),
                QStringLiteral("Direction"), QStringLiteral("Shadow"), QStringLiteral("Dim When Paused")};
    }
    return {};
}

QString patternValue(const Custom& custom) { return LiveWallpaper::name(currentPattern(custom)); }

QString padColorValue(const Custom& custom) { return custom.padColor().value_or(Custom::PadColor::own()).name(); }

QString dodazValue(const Custom& custom) { return custom.dodaz().value_or(Custom::Dodaz::black()).name(); }

QString armValue(const Custom& custom) { return LiveWallpaper::name(custom.arm().value_or(Custom::Arm::straight)); }

QString finishValue(const Custom& custom)
{
    // A custom arm colour wins over a stored finish, as it does in finishChips.
    if (custom.armColor()) return QStringLiteral("Custom");
    return LiveWallpaper::name(custom.armFinish().value_or(Custom::ArmFinish::silver));
}

std::vector<Chip> matColorChips(const Custom::PadColor& color, const Custom::PadColor& picked)
{
    using Kind = Custom::PadColor::Kind;
    // The order is fixed: the view takes these by index, 0 for own, 1 for album, 2 for custom. The
    // last is named after `picked`, yet is selected by whether the stored `color` has channels.
    return {{QStringLiteral("Its Own"), QStringLiteral("Its own color"), color.kind() == Kind::own},
            {QStringLiteral("Album"), QStringLiteral("The album's colors"), color.kind() == Kind::album},
            {picked.name(), QStringLiteral("Pick a color"), color.components().has_value()}};
}

std::vector<Chip> dodazChips(const Custom& custom)
{
    using Kind = Custom::Dodaz::Kind;
    // An unset dodaz counts as black, so the first chip is marked for a pick that never chose one.
    const Kind kind = custom.dodaz().value_or(Custom::Dodaz::black()).kind();
    return {{QStringLiteral("Black"), QStringLiteral("Black dodaz"), kind == Kind::black},
            {QStringLiteral("Album"), QStringLiteral("The album's main color"), kind == Kind::album},
            {QStringLiteral("Custom"), QStringLiteral("Pick a color"), kind == Kind::color}};
}

std::vector<Chip> finishChips(bool hasArmColor, Custom::ArmFinish finish)
{
    std::vector<Chip> out;
    // The finishes come in table order with Custom last, which the turntable section relies on to
    // pair them with its buttons. With an arm colour set and finish silver, silver stays unmarked
    // and only Custom is selected.
    for (const auto& [f, raw] : json::EnumTable<Custom::ArmFinish>::cases) {
        const QString n = LiveWallpaper::name(f);
        out.push_back({n, n, !hasArmColor && finish == f});
    }
    out.push_back({QStringLiteral("Custom"), QStringLiteral("Pick a color"), hasArmColor});
    return out;
}

std::tuple<double, double, double> chipComponents(const Custom::PadColor& color) { return color.components().value_or(std::tuple{0.0, 0.0, 0.0}); }

QString sectionID(BuilderItem item) { return json::rawValue(item); }

ScrollRequest scrollToItem(const std::optional<QString>& groupID, BuilderItem item)
{
    // An asked-for group wins over the section that holds it.
    if (groupID) return {*groupID, true};
    return {sectionID(item), false};
}

std::optional<ScrollRequest> scrollToGroup(const std::optional<QString>& groupID)
{
    if (!groupID) return std::nullopt;
    return ScrollRequest{*groupID, true};
}

}  // namespace Inspector
