// What a live-wallpaper display, the screen saver and the full-screen turntable cost where the user
// pays for it: on a window of the X server, with the real turntable page in the window above the
// native deck, the page's engine processes counted with this one. Beside each, in the same run, the
// anchor: a minimal QPainter window turning an 880-pixel record image, full screen, at the same rate
// (the wallpaper's 24 frames a second, the saver's and full screen's 40). The figure to hold: each at
// most half the anchor's share of a core, full screen with its controls shown as well as hidden.
//
// Measured on the release build, no GPU, Xvfb 1920x1080 with openbox, a busy 8-core machine (load
// average 16 to 50), three to five runs; the anchor took 15 to 34 % of a core:
//   wallpaper, page out of the window           5.4 to 7.8 %     0.29 to 0.40x
//   wallpaper, page left over the deck          7.9 to 9.0 %     0.33 to 0.54x
//   the saver on its own                        7.3 to 8.0 %     0.25 to 0.29x
//   full screen, controls hidden                7.7 to 9.8 %     0.26 to 0.31x
//   full screen, controls shown                 8.4 to 10.8 %    0.31 to 0.41x
// While a page drew through Qt Quick's graphics stack, a window holding one was composed anew in
// software OpenGL at every frame of the deck beneath it: the page left over the deck cost 87 to 121 %
// (4.5 to 6.6x) and full screen with its controls shown 78 to 161 % (2.6 to 5.9x), dropping to 14 to
// 29 frames a second.
//
// Needs an X display the size of the screen measured, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-release/benchmarks/deck/deck_screen_benchmarks
#include "../EventLoopWait.h"
#include "../ProcessTree.h"
#include "../SpinnerAnchor.h"
#include "CoverFeed.h"
#include "FullScreenController.h"
#include "FullScreenWindow.h"
#include "FullScreenDeck.h"
#include "FullScreenWebView.h"
#include "MediaClock.h"
#include "NativePanelDeck.h"
#include "PageCalls.h"
#include "SaverView.h"
#include "Store/SharedStore.h"
#include "WallpaperWindow.h"
#include "WebProfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include <map>
#include <unistd.h>

namespace {

constexpr int kSeconds = 10;
constexpr int kSettleMs = 3000;
constexpr int kWallpaperFps = 24;  // the wallpaper's preferred rate
constexpr int kSaverFps = 40;      // the deck's own, which the saver keeps

struct Share {
    double cpuPercent = 0;
    double fps = 0;
};

// The share of a core the process tree takes over kSeconds, and the frames `frames` counts meanwhile.
Share measure(const std::function<int()>& frames)
{
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    const int f0 = frames();
    const double c0 = bench::treeSeconds(getpid());
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double s = wall.nsecsElapsed() / 1e9;
    return {100 * (bench::treeSeconds(getpid()) - c0) / s, (frames() - f0) / s};
}

Share anchorShare(const QRect& geometry, int fps)
{
    bench::Spinner spinner(geometry, fps, 880);
    spinner.show();
    return measure([&] { return spinner.frames; });
}

// What a frame of `host` redraws and puts on the window, on average: the area the renderer finds
// moving since the frame before, over a second of frames, in device pixels.
double movingPixels(layers::LayerHostWidget& host, const layers::Layer& root)
{
    layers::LayerRenderer& renderer = host.renderer();
    const double interval = host.tickInterval() / 1000.0, t0 = layers::MediaClock::now();
    const int frames = int(std::round(1 / interval));
    double px = 0;
    for (int i = 1; i <= frames; ++i) {
        const QRectF moving = renderer.movingArea(root, t0 + i * interval, t0 + (i - 1) * interval) & QRectF(host.rect());
        px += moving.width() * moving.height() / frames;
    }
    return px * host.devicePixelRatioF() * host.devicePixelRatioF();
}

void report(benchmark::State& state, const Share& shown, const Share& anchor, double movingPx)
{
    state.counters["cpu_percent"] = shown.cpuPercent;
    state.counters["fps"] = shown.fps;
    state.counters["anchor_cpu_percent"] = anchor.cpuPercent;
    state.counters["anchor_fps"] = anchor.fps;
    state.counters["ratio"] = anchor.cpuPercent > 0 ? shown.cpuPercent / anchor.cpuPercent : 0;
    state.counters["moving_area_px"] = movingPx;
}

// The primary screen of the X display the benchmark runs on; nothing, and the benchmark skipped, elsewhere.
std::optional<QRect> xDisplay(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) {
        state.SkipWithError("needs an X display (xvfb-run)");
        return std::nullopt;
    }
    return QGuiApplication::primaryScreen()->geometry();
}

