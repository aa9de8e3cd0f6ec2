// The desktop widget host with four placed widgets whose timelines hold one entry and never ask
// to reload (nothing playing). The figures to hold: between entry dates the host does not wake at
// all (no timer fires, nothing is drawn), and the whole process stays under 150 MB resident.

#include <WidgetHost.h>
#include <WidgetWindow.h>
#include <Views.h>

#include "HostMeasures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

using namespace views;
using namespace hostbench;

namespace {

struct StillEntry {
    Date date;
};

// Each callback runs `done` before it returns, so an entry is ready without a later event. The
// timeline's single entry is dated now and its policy is never, which leaves no future date to
// wake for.
struct StillProvider {
    using Entry = StillEntry;
    Entry placeholder(const TimelineProviderContext&) const { return {Date::now()}; }
    void getSnapshot(const TimelineProviderContext&, std::function<void(Entry)> done) const { done({Date::now()}); }
    void getTimeline(const TimelineProviderContext&, std::function<void(Timeline<Entry>)> done) const
    {
        done({{{Date::now()}}, TimelineReloadPolicy::never()});
    }
};

// The entry is ignored, so every call builds the same content.
WidgetContent still(const StillEntry&)
{
    std::vector<View> grooves;
    // Padding grows by 3 points a ring, from 4 at i = 0 to 49 at i = 15, which nests the circles
    // as grooves.
    for (int i = 0; i < 16; ++i) grooves.push_back(Circle().stroke(Color::white(0.3), 0.6).padding(4 + i * 3));
    const View record = ZStack({Circle().fill(Color::white(0.08)), ZStack(std::move(grooves)), Circle().fill(Color::rgb(0.8, 0.2, 0.2)).frame(40, 40)})
                            .frame(120, 120);
    return WidgetContent(HStack({record, VStack({Text(QStringLiteral("Nothing Playing")).font(Font::headline()), Text(QStringLiteral("Rudodor"))})}))
        .containerBackground(Color::rgb(0.15, 0.12, 0.1));
}

// Reads the calling thread's own status, so it must be called on the thread being measured. Both
// the voluntary and the nonvoluntary line match: 12 and 3 give 15. The total runs from the
// thread's start, so only a difference of two readings is useful; an unopenable file gives 0.
long mainThreadSwitches()
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(::syscall(SYS_gettid)));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    long total = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.contains("ctxt_switches:")) total += line.split(':').last().trimmed().toLong();
    return total;
}

void BM_WidgetHostFourIdleWidgets(benchmark::State& state)
{
    // Declared before the host, so the directory outlives it and the placements file starts out
    // absent.
    QTemporaryDir dir;
    WidgetBundle bundle;
    bundle.body.push_back(StaticConfiguration(QStringLiteral("Still"), StillProvider(), still)
                              .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium}));
    WidgetHost::Options options;
    options.placementsPath = dir.filePath(QStringLiteral("widgets.json"));
    options.autostart = [](bool) {};
    WidgetHost host(std::move(bundle), options);
    host.start();
    int shown = 0;
    // Connected before anything is placed, so signals from placing count too. It counts signals,
    // not distinct widgets.
    QObject::connect(&host, &WidgetHost::contentShown, [&] { ++shown; });
    const char* families[] = {"systemMedium", "systemSmall", "systemMedium", "systemSmall"};
    // Two columns and two rows: i = 3 lands at (420, 240).
    for (int i = 0; i < 4; ++i) host.place(QStringLiteral("Still"), QString::fromLatin1(families[i]), QPoint(40 + 380 * (i % 2), 40 + 200 * (i / 2)));
    // Start-up work gets 1.5 seconds to run before the counter is installed, keeping first paints
    // out of the idle figures.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();

    WakeCounter counter;
    for (auto _ : state) {
        const long switchesBefore = mainThreadSwitches();
        QCoreApplication::instance()->installEventFilter(&counter);
        QEventLoop idle;
        QTimer::singleShot(int(state.range(0)), &idle, &QEventLoop::quit);
        idle.exec();
        QCoreApplication::instance()->removeEventFilter(&counter);
        // Unlike the timer count, this still includes the wake-up that ends the wait.
        state.counters["mainThreadSwitches"] = double(mainThreadSwitches() - switchesBefore);
    }
    // The one timer that ends the measured wait is ours, not the host's.
    state.counters["hostTimers"] = counter.timers - 1;
    state.counters["hostPaints"] = counter.paints;
    state.counters["widgetsShown"] = shown;
    state.counters["rssMB"] = rssKilobytes() / 1024.0;
}
// The argument is the wait in milliseconds. One iteration matters: the counter accumulates across
// iterations while just one timer is subtracted, so three would leave two of the benchmark's own
// in `hostTimers`.
BENCHMARK(BM_WidgetHostFourIdleWidgets)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
