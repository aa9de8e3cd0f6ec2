#pragma once
// What a widget extension declares for the desktop widget host: widgets with their timeline
// providers and content, controls with their value providers, and the bundle that lists them.
//
//     WidgetConfiguration widget = StaticConfiguration(QStringLiteral("OrvoWidget"), Provider(),
//                                                      [](const OrvoEntry& e) { return WidgetContent(view(e)); })
//                                      .configurationDisplayName(QStringLiteral("Rudodor"))
//                                      .supportedFamilies({views::WidgetFamily::systemMedium})
//                                      .contentMarginsDisabled();
//
// Providers answer on a thread of the host's choosing and call their completion exactly once;
// content is built on the GUI thread.

#include "AppIntent.h"
#include "Date.h"
#include "EnvironmentValues.h"
#include "IntentRegistry.h"
#include "View.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

using views::WidgetFamily;
using views::WidgetRenderingMode;

namespace WidgetFamilies {
// "systemSmall", "systemMedium", "systemLarge", "systemExtraLarge".
QString rawValue(WidgetFamily family);
std::optional<WidgetFamily> fromRawValue(QStringView raw);
// The size of a widget of the family on the desktop, in points.
QSizeF displaySize(WidgetFamily family);
// The name the gallery shows ("Small", "Medium", ...).
QString displayName(WidgetFamily family);
}  // namespace WidgetFamilies

// When the host asks a widget for its next timeline.
class TimelineReloadPolicy {
public:
    static TimelineReloadPolicy after(Date date) { return TimelineReloadPolicy(date); }
    static TimelineReloadPolicy never() { return TimelineReloadPolicy(std::nullopt); }

    // The date asked for; nothing for never.
    const std::optional<Date>& date() const { return date_; }
    bool operator==(const TimelineReloadPolicy&) const = default;

private:
    explicit TimelineReloadPolicy(std::optional<Date> date) : date_(date) {}
    std::optional<Date> date_;
};

// A timeline entry is any value with a `date` the host shows it from.
template <class E>
concept TimelineEntry = std::copy_constructible<E> && requires(const E& e) {
    { e.date } -> std::convertible_to<Date>;
};

template <TimelineEntry E>
struct Timeline {
    std::vector<E> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::never();
};

// What a provider learns of the widget it answers for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    QSizeF displaySize;       // in points
    bool isPreview = false;   // the gallery's snapshot, not a placed widget
};

template <class P>
concept TimelineProvider = TimelineEntry<typename P::Entry> && requires(const P& p, const TimelineProviderContext& context) {
    { p.placeholder(context) } -> std::convertible_to<typename P::Entry>;
    p.getSnapshot(context, std::function<void(typename P::Entry)>());
    p.getTimeline(context, std::function<void(Timeline<typename P::Entry>)>());
};

// What a widget shows for one entry: its content, the address a click outside every button opens,
// and the background the host puts behind it (in full colour only).
struct WidgetContent {
    views::View content;
    std::optional<QUrl> url;
    std::optional<views::View> background;

    WidgetContent(views::View view = {}) : content(std::move(view)) {}
    WidgetContent widgetURL(const QUrl& address) const;
    WidgetContent containerBackground(const views::View& view) const;
};

// One entry as the host holds it: the date, and the content to build for it on the GUI thread.
struct WidgetEntry {
    Date date;
    std::function<WidgetContent()> content;
};

struct WidgetTimeline {
    std::vector<WidgetEntry> entries;
    TimelineReloadPolicy policy = TimelineReloadPolicy::never();
};

// A widget kind: its texts and families, and its provider and content behind a uniform face.
class WidgetConfiguration {
public:
    using PlaceholderRequest = std::function<WidgetEntry(const TimelineProviderContext&)>;
    using SnapshotRequest = std::function<void(const TimelineProviderContext&, std::function<void(WidgetEntry)>)>;
    using TimelineRequest = std::function<void(const TimelineProviderContext&, std::function<void(WidgetTimeline)>)>;

    WidgetConfiguration(QString kind, PlaceholderRequest placeholder, SnapshotRequest snapshot, TimelineRequest timeline);

    WidgetConfiguration configurationDisplayName(const QString& name) const;
    WidgetConfiguration description(const QString& text) const;
    WidgetConfiguration supportedFamilies(std::vector<WidgetFamily> families) const;
    WidgetConfiguration contentMarginsDisabled() const;

    const QString& kind() const { return kind_; }
    const QString& displayName() const { return displayName_; }
    const QString& descriptionText() const { return description_; }
    const std::vector<WidgetFamily>& families() const { return families_; }
    bool marginsDisabled() const { return marginsDisabled_; }
    bool supports(WidgetFamily family) const;

    WidgetEntry placeholder(const TimelineProviderContext& context) const { return placeholder_(context); }
    // The completion runs at most once, on the thread the provider calls it on.
    void snapshot(const TimelineProviderContext& context, std::function<void(WidgetEntry)> done) const;
    void timeline(const TimelineProviderContext& context, std::function<void(WidgetTimeline)> done) const;

private:
    QString kind_;
    QString displayName_;
    QString description_;
    std::vector<WidgetFamily> families_{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge,
                                        WidgetFamily::systemExtraLarge};
    bool marginsDisabled_ = false;
    PlaceholderRequest placeholder_;
    SnapshotRequest snapshot_;
    TimelineRequest timeline_;
};