FullScreenPayload playing()
{
    FullScreenPayload p;
    p.title = QStringLiteral("Blue in Green");
    p.artist = QStringLiteral("The Quartet");
    p.nothingPlaying = false;
    p.isPlaying = true;
    p.position = 30;
    p.duration = 300;
    p.positionAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    p.colors = {"#1d3b6e", "#c8a25a", "#e0d6c2"};
    return p;
}

// One display of the live wallpaper as the program builds it: the window, the native deck at the
// wallpaper's spin rates, the real page above it, the page's messages handled as the wallpaper does.
// `stepsAside` false keeps the page in the window after the hand-over, as it used to stay.
struct WallpaperDisplay {
    WallpaperWindow window;
    FullScreenDeck deck;
    std::unique_ptr<FullScreenWebView> page;

    WallpaperDisplay(const QRect& geometry, bool stepsAside) : window(geometry)
    {
        deck.spinRate = layers::FrameRateRange{15, 30, kWallpaperFps};
        deck.setPageStepsAside(stepsAside);
        page = std::make_unique<FullScreenWebView>(
            [](PageConfiguration& configuration) {
                configuration.scripts.push_back(UserScript{QStringLiteral("window.RudodorWallpaper = true"), UserScript::At::documentCreation, true});
            },
            [this](const FullScreenWebView::Message& message) { handle(message); });
        window.setContent(deck.widget(), page->view() ? page->view()->widget() : nullptr);
        window.show();
    }

    void handle(const FullScreenWebView::Message& message)
    {
        using M = FullScreenWebView::Message;
        if (const auto* l = std::get_if<M::Layers>(&message.value)) {
            deck.capture(l->gen, l->manifest, l->id, *page->view());
        } else if (const auto* r = std::get_if<M::Relight>(&message.value)) {
            deck.relight(r->gen, r->images);
        } else if (std::holds_alternative<M::Ready>(message.value)) {
            deck.reset(*page->view());
            const FullScreenPayload p = playing();
            deck.update(p);
            if (const auto script = PageCalls::update(deck.heldScript(), p)) page->view()->evaluate(*script);
        }
    }
};

void WallpaperOnScreenCpu(benchmark::State& state)
{
    const std::optional<QRect> screen = xDisplay(state);
    if (!screen) return;
    const QRect geometry = *screen;
    const bool stepsAside = state.range(0) == 1;
    for (auto _ : state) {
        const Share anchor = anchorShare(geometry, kWallpaperFps);
        WallpaperDisplay display(geometry, stepsAside);
        if (!bench::waitUntil([&] { return display.deck.shown && !display.deck.capturing; }, 60000)) {
            state.SkipWithError("the deck never took the page's scene over");
            return;
        }
        const Share wallpaper = measure([&] { return display.deck.widget()->framesDrawn(); });
        report(state, wallpaper, anchor, movingPixels(*display.deck.widget(), *display.deck.viewLayer()));
    }
    state.SetLabel(QStringLiteral("%1x%2 at 1x, wallpaper spin, %3")
                       .arg(geometry.width())
                       .arg(geometry.height())
                       .arg(stepsAside ? QStringLiteral("page out of the window") : QStringLiteral("page left over the deck"))
                       .toStdString());
}
BENCHMARK(WallpaperOnScreenCpu)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A shared folder where a song plays, as the player observer leaves it; nothing, and the benchmark
// skipped, when it cannot be written.
std::optional<SharedStore> songPlaying(const QTemporaryDir& folder, benchmark::State& state)
{
    SharedStore store(folder.path());
    PlayerState song;
    song.player = MusicPlayer::spotify;
    song.trackID = QStringLiteral("t1");
    song.title = QStringLiteral("Blue in Green");
    song.artist = QStringLiteral("The Quartet");
    song.isPlaying = true;
    song.progress = TrackProgress{300, 30, Date::now()};
    if (store.save(song)) return store;
    state.SkipWithError("the shared folder could not be written");
    return std::nullopt;
}

