// Targets: the window's first frame with visible cells under 300 ms; a cell preview under 8 ms at 2×;
// scrolling cached Turntables cells at 60 fps (under 16.7 ms a frame); a pick saved to "state.json"
// with the widget reload asked for under 20 ms.

#include "GalleryCells.h"
#include "GalleryLayout.h"
#include "ThemeGallery.h"

#include "UserDefaults.h"

#include <Render.h>
#include <State/ViewGraph.h>
#include <WindowHost.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

using namespace views;

namespace {

struct Folder {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    int reloads = 0;
    GalleryServices services()
    {
        GalleryServices s;
        QDir(dir.path()).mkpath("group");
        s.store = SharedStore(dir.filePath("group"));
        s.defaults = &defaults;
        s.reloadAllTimelines = [this] { ++reloads; };
        s.clock = std::make_shared<ManualTaskClock>();
        return s;
    }
};

PlayerState song()
{
    PlayerState s = PlayerState::notPlaying();
    s.trackID = "t";
    s.title = "Linden Street Lullaby";
    s.artist = "The Pale Orchard";
    s.isPlaying = true;
    s.updatedAt = Date::now();
    return s;
}

// The window at its default size, drawn until the measures it reports back settle.
struct OpenWindow {
    std::shared_ptr<GalleryWindowModel> window;
    std::unique_ptr<WindowHost> host = std::make_unique<WindowHost>();
    explicit OpenWindow(Folder& folder) : window(std::make_shared<GalleryWindowModel>(folder.services()))
    {
        host->resize(1040, 760);
        host->setView(View(ThemeGallery{window, {}}));
        host->show();
        for (int i = 0; i < 6; ++i) host->updateNow();
    }
};

// Once the process has read its theme catalogue (the first open also checks every theme's images).
void BM_GalleryOpenToFirstFrame(benchmark::State& state)
{
    Folder folder;
    // The catalogue is read once per process; the program reads it off the main thread at launch.
    QElapsedTimer first;
    first.start();
    (void)Theme::available();
    state.counters["catalogue_ms"] = double(first.restart());
    { OpenWindow warm(folder); }
    state.counters["first_open_ms"] = double(first.elapsed());
    for (auto _ : state) {
        OpenWindow open(folder);
        benchmark::DoNotOptimize(open.host->layout().frame("deck-classic"));
    }
}
BENCHMARK(BM_GalleryOpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

QString themeAt(int i)
{
    const auto& themes = Theme::available();
    return themes.empty() ? QStringLiteral("classic") : themes[std::size_t(i) % themes.size()].id;
}

// The deck preview a cell shows, drawn at its design size at 2×.
void BM_GalleryCellPreview2x(benchmark::State& state)
{
    const QString id = themeAt(int(state.range(0)));
    const View preview = GalleryCells::deckCellPreview({id, song(), std::nullopt, std::nullopt, {}, {}});
    for (auto _ : state) benchmark::DoNotOptimize(renderOffscreen(preview, {356, 170}, 2));
    state.SetLabel(id.toStdString());
}
BENCHMARK(BM_GalleryCellPreview2x)->Arg(0)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole cell around it: scaled to a column, rounded, shadowed and ringed.
void BM_GalleryWholeCell2x(benchmark::State& state)
{
    const QString id = themeAt(int(state.range(0)));
    const View cell = GalleryCells::cell({GalleryCells::deckCellPreview({id, song(), std::nullopt, std::nullopt, {}, {}}), 356, 170, 13, std::nullopt, true, 1.3});
    for (auto _ : state) benchmark::DoNotOptimize(renderOffscreen(cell, {356 * 1.3 + 40, 170 * 1.3 + 40}, 2));
    state.SetLabel(id.toStdString());
}
BENCHMARK(BM_GalleryWholeCell2x)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GalleryScrollCachedTurntables(benchmark::State& state)
{
    Folder folder;
    OpenWindow open(folder);
    WindowHost& host = *open.host;
    // Down and back over the first rows once, so every cell shown below is drawn from the cache.
    const auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(600, 400), host.mapToGlobal(QPointF(600, 400)), {}, {0, dy}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &e);
        host.updateNow();
        benchmark::DoNotOptimize(host.grab());
    };
    for (int i = 0; i < 30; ++i) wheel(-120);
    for (int i = 0; i < 30; ++i) wheel(120);
    int step = 0;
    for (auto _ : state) {
        wheel(step++ % 60 < 30 ? -120 : 120);
    }
}
BENCHMARK(BM_GalleryScrollCachedTurntables)->Unit(benchmark::kMillisecond);

void BM_GalleryApplyPick(benchmark::State& state)
{
    Folder folder;
    GalleryServices s = folder.services();
    (void)s.store->save(song());
    GalleryModel model(s);
    const QString picks[] = {QStringLiteral("frost"), QStringLiteral("prism")};
    int i = 0;
    for (auto _ : state) model.apply(picks[i++ % 2]);
    state.counters["reloads"] = folder.reloads;
}
BENCHMARK(BM_GalleryApplyPick)->Unit(benchmark::kMillisecond);

}  // namespace

