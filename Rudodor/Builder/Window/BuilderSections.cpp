/*
 * Supplies the words, symbols and column widths for the builder's sections, as functions that keep
 * no state. Widths from a drag or a step all pass through clampedPanelWidth, so they share one set
 * of limits. The summaries read a pick by one rule: a part the user chose wins, and otherwise the
 * look's own part or a fixed default is named. summary picks the wording for each section and lets
 * a reason for unavailability replace the lamp's or the mat's text.
 */
#include "BuilderSections.h"

#include "Display/LiveWallpaperLooks.h"
#include "Display/LiveWallpaperPresets.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using LiveWallpaper::Custom;

namespace BuilderSections {

const std::vector<Item>& all() { return LiveWallpaper::allBuilderItems(); }

QString name(Item item) { return json::rawValue(item); }

QString symbol(Item item)
{
    // There is no default case, and running past the switch is undefined behaviour, so a new item
    // needs a case here and in summary.
    switch (item) {
    case Item::looks: return QStringLiteral("square.on.square");
    case Item::background: return QStringLiteral("rectangle.split.3x1");
    case Item::lamp: return QStringLiteral("lightbulb.max");
    case Item::mat: return QStringLiteral("rectangle.inset.filled");
    case Item::record: return QStringLiteral("record.circle");
    case Item::turntable: return QStringLiteral("dial.medium");
    }
    Q_UNREACHABLE();
}

double clampedPanelWidth(double width)
{
    // A damaged setting must not leave the column at no width or as wide as the screen.
    if (!std::isfinite(width)) return defaultPanelWidth;
    return std::clamp(width, minPanelWidth, maxPanelWidth);
}

// The translation is subtracted because leftward movement is negative: from 300, a drag of -40
// gives 340.
double draggedPanelWidth(double start, double translation) { return clampedPanelWidth(start - translation); }

double adjustedPanelWidth(double stored, bool increment)
{
    // The limits apply after the step, so 550 goes up to 560 and not 570. A stored NaN stays NaN
    // through the addition and comes out as 300.
    return clampedPanelWidth(stored + (increment ? adjustStep : -adjustStep));
}

QString panelWidthValue(double stored)
{
    // The finite test also guards the conversion, since casting NaN or infinity to an integer is
    // undefined.
    return QString::number(std::isfinite(stored) ? qint64(std::trunc(stored)) : qint64(defaultPanelWidth)) + QStringLiteral(" points");
}

bool showsInkPaper(const WallpaperBuilder::Pick& pick)
{
    // A see-through look shows no desk, so this answer comes before any desk choice still held in
    // the pick.
    if (LiveWallpaper::isSeeThrough(pick.look)) return false;
    return pick.custom.desk().value_or(LiveWallpaper::ownParts(pick.look).desk) == Custom::Desk::inkpaper;
}

QString backgroundName(const WallpaperBuilder::Pick& pick)
{
    if (LiveWallpaper::isSeeThrough(pick.look)) return QStringLiteral("Your Wallpaper");
    return LiveWallpaper::name(pick.custom.desk().value_or(LiveWallpaper::ownParts(pick.look).desk));
}

Custom::Pad padInUse(const WallpaperBuilder::Pick& pick) { return pick.custom.pad().value_or(LiveWallpaper::ownParts(pick.look).pad); }

namespace {

QString looksSummary(const WallpaperBuilder::Pick& pick, const std::optional<LiveWallpaper::Preset>& origin)
{
    // The preset's name takes priority over the look's; the plain word is left for a look id that
    // is not in the list.
    if (origin) return origin->name;
    for (const auto& look : LiveWallpaper::allLooks())
        if (look.id == pick.look) return look.name();
    return QStringLiteral("Look");
}

QString lampSummary(const Custom::Lamp& lamp)
{
    // The comparisons are strict, so a warmth of exactly 0.2 is Neutral and a level of exactly
    // 1.15 is Medium. Warmth 0.3 with level 0.8 reads "Warm, Dim" and then the direction.
    const QString warmth = lamp.warmth() < -0.2 ? QStringLiteral("Cool") : lamp.warmth() > 0.2 ? QStringLiteral("Warm") : QStringLiteral("Neutral");
    const QString level = lamp.level() < 0.85 ? QStringLiteral("Dim") : lamp.level() > 1.15 ? QStringLiteral("Bright") : QStringLiteral("Medium");
    return QStringList{warmth, level, LiveWallpaper::name(lamp.direction())}.join(QStringLiteral(", "));
}

QString matSummary(const WallpaperBuilder::Pick& pick)
{
    const QString mat = LiveWallpaper::name(padInUse(pick));
    const auto& color = pick.custom.padColor();
    // An unset colour and the mat's own colour read the same: the mat's name alone.
    if (!color || color->kind() == Custom::PadColor::Kind::own) return mat;
    return mat + (color->kind() == Custom::PadColor::Kind::album ? QStringLiteral(", Album") : QStringLiteral(", Custom"));
}

QString recordSummary(const Custom& c)
{
    const Custom::RecordStyle style = c.recordStyle().value_or(Custom::RecordStyle::classic);
    // A picture disc returns before the colour is looked at, so a colour kept in the pick is not
    // spoken.
    if (style == Custom::RecordStyle::picture) return QStringLiteral("Picture Disc");
    QString colour = QStringLiteral("Black");
    if (c.dodaz() && c.dodaz()->kind() == Custom::Dodaz::Kind::album) colour = QStringLiteral("Album");
    if (c.dodaz() && c.dodaz()->kind() == Custom::Dodaz::Kind::color) colour = QStringLiteral("Custom");
    return LiveWallpaper::name(style) + QStringLiteral(", ") + colour;
}

QString turntableSummary(const Custom& c)
{
    // Rounded to the nearest whole percent, halves upward: 0.875 reads as 88%.
    const QString size = QString::number(std::lround(c.size() * 100)) + QStringLiteral("%");
    const QString arm = c.arm() == Custom::Arm::curved ? QStringLiteral("Curved") : QStringLiteral("Straight");
    // A custom arm colour hides the chosen finish, and with neither set the arm is called silver.
    const QString finish = c.armColor() ? QStringLiteral("Custom") : LiveWallpaper::name(c.armFinish().value_or(Custom::ArmFinish::silver));
    return size + QStringLiteral(", ") + arm + QStringLiteral(", ") + finish;
}

}  // namespace

QString summary(Item item, const WallpaperBuilder::Pick& pick, const std::optional<LiveWallpaper::Preset>& origin)
{
    const Custom& c = pick.custom;
    switch (item) {
    case Item::looks: return looksSummary(pick, origin);
    case Item::background: {
        QString text = backgroundName(pick);
        // The pattern is named only while the ink paper desk is in use, as the pick can hold one
        // alongside another desk.
        if (showsInkPaper(pick) && c.pattern()) text += QStringLiteral(", ") + LiveWallpaper::name(*c.pattern());
        return text;
    }
    case Item::lamp:
        if (auto reason = LiveWallpaper::unavailableReason(item, pick.look, c)) return *reason;
        return lampSummary(c.lamp());
    case Item::mat:
        if (auto reason = LiveWallpaper::unavailableReason(item, pick.look, c)) return *reason;
        return matSummary(pick);
    case Item::record: return recordSummary(c);
    case Item::turntable: return turntableSummary(c);
    }
    Q_UNREACHABLE();
}

}  // namespace BuilderSections
