/*
 * Gives the host's tests a widget and a control whose answers the test steers. A test writes
 * title, colour, entry offsets and reload delay into the one Feed of the process; CardProvider
 * reads them under the feed's mutex and turns them into entries, which card() draws as a button
 * over the entry's colour. Pressing that button or the control performs PressIntent, which leaves
 * its traces in process-wide atomics. Because this state outlives a single test, a fixture has to
 * put it back before each one.
 */
#pragma once
// A small bundle of our own for the host's tests: a widget whose provider hands out the timeline a
// test sets (a coloured card with a title and a button), and a control with a value.

#include "WidgetKit.h"

#include "Color.h"
#include "Shape.h"
#include "TextView.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace hosttest {

// What the provider answers, shared with the test.
struct Feed {
    // Providers hold it while they read title, color, offsets and reloadAfter, so a test must hold
    // it while changing them. The two counters are atomic and are raised outside it.
    std::mutex mutex;
    QString title = QStringLiteral("First");
    views::Color color = views::Color::rgb(0.9, 0.1, 0.1);
    std::vector<TimelineReloadPolicy> policies;  // unused when empty
    std::vector<double> offsets{0};              // entry dates after the request's "now"
    std::optional<double> reloadAfter;           // policy date after "now"; none: never
    std::atomic<int> timelines{0};
    std::atomic<int> snapshots{0};
};

inline Feed& feed()
{
    // The local static of an inline function is one object across all translation units, so the
    // test and the provider see the same feed.
    static Feed f;
    return f;
}

struct CardEntry {
    Date date;
    QString title;
    views::Color color;
};

struct PressIntent final : Intent<PressIntent> {
    static QString identifier() { return QStringLiteral("PressIntent"); }
    static QString title() { return QStringLiteral("Press"); }
    IntentParameter<QString> label{QStringLiteral("label"), QStringLiteral("Label")};
    // The pointer leads into this very object. Building the list at each call keeps a copied
    // intent from pointing at the label of the one it was copied from.
    std::vector<IntentParameterBase*> parameterList() override { return {&label}; }
    std::expected<void, QString> perform() override;

    static std::atomic<int>& performed();
    static std::atomic<bool>& onGuiThread();
};

inline std::atomic<int>& PressIntent::performed()
{
    static std::atomic<int> n{0};
    return n;
}

inline std::atomic<bool>& PressIntent::onGuiThread()
{
    static std::atomic<bool> b{false};
    return b;
}

inline std::expected<void, QString> PressIntent::perform()
{
    // Stored before the count goes up, so a test that waits for performed() to reach 1 reads the
    // thread of that same run.
    onGuiThread() = QThread::currentThread() == QCoreApplication::instance()->thread();
    ++performed();
    return {};
}

struct CardProvider {
    using Entry = CardEntry;
    Entry placeholder(const TimelineProviderContext&) const { return {Date::now(), QStringLiteral("…"), views::Color::gray()}; }
    void getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> done) const
    {
        Feed& f = feed();
        ++f.snapshots;
        // Still held while done runs, so the callback must not lock the feed itself: std::mutex is
        // not recursive.
        std::lock_guard lock(f.mutex);
        done({Date::now(), f.title, f.color});
    }
    void getTimeline(const TimelineProviderContext&, std::function<void(Timeline<Entry>)> done) const
    {
        Feed& f = feed();
        ++f.timelines;
        Timeline<Entry> t;
        {
            std::lock_guard lock(f.mutex);
            // One reading of the clock serves every date. At 1000, offsets {0, 10, 20} and a
            // reloadAfter of 60 give entries at 1000, 1010 and 1020 and a reload at 1060.
            const Date now = Date::now();
            for (double offset : f.offsets) t.entries.push_back({now + offset, f.title, f.color});
            t.policy = f.reloadAfter ? TimelineReloadPolicy::after(now + *f.reloadAfter) : TimelineReloadPolicy::never();
        }
        done(std::move(t));
        done({});  // a second call is the provider's mistake and must not reach the host
    }
};

inline QUrl cardURL() { return QUrl(QStringLiteral("rudodor://gallery")); }

// The card: its colour fills the widget; a 40-point button sits at the top left of the content.
inline WidgetContent card(const CardEntry& e)
{
    using namespace views;
    PressIntent press;
    // Carries the title of the entry drawn, so a test can tell from the clicked intent which entry
    // its button belonged to.
    press.label.set(e.title);
    const View button = Button(press, Circle().fill(Color::white()).frame(40, 40));
    return WidgetContent(ZStack(Alignment::topLeading(), {Color::clear(), button})
                             .overlay(Text(e.title).font(Font::system(20, FontWeight::bold)).foregroundColor(Color::white())))
        .widgetURL(cardURL())
        .containerBackground(e.color);
}

struct PlayingValue {
    using Value = bool;
    bool previewValue() const { return false; }
    bool currentValue() const { return playing(); }
    static std::atomic<bool>& playing()
    {
        static std::atomic<bool> b{false};
        return b;
    }
};

inline WidgetBundle bundle(std::atomic<int>* inits = nullptr)
{
    WidgetBundle b;
    // Holds the caller's pointer, so the counter has to outlive every run of init.
    b.init = [inits] {
        if (inits) ++*inits;
    };
    b.body.push_back(StaticConfiguration(QStringLiteral("CardWidget"), CardProvider(), card)
                         .configurationDisplayName(QStringLiteral("Card"))
                         .description(QStringLiteral("A coloured card with a title."))
                         .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium}));
    b.body.push_back(StaticControlConfiguration(QStringLiteral("PlayControl"), PlayingValue(),
                                                [](bool playing) {
                                                    return ControlWidgetButton(PressIntent(),
                                                                               playing ? ControlLabel{QStringLiteral("Pause"), QStringLiteral("pause.fill")}
                                                                                       : ControlLabel{QStringLiteral("Play"), QStringLiteral("play.fill")});
                                                })
                         .displayName(QStringLiteral("Play or Pause"))
                         .description(QStringLiteral("Plays or pauses.")));
    b.intents.add<PressIntent>();
    return b;
}

}  // namespace hosttest
