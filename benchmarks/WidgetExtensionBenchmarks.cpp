// The widget extension's figures. A track change: the entry read from the container (new state, new
// cover decoded) and the medium widget drawn at 2×, under 15 ms on one core.
//
// The host cases run the widget host inside this benchmark's own process, with the extension's own
// widgets placed: they are the host's floor, not what the user pays. What they count is this
// process's own processor time and resident memory (the benchmark's code and libraries with it) and
// the frames the widgets' surfaces drew. Four placed with nothing playing never wake between entry
// dates (no timer, no paint) and stay under 150 MB; one widget of any family spinning costs under
// 2 % of one core at one pixel per point, at most 30 frames a second; the two controls draw nothing
// while a song plays. They refuse to run without a real display (QT_QPA_PLATFORM=xcb under
// xvfb-run): offscreen, nothing reaches a window server and the share of a core says little. The
// built host measured from outside, as the user's session runs it, is benchmarks/program's
// widget_screen_benchmarks. Pin the program to one core (taskset -c N) to measure on one core.

#include "DeckBenchmarkFixtures.h"
#include "ExtensionServices.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "Provider.h"

#include <WidgetChrome.h>
#include <WidgetHost.h>
#include <WidgetPlacements.h>
#include <WidgetWindow.h>

#include "HostMeasures.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>


using namespace views;
using namespace hostbench;

namespace {

PlayerState track(int n, Date at, bool playing)
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = QStringLiteral("spotify:track:%1").arg(n);
    s.artworkTrackID = s.trackID;
    s.title = QStringLiteral("Harbour Lights %1").arg(n);
    s.artist = QStringLiteral("The Night Ferries");
    s.isPlaying = playing;
    s.progress = TrackProgress{240, 30, at};
    s.updatedAt = at;
    return s;
}

// A container of the benchmark's own that the extension reads.
struct Container {
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    Container()
    {
        ExtensionServices services = ExtensionServices::live();
        services.store = [path = dir.path()] { return std::optional<SharedStore>(SharedStore(path)); };
        services.isHostRunning = [] { return true; };
        ExtensionServices::setShared(services);
    }
    ~Container() { ExtensionServices::setShared(std::nullopt); }
    void writeCover(int n) const
    {
        QImage cover = deckbench::cover();
        cover.setPixelColor(0, 0, QColor(n % 255, 0, 0));
        cover.save(store.artworkFileURL(), "JPG");
    }
};