namespace detail {
// Wraps a completion so that a provider calling it twice reaches it once.
template <class T>
std::function<void(T)> once(std::function<void(T)> done)
{
    auto called = std::make_shared<std::atomic_bool>(false);
    return [called, done = std::move(done)](T value) {
        if (called->exchange(true)) return;
        done(std::move(value));
    };
}
}  // namespace detail

// A widget whose entries come from `provider` and are drawn by `content` (Entry → WidgetContent).
template <TimelineProvider P, class F>
    requires std::convertible_to<std::invoke_result_t<const F&, const typename P::Entry&>, WidgetContent>
WidgetConfiguration StaticConfiguration(QString kind, P provider, F content)
{
    using Entry = typename P::Entry;
    auto shared = std::make_shared<const P>(std::move(provider));
    auto draw = std::make_shared<const F>(std::move(content));
    auto wrap = [draw](Entry entry) {
        const Date date = entry.date;
        return WidgetEntry{date, [draw, entry = std::move(entry)] { return WidgetContent((*draw)(entry)); }};
    };
    return WidgetConfiguration(
        std::move(kind), [shared, wrap](const TimelineProviderContext& c) { return wrap(shared->placeholder(c)); },
        [shared, wrap](const TimelineProviderContext& c, std::function<void(WidgetEntry)> done) {
            shared->getSnapshot(c, std::function<void(Entry)>([wrap, done](Entry e) { done(wrap(std::move(e))); }));
        },
        [shared, wrap](const TimelineProviderContext& c, std::function<void(WidgetTimeline)> done) {
            shared->getTimeline(c, std::function<void(Timeline<Entry>)>([wrap, done](Timeline<Entry> t) {
                                    WidgetTimeline out{{}, t.policy};
                                    out.entries.reserve(t.entries.size());
                                    for (Entry& e : t.entries) out.entries.push_back(wrap(std::move(e)));
                                    done(std::move(out));
                                }));
        });
}

// --- Controls ----------------------------------------------------------------------------------

// A control's look: its title and the name of its symbol.
struct ControlLabel {
    QString title;
    QString systemImage;
    bool operator==(const ControlLabel&) const = default;
};

// A control's button: the intent it runs and its label.
struct ControlWidgetButton {
    views::IntentDescriptor action;
    ControlLabel label;

    ControlWidgetButton(const AppIntent& intent, ControlLabel label) : action(intent.descriptor()), label(std::move(label)) {}
};

template <class P>
concept ControlValueProvider = std::copy_constructible<typename P::Value> && requires(const P& p) {
    { p.previewValue() } -> std::convertible_to<typename P::Value>;
    { p.currentValue() } -> std::convertible_to<typename P::Value>;
};

class ControlConfiguration {
public:
    // `preview` is the gallery's; `current` is asked off the GUI thread whenever the control refreshes.
    ControlConfiguration(QString kind, std::function<ControlWidgetButton()> preview, std::function<ControlWidgetButton()> current);

    ControlConfiguration displayName(const QString& name) const;
    ControlConfiguration description(const QString& text) const;

    const QString& kind() const { return kind_; }
    const QString& displayNameText() const { return displayName_; }
    const QString& descriptionText() const { return description_; }
    ControlWidgetButton preview() const { return preview_(); }
    ControlWidgetButton current() const { return current_(); }

private:
    QString kind_;
    QString displayName_;
    QString description_;
    std::function<ControlWidgetButton()> preview_;
    std::function<ControlWidgetButton()> current_;
};

// A control whose button follows the value its provider computes on demand.
template <ControlValueProvider P, class F>
    requires std::convertible_to<std::invoke_result_t<const F&, const typename P::Value&>, ControlWidgetButton>
ControlConfiguration StaticControlConfiguration(QString kind, P provider, F content)
{
    auto shared = std::make_shared<const P>(std::move(provider));
    auto draw = std::make_shared<const F>(std::move(content));
    return ControlConfiguration(
        std::move(kind), [shared, draw] { return ControlWidgetButton((*draw)(shared->previewValue())); },
        [shared, draw] { return ControlWidgetButton((*draw)(shared->currentValue())); });
}

// A control with no value: the same button always.
template <class F>
    requires std::convertible_to<std::invoke_result_t<const F&>, ControlWidgetButton>
ControlConfiguration StaticControlConfiguration(QString kind, F content)
{
    auto draw = std::make_shared<const F>(std::move(content));
    return ControlConfiguration(std::move(kind), [draw] { return ControlWidgetButton((*draw)()); },
                                [draw] { return ControlWidgetButton((*draw)()); });
}

// --- Bundle ------------------------------------------------------------------------------------

using WidgetBundleMember = std::variant<WidgetConfiguration, ControlConfiguration>;

// An extension's widgets and controls, in the order the gallery lists them.
struct WidgetBundle {
    // Runs once, before any member is asked for anything (fonts, say).
    std::function<void()> init;
    std::vector<WidgetBundleMember> body;
    // The intents the members' buttons run; the URL-opening intent is always there.
    IntentRegistry intents;

    const WidgetConfiguration* widget(const QString& kind) const;
    const ControlConfiguration* control(const QString& kind) const;
};
