/*
 * Implements the plain values a widget extension declares: family names and sizes, the chained
 * modifiers, and the bundle's lookup by kind. A modifier copies its object, changes one field and
 * returns the copy, so calls can be chained and a result that is dropped changes nothing. Snapshot
 * and timeline requests go to the provider with their completion wrapped so that it gets through
 * only once.
 */
#include "WidgetKit.h"

#include <algorithm>

namespace WidgetFamilies {

QString rawValue(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::systemSmall: return QStringLiteral("systemSmall");
    case WidgetFamily::systemMedium: return QStringLiteral("systemMedium");
    case WidgetFamily::systemLarge: return QStringLiteral("systemLarge");
    case WidgetFamily::systemExtraLarge: return QStringLiteral("systemExtraLarge");
    }
    // Reached only by a value outside the enumeration. With no default label above, a compiler can
    // warn when a new family lacks its case.
    return {};
}

std::optional<WidgetFamily> fromRawValue(QStringView raw)
{
    // Searching through rawValue() keeps both directions in step. The match is exact and
    // case-sensitive, so "SystemSmall" gives nothing. A new family must be added to this list too,
    // or its name won't be read back.
    for (WidgetFamily f : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge, WidgetFamily::systemExtraLarge})
        if (raw == rawValue(f)) return f;
    return std::nullopt;
}

QSizeF displaySize(WidgetFamily family)
{
    // The desktop's sizes: a medium widget is two small ones and a gap wide, a large one two high.
    switch (family) {
    case WidgetFamily::systemSmall: return {170, 170};
    // Two small widths and a gap of 24: 170 + 24 + 170 = 364.
    case WidgetFamily::systemMedium: return {364, 170};
    // The gap between rows is 42, not 24: 170 + 42 + 170 = 382.
    case WidgetFamily::systemLarge: return {364, 382};
    // Two large widths and the column gap: 364 + 24 + 364 = 752.
    case WidgetFamily::systemExtraLarge: return {752, 382};
    }
    // A value outside the enumeration gets the small size, so the result is never empty.
    return {170, 170};
}

QString displayName(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::systemSmall: return QStringLiteral("Small");
    case WidgetFamily::systemMedium: return QStringLiteral("Medium");
    case WidgetFamily::systemLarge: return QStringLiteral("Large");
    case WidgetFamily::systemExtraLarge: return QStringLiteral("Extra Large");
    }
    return {};
}

}  // namespace WidgetFamilies

WidgetContent WidgetContent::widgetURL(const QUrl& address) const
{
    WidgetContent c = *this;
    c.url = address;
    return c;
}

WidgetContent WidgetContent::containerBackground(const views::View& view) const
{
    WidgetContent c = *this;
    c.background = view;
    return c;
}

// All three requests must be set: they are called without a check, and an empty std::function
// throws std::bad_function_call.
WidgetConfiguration::WidgetConfiguration(QString kind, PlaceholderRequest placeholder, SnapshotRequest snapshot, TimelineRequest timeline)
    : kind_(std::move(kind)), placeholder_(std::move(placeholder)), snapshot_(std::move(snapshot)), timeline_(std::move(timeline))
{
}

WidgetConfiguration WidgetConfiguration::configurationDisplayName(const QString& name) const
{
    WidgetConfiguration c = *this;
    c.displayName_ = name;
    return c;
}

WidgetConfiguration WidgetConfiguration::description(const QString& text) const
{
    WidgetConfiguration c = *this;
    c.description_ = text;
    return c;
}

WidgetConfiguration WidgetConfiguration::supportedFamilies(std::vector<WidgetFamily> families) const
{
    WidgetConfiguration c = *this;
    // Replaces the list, which starts with all four families, rather than adding to it. After an
    // empty list supports() is false for every family.
    c.families_ = std::move(families);
    return c;
}

WidgetConfiguration WidgetConfiguration::contentMarginsDisabled() const
{
    WidgetConfiguration c = *this;
    c.marginsDisabled_ = true;
    return c;
}

bool WidgetConfiguration::supports(WidgetFamily family) const
{
    return std::find(families_.begin(), families_.end(), family) != families_.end();
}

void WidgetConfiguration::snapshot(const TimelineProviderContext& context, std::function<void(WidgetEntry)> done) const
{
    // The wrapper's flag is atomic and shared by its copies, so of two completions, even from
    // different threads, only the first reaches `done`. The provider may answer later, so a caller
    // can't count on `done` having run when this returns.
    snapshot_(context, detail::once(std::move(done)));
}

void WidgetConfiguration::timeline(const TimelineProviderContext& context, std::function<void(WidgetTimeline)> done) const
{
    timeline_(context, detail::once(std::move(done)));
}

// Both functions must be set, since preview() and current() call them unchecked.
ControlConfiguration::ControlConfiguration(QString kind, std::function<ControlWidgetButton()> preview,
                                           std::function<ControlWidgetButton()> current)
    : kind_(std::move(kind)), preview_(std::move(preview)), current_(std::move(current))
{
}

ControlConfiguration ControlConfiguration::displayName(const QString& name) const
{
    ControlConfiguration c = *this;
    c.displayName_ = name;
    return c;
}

ControlConfiguration ControlConfiguration::description(const QString& text) const
{
    ControlConfiguration c = *this;
    c.description_ = text;
    return c;
}

const WidgetConfiguration* WidgetBundle::widget(const QString& kind) const
{
    for (const WidgetBundleMember& member : body)
        if (const auto* w = std::get_if<WidgetConfiguration>(&member); w && w->kind() == kind) return w;
    return nullptr;
}

// Looks at controls alone, so a widget and a control may share a kind without hiding each other.
// The returned pointer is bound to `body` just as in widget().
const ControlConfiguration* WidgetBundle::control(const QString& kind) const
{
    for (const WidgetBundleMember& member : body)
        if (const auto* c = std::get_if<ControlConfiguration>(&member); c && c->kind() == kind) return c;
    return nullptr;
}
