// How fast the turntable page answers its hosts, and what it costs once the deck has taken over:
// load to "ready", an update's round trip, the layer images a capture asks for, and the page's
// processor use while it stands still.
#include "../EventLoopWait.h"
#include "../ProcessTree.h"
#include "FullScreenWebView.h"
#include "ImageIO.h"
#include "PageCalls.h"
#include "WebPageView.h"
#include "WebProfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <map>
#include <unistd.h>

namespace {

using Message = FullScreenWebView::Message;

using bench::waitUntil;

FullScreenPayload payload(bool playing, const QString& id)
{
    FullScreenPayload p;
    p.title = "Blue in Green";
    p.artist = "The Quartet";
    p.nothingPlaying = false;
    p.isPlaying = playing;
    p.position = 30;
    p.duration = 300;
    p.positionAt = QDateTime::currentSecsSinceEpoch();
    p.colors = {"#1d3b6e", "#c8a25a", "#e0d6c2"};
    p.artworkID = id;
    return p;
}

struct Page {
    // The page's window on the X server when it is shown there (before the host, which goes first).
    std::unique_ptr<QWidget> window;
    std::unique_ptr<FullScreenWebView> host;
    WebPageView* web = nullptr;
    std::vector<Message> messages;

    template <class Kind>
    int count() const
    {
        return int(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return std::holds_alternative<Kind>(m.value); }));
    }

    // Off screen at 1280 by 800 points; or `onScreen`, as the program places the page: a transparent
    // child over the whole of a full-screen window of the X server.
    void open(bool onScreen = false)
    {
        host = std::make_unique<FullScreenWebView>(
            FullScreenWebView::Configure{}, [this](const Message& m) { messages.push_back(m); }, FullScreenWebView::pageFile(),
            [this, onScreen](const PageConfiguration& configuration) {
                auto view = std::make_unique<WebPageView>(configuration);
                if (!onScreen) view->renderOffScreen(QSize(1280, 800));
                web = view.get();
                return view;
            });
        if (!onScreen || !web || !web->widget()) return;
        window = std::make_unique<QWidget>();
        window->setGeometry(QGuiApplication::primaryScreen()->geometry());
        QPalette dark = window->palette();
        dark.setColor(QPalette::Window, QColor(30, 30, 44));
        window->setPalette(dark);
        window->setAutoFillBackground(true);
        web->widget()->setParent(window.get());
        web->widget()->setGeometry(window->rect());
        web->widget()->show();
        window->showFullScreen();
    }

    // Opens the page and waits until it says it is ready; false (and the benchmark skipped) when not.
    bool openReady(benchmark::State& state)
    {
        open();
        if (waitUntil([&] { return count<Message::Ready>() > 0; }, 15000)) return true;
        state.SkipWithError("the page never said it was ready");
        return false;
    }

    // Opens the page, sends a song and lets the deck take it over, as inside the program.
    bool handedOver(bool onScreen = false)
    {
        open(onScreen);
        if (!waitUntil([&] { return count<Message::Ready>() > 0; }, 15000)) return false;
        web->evaluate(*PageCalls::update(PageCalls::noDeck(), payload(true, "c")));
        if (!waitUntil([&] { return count<Message::Layers>() > 0; }, 5000)) return false;
        qint64 gen = 0;
        for (const auto& m : messages)
            if (auto* l = std::get_if<Message::Layers>(&m.value)) gen = l->gen;
        return call(PageCalls::handOver(PageCalls::held({}), gen));
    }

    bool call(const QString& script)
    {
        bool answered = false;
        web->evaluate(script, [&](const ScriptAnswer&) { answered = true; });
        return waitUntil([&] { return answered; }, 5000);
    }
};