void BM_WidgetExtensionTrackChangeMediumAt2x(benchmark::State& state)
{
    setLowPowerQuery([] { return false; });
    Container container;
    (void)container.store.saveThemeID(deckbench::busiestTurntable().id);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++n;
        (void)container.store.save(track(n, Date::now(), true));
        container.writeCover(n);
        QFile cover(container.store.artworkFileURL());
        cover.open(QIODevice::ReadWrite);
        cover.setFileTime(QDateTime::currentDateTimeUtc().addSecs(n), QFileDevice::FileModificationTime);
        cover.close();
        state.ResumeTiming();

        const OrvoEntry entry = Provider().entry(Date::now());
        const QImage image = render(WidgetChrome::framed(orvoWidgetContent(entry), WidgetFamily::systemMedium,
                                                         WidgetRenderingMode::fullColor, true),
                                    WidgetFamilies::displaySize(WidgetFamily::systemMedium), 2, {}, entry.date);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WidgetExtensionTrackChangeMediumAt2x)->Unit(benchmark::kMillisecond)->MinTime(2);

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Places the extension's widgets in a host inside this process and measures the process for
// `range(0)` ms.
void runHost(benchmark::State& state, bool playing, const std::vector<std::pair<QString, QString>>& widgets)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1StringView("xcb") && platform != QLatin1StringView("wayland")) {
        const std::string reason = "the in-process host needs a real display, not \"" + platform.toStdString() +
                                   "\" (QT_QPA_PLATFORM=xcb under xvfb-run); widget_screen_benchmarks measures the built host";
        state.SkipWithError(reason.c_str());
        return;
    }
    setLowPowerQuery([] { return false; });
    Container container;
    (void)container.store.saveThemeID(deckbench::busiestTurntable().id);
    if (playing) {
        (void)container.store.save(track(1, Date::now(), true));
        container.writeCover(1);
    }
    QTemporaryDir config;
    WidgetHost::Options options;
    options.placementsPath = config.filePath(QStringLiteral("widgets.json"));
    options.autostart = [](bool) {};
    WidgetHost host(OrvoWidgetBundle(), options);
    host.start();
    int i = 0;
    std::vector<QString> ids;
    for (const auto& [kind, family] : widgets) {
        // Side by side in rows, each clear of the others whatever its size.
        if (auto id = host.place(kind, family, QPoint(40 + 420 * (i % 2), 40 + 420 * (i / 2)))) ids.push_back(*id);
        ++i;
    }
    wait(2000);
    const auto frames = [&] {
        int n = 0;
        for (const QString& id : ids)
            if (WidgetWindow* w = host.window(id)) n += w->surface().framesDrawn();
        return n;
    };

    WakeCounter counter;
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        const int framesBefore = frames();
        QCoreApplication::instance()->installEventFilter(&counter);
        wait(int(state.range(0)));
        QCoreApplication::instance()->removeEventFilter(&counter);
        state.counters["benchmarkProcessCpuPercentOfOneCore"] = 100.0 * (cpuSeconds() - cpuBefore) / (state.range(0) / 1000.0);
        state.counters["surfaceFramesPerSecond"] = (frames() - framesBefore) / (state.range(0) / 1000.0);
    }
    state.counters["inProcessTimers"] = counter.timers - 1;  // the one that ends the wait is ours
    state.counters["inProcessPaints"] = counter.paints;
    state.counters["benchmarkProcessRssMB"] = rssKilobytes() / 1024.0;
    state.SetLabel(("in-process host on " + platform + ", this process's own figures").toStdString());
}

void BM_WidgetExtensionFourIdleWidgets(benchmark::State& state)
{
    runHost(state, false,
            {{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")},
             {QStringLiteral("OrvoSmallWidget"), QStringLiteral("systemSmall")},
             {QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")},
             {QStringLiteral("OrvoSmallTitleWidget"), QStringLiteral("systemSmall")}});
}
BENCHMARK(BM_WidgetExtensionFourIdleWidgets)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WidgetExtensionOneMediumSpinning(benchmark::State& state)
{
    runHost(state, true, {{QStringLiteral("OrvoWidget"), QStringLiteral("systemMedium")}});
}
BENCHMARK(BM_WidgetExtensionOneMediumSpinning)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WidgetExtensionOneSmallSpinning(benchmark::State& state)
{
    runHost(state, true, {{QStringLiteral("OrvoSmallWidget"), QStringLiteral("systemSmall")}});
}
BENCHMARK(BM_WidgetExtensionOneSmallSpinning)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WidgetExtensionOneLargeSpinning(benchmark::State& state)
{
    runHost(state, true, {{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemLarge")}});
}
BENCHMARK(BM_WidgetExtensionOneLargeSpinning)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WidgetExtensionOneExtraLargeSpinning(benchmark::State& state)
{
    runHost(state, true, {{QStringLiteral("OrvoLargeWidget"), QStringLiteral("systemExtraLarge")}});
}
BENCHMARK(BM_WidgetExtensionOneExtraLargeSpinning)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two controls while a song plays: round buttons with nothing moving.
void BM_WidgetExtensionTwoControlsPlaying(benchmark::State& state)
{
    runHost(state, true,
            {{QStringLiteral("OrvoPlayPause"), WidgetPlacements::controlFamily()},
             {QStringLiteral("OrvoNextTrack"), WidgetPlacements::controlFamily()}});
}
BENCHMARK(BM_WidgetExtensionTwoControlsPlaying)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