// The screen saver as it runs on its own ("rudodor-saver" without a window to draw into): the saver's
// view full screen over a shared folder where a song plays.
void SaverOnScreenCpu(benchmark::State& state)
{
    const std::optional<QRect> screen = xDisplay(state);
    if (!screen) return;
    const QRect geometry = *screen;
    QTemporaryDir folder;
    const std::optional<SharedStore> store = songPlaying(folder, state);
    if (!store) return;
    for (auto _ : state) {
        const Share anchor = anchorShare(geometry, kSaverFps);
        SaverServices services;
        services.store = *store;
        services.hostRunning = [] { return true; };
        services.reducesMotion = [] { return false; };
        services.now = &Date::now;
        services.pageFile = FullScreenWebView::pageFile();
        services.makeDeck = &WallpaperDeck::native;
        SaverView saver(std::move(services));
        saver.setGeometry(geometry);
        saver.show();
        auto* deck = saver.deck() ? dynamic_cast<layers::LayerHostWidget*>(saver.deck()->widget()) : nullptr;
        if (!deck || !bench::waitUntil([&] { return saver.deck()->recordFrame().has_value(); }, 60000)) {
            state.SkipWithError("the deck never took the page's scene over");
            return;
        }
        const Share shown = measure([&] { return deck->framesDrawn(); });
        report(state, shown, anchor, movingPixels(*deck, *deck->rootLayer()));
    }
    state.SetLabel(QStringLiteral("%1x%2 at 1x, the saver on its own").arg(geometry.width()).arg(geometry.height()).toStdString());
}
BENCHMARK(SaverOnScreenCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The full-screen turntable as the program opens it from the gallery: the controller over the
// program's own services (the real page, the native deck, the X server's displays, pointer and
// events), a song playing in the shared folder. Measured once the deck has the scene: with the
// controls hidden (the pointer resting away from them), and with them shown (the pointer resting on
// the bar, which keeps it up).
void FullScreenOnScreenCpu(benchmark::State& state)
{
    const std::optional<QRect> screen = xDisplay(state);
    if (!screen) return;
    const QRect geometry = *screen;
    const bool controls = state.range(0) == 1;
    QTemporaryDir folder;
    const std::optional<SharedStore> store = songPlaying(folder, state);
    if (!store) return;
    for (auto _ : state) {
        const Share anchor = anchorShare(geometry, kSaverFps);
        // Where the full screen opens: the pointer's display, away from the bar.
        QCursor::setPos(geometry.topLeft() + QPoint(geometry.width() / 5, geometry.height() / 5));
        FullScreenController controller(*store, FullScreenPlayer::of(nullptr, nullptr),
                                        std::make_shared<CoverFeed>(*store, CoverFeed::FetchArtwork{}), FullScreenServices::live());
        controller.open(false);
        auto* panelDeck = dynamic_cast<NativePanelDeck*>(controller.deck());
        if (!panelDeck) {
            state.SkipWithError("the full screen opened without its native deck");
            return;
        }
        FullScreenDeck& deck = panelDeck->deck();
        if (!bench::waitUntil([&] { return controller.revealed() && deck.shown && deck.shown->rotor && !deck.capturing; }, 60000)) {
            state.SkipWithError(deck.fellBack ? "the deck gave the scene back to the page" : "the deck never took the page's scene over");
            return;
        }
        if (controls) {
            // The bar stays up while the pointer rests on it (its middle, 28 points above the bottom).
            const QPoint bar = geometry.topLeft() + QPoint(geometry.width() / 2, geometry.height() - 28 - 20);
            for (int step = 0; step < 6; ++step) {
                QCursor::setPos(bar + QPoint(step % 2 ? 3 : -3, 0));
                bench::waitUntil([] { return false; }, 50);
            }
        }
        // With its controls down the page leaves the window once input has rested (a build that keeps
        // it there is measured as it is).
        const QWidget* page = controller.webView()->view()->widget();
        bench::waitUntil([&] { return controls == page->isVisible(); }, 15000);
        const Share shown = measure([&] { return deck.widget()->framesDrawn(); });
        report(state, shown, anchor, movingPixels(*deck.widget(), *deck.viewLayer()));
        controller.close();
    }
    state.SetLabel(QStringLiteral("%1x%2 at 1x, full screen, controls %3")
                       .arg(geometry.width())
                       .arg(geometry.height())
                       .arg(controls ? QStringLiteral("shown") : QStringLiteral("hidden"))
                       .toStdString());
}
BENCHMARK(FullScreenOnScreenCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // As the main program runs its engine: pages unthrottled in the background.
    WebProfile::prepareProcess(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