void BM_PageLoadToReady(benchmark::State& state)
{
    for (auto _ : state) {
        Page page;
        QElapsedTimer t;
        t.start();
        page.open();
        if (!waitUntil([&] { return page.count<Message::Ready>() > 0; }, 15000)) {
            state.SkipWithError("the page never said it was ready");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PageLoadToReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A change of play state once the deck has the scene: the most frequent call.
void BM_UpdateRoundTrip(benchmark::State& state)
{
    Page page;
    if (!page.handedOver()) {
        state.SkipWithError("the page did not hand its scene over");
        return;
    }
    const QString playing = *PageCalls::update(PageCalls::noDeck(), payload(true, "c"));
    const QString paused = *PageCalls::update(PageCalls::noDeck(), payload(false, "c"));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (!page.call(flip ? paused : playing)) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_UpdateRoundTrip)->Unit(benchmark::kMillisecond);

// The same while the page turns the record itself (no deck, or after a fallback): every call waits for
// the software-rendered frames of the turning record.
void BM_UpdateRoundTripWhilePageSpins(benchmark::State& state)
{
    Page page;
    if (!page.handedOver()) {
        state.SkipWithError("the page did not hand its scene over");
        return;
    }
    page.call(PageCalls::fallBack());
    const QString playing = *PageCalls::update(PageCalls::noDeck(), payload(true, "c"));
    const QString playingLater = *PageCalls::update(PageCalls::noDeck(), payload(true, "c"));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        if (!page.call(flip ? playingLater : playing)) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_UpdateRoundTripWhilePageSpins)->Unit(benchmark::kMillisecond);

// The floor under every call: a script that does nothing, there and back.
void BM_EmptyCallRoundTrip(benchmark::State& state)
{
    Page page;
    if (!page.openReady(state)) return;
    for (auto _ : state)
        if (!page.call(QStringLiteral("0"))) state.SkipWithError("no answer");
}
BENCHMARK(BM_EmptyCallRoundTrip)->Unit(benchmark::kMillisecond);

// A new song: a new scene composed and drawn, and its manifest posted.
void BM_NewSongRoundTrip(benchmark::State& state)
{
    Page page;
    if (!page.openReady(state)) return;
    int n = 0;
    for (auto _ : state) {
        const int before = page.count<Message::Layers>();
        FullScreenPayload p = payload(true, QString("song-%1").arg(++n));
        p.title = QString("Song %1").arg(n);
        page.web->evaluate(*PageCalls::update(PageCalls::noDeck(), p));
        if (!waitUntil([&] { return page.count<Message::Layers>() > before; }, 5000)) state.SkipWithError("no layers");
    }
}
BENCHMARK(BM_NewSongRoundTrip)->Unit(benchmark::kMillisecond);

// Every scene and look composed and painted in full (a new song), timed inside the page: the drawing's
// own cost, without the round trip. Reading a pixel of every layer makes the engine raster what was
// drawn before the clock stops. At the scale the program runs with (QT_SCALE_FACTOR=2 for 2x).
const char* const drawnScenes[] = {"colorfield", "colorwhole", "plinth", "liner", "afterhours", "console", "groove", "diagram",
                                   "window", "lamplight-walnut", "lamplight-oak", "lamplight-ash", "lamplight-leather",
                                   "lamplight-nero", "lamplight-felt", "picture-mat"};

void BM_SceneDraw(benchmark::State& state)
{
    const QString scene = drawnScenes[state.range(0)];
    state.SetLabel(scene.toStdString());
    Page page;
    if (!page.openReady(state)) return;
    int n = 0;
    for (auto _ : state) {
        FullScreenPayload p = payload(true, "c");
        p.title = QString("Song %1").arg(++n);
        p.scene = scene;
        const QString script = "(() => { const t = performance.now(); " + PageCalls::update(PageCalls::noDeck(), p)->mid(3) +
                               "; document.querySelectorAll('.stage canvas').forEach((c) => c.getContext('2d').getImageData(0, 0, 1, 1));"
                               " return Rudodor.drawn() === '" + scene + "' ? performance.now() - t : -1; })()";
        double ms = -1;
        bool answered = false;
        page.web->evaluate(script, [&](const ScriptAnswer& a) {
            answered = true;
            if (a.kind == ScriptAnswer::Kind::value) ms = a.value.toDouble();
        });
        if (!waitUntil([&] { return answered; }, 30000) || ms < 0) {
            state.SkipWithError("the scene was not drawn at once");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_SceneDraw)->DenseRange(0, 15)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The images the deck asks the page for when it takes a scene over: every layer of the manifest in
// turn, each encoded by the page, carried over as a data URL and decoded as the deck does. The whole
// capture has 3 s; at twice the scale (QT_SCALE_FACTOR=2) the largest scenes were near it. Counters:
// the data URLs' size and the pixels handed over.
const char* const handedScenes[] = {"groove", "lamplight-nero", "lamplight-walnut"};

void BM_LayerImagesHandedOver(benchmark::State& state)
{
    const QString scene = handedScenes[state.range(0)];
    state.SetLabel(scene.toStdString());
    Page page;
    if (!page.openReady(state)) return;
    FullScreenPayload p = payload(true, "c");
    p.scene = scene;
    page.web->evaluate(*PageCalls::update(PageCalls::noDeck(), p));
    if (!waitUntil([&] { return page.count<Message::Layers>() > 0; }, 15000)) {
        state.SkipWithError("the page posted no layers");
        return;
    }
    const auto* layers = std::get_if<Message::Layers>(&page.messages.back().value);
    if (!layers || !layers->manifest) {
        state.SkipWithError("the page's last message was not its layers");
        return;
    }
    QStringList names;
    for (const auto& entry : QJsonDocument::fromJson(layers->manifest->toUtf8()).array()) names << entry.toObject().value("name").toString();
    double bytes = 0, pixels = 0;
    for (auto _ : state) {
        bytes = pixels = 0;
        QElapsedTimer clock;
        clock.start();
        for (const QString& name : names) {
            std::optional<QString> url;
            bool answered = false;
            page.web->evaluate(*PageCalls::image(layers->gen, name), [&](const ScriptAnswer& a) {
                answered = true;
                url = a.text();
            });
            if (!waitUntil([&] { return answered; }, 60000) || !url) {
                state.SkipWithError("the page gave no image");
                return;
            }
            const auto decoded = QByteArray::fromBase64Encoding(url->section(QLatin1Char(','), 1).toLatin1());
            const auto image = decoded ? imaging::decodeImage(*decoded, 64'000'000) : std::unexpected(imaging::DecodeError::unreadable);
            if (!image) {
                state.SkipWithError("an image did not decode");
                return;
            }
            bytes += double(url->size());
            pixels += double(image->width()) * image->height();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["url_MiB"] = bytes / 1048576;
    state.counters["megapixels"] = pixels / 1e6;
}
BENCHMARK(BM_LayerImagesHandedOver)->DenseRange(0, 2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// After the hand-over the page should cost nothing. The page as the program shows it then, in a
// full-screen window of the X server (no deck beneath it: the deck's own cost is the deck screen
// benchmarks'), either left drawn in the window (1: the full screen's controls are up) or stepped
// aside out of it (0: the controls are down and input rests). Measured over ten seconds (the kernel
// counts processor time in hundredths of a second): the share of a core of every process of this
// program's tree, by kind, and in total. "host" is this process (with the engine's browser side, and
// its GPU and network work where those run in it), "renderer" the page's, the other helpers are named
// by their "--type=" ("zygote", "gpu-process", "utility"), and "zygote-forked" are other children of
// a zygote. A helper that starts during the ten seconds counts with all its time; one that ends is
// lost. Should the page never hand over, or its window never be exposed, the benchmark fails.
//
// Run on a display the size of a screen with a window manager, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox & build/benchmarks/page/page_benchmarks
//       --benchmark_filter=PageIdle'
//
// Measured on the release build, no GPU, Xvfb with openbox (1920x1080 at 1x, 3840x2160 at 2x), an
// 8-core machine (load average 0.7 to 1.6), two runs at 1x and one at 2x. The tree: this process, two
// zygotes, the renderer; no GPU or utility process of its own (that work runs in this one):
//                   host             renderer         zygotes     total
//   page drawn      0.20 to 0.41 %   0.20 to 0.41 %   0           0.40 to 0.82 %
//   page aside      0 to 0.20 %      0.19 to 0.41 %   0           0.19 to 0.51 %
// On the debug build (load average 5.5 to 7.5) the totals were 0.67 to 0.98 % drawn, 0.51 to 1.16 % aside.
// The page stepped aside is hidden, not frozen: its renderer keeps its timers.
void BM_PageIdleAfterHandOver(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1StringView("xcb")) {
        state.SkipWithError("needs an X display (xvfb-run)");
        return;
    }
    const bool drawn = state.range(0) == 1;
    Page page;
    if (!page.handedOver(true)) {
        state.SkipWithError("the page did not hand its scene over");
        return;
    }
    page.web->setDrawn(drawn);
    QWindow* window = page.window->windowHandle();
    if (!waitUntil([&] { return window && window->isExposed() && page.web->widget()->isVisible() == drawn; }, 15000)) {
        state.SkipWithError("the page's window was not exposed on the X server");
        return;
    }
    waitUntil([] { return false; }, 500);
    const qint64 renderer = page.web->renderProcessId();
    if (!bench::processTree(getpid()).contains(renderer)) {
        state.SkipWithError("the page's renderer is not in this program's process tree");
        return;
    }
    const auto kind = [renderer](qint64 pid) {
        return pid == getpid() ? QStringLiteral("host") : pid == renderer ? QStringLiteral("renderer") : bench::processKind(pid);
    };
    std::map<QString, double> share;
    std::map<QString, int> processes;
    for (auto _ : state) {
        std::map<qint64, double> before;
        for (qint64 pid : bench::processTree(getpid())) before[pid] = bench::processSeconds(pid);
        QElapsedTimer t;
        t.start();
        // Waits in the event loop, not by polling it, so that this process's share is the host's own.
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = t.nsecsElapsed() / 1e9;
        share.clear();
        processes.clear();
        for (qint64 pid : bench::processTree(getpid())) {
            const QString k = kind(pid);
            share[k] += (bench::processSeconds(pid) - (before.contains(pid) ? before[pid] : 0)) / wall;
            ++processes[k];
        }
    }
    double total = 0;
    QStringList label;
    for (const auto& [k, s] : share) {
        state.counters[(k + QStringLiteral("_cpu_pct")).toStdString()] = s * 100;
        total += s;
        label << QStringLiteral("%1 %2").arg(processes[k]).arg(k);
    }
    state.counters["total_cpu_pct"] = total * 100;
    state.SetLabel(QStringLiteral("%1x%2 at %3x, page %4; %5")
                       .arg(page.window->width())
                       .arg(page.window->height())
                       .arg(page.window->devicePixelRatioF())
                       .arg(drawn ? QStringLiteral("drawn") : QStringLiteral("aside"))
                       .arg(label.join(QStringLiteral(", ")))
                       .toStdString());
}
BENCHMARK(BM_PageIdleAfterHandOver)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    WebProfile::prepareProcess();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
