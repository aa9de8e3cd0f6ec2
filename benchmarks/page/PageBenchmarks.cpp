// How fast the turntable page answers its hosts, and what it costs once the deck has taken over:
// load to "ready", an update's round trip, and the page's processor use while it stands still.
#include "../EventLoopWait.h"
#include "FullScreenWebView.h"
#include "PageCalls.h"
#include "WebPageView.h"
#include "WebProfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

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
    std::unique_ptr<FullScreenWebView> host;
    WebPageView* web = nullptr;
    std::vector<Message> messages;

    template <class Kind>
    int count() const
    {
        return int(std::count_if(messages.begin(), messages.end(), [](const Message& m) { return std::holds_alternative<Kind>(m.value); }));
    }

    void open()
    {
        host = std::make_unique<FullScreenWebView>(
            FullScreenWebView::Configure{}, [this](const Message& m) { messages.push_back(m); }, FullScreenWebView::pageFile(),
            [this](const PageConfiguration& configuration) {
                auto view = std::make_unique<WebPageView>(configuration);
                view->renderOffScreen(QSize(1280, 800));
                web = view.get();
                return view;
            });
    }

    // Opens the page, sends a song and lets the deck take it over, as inside the program.
    bool handedOver()
    {
        open();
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

double processSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 12th and 13th fields after the command name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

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
    page.open();
    if (!waitUntil([&] { return page.count<Message::Ready>() > 0; }, 15000)) {
        state.SkipWithError("the page never said it was ready");
        return;
    }
    for (auto _ : state)
        if (!page.call(QStringLiteral("0"))) state.SkipWithError("no answer");
}
BENCHMARK(BM_EmptyCallRoundTrip)->Unit(benchmark::kMillisecond);

// A new song: a new scene composed and drawn, and its manifest posted.
void BM_NewSongRoundTrip(benchmark::State& state)
{
    Page page;
    page.open();
    if (!waitUntil([&] { return page.count<Message::Ready>() > 0; }, 15000)) {
        state.SkipWithError("the page never said it was ready");
        return;
    }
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

// After the hand-over the page should cost nothing: processor seconds per second of its renderer
// process and of this process, over two seconds.
void BM_PageIdleAfterHandOver(benchmark::State& state)
{
    Page page;
    if (!page.handedOver()) {
        state.SkipWithError("the page did not hand its scene over");
        return;
    }
    waitUntil([] { return false; }, 500);
    const qint64 renderer = page.web->renderProcessId();
    double rendererShare = 0, ownShare = 0;
    for (auto _ : state) {
        const double r0 = processSeconds(renderer), o0 = processSeconds(getpid());
        QElapsedTimer t;
        t.start();
        // Waits in the event loop, not by polling it, so that this process's share is the host's own.
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = t.nsecsElapsed() / 1e9;
        rendererShare = (processSeconds(renderer) - r0) / wall;
        ownShare = (processSeconds(getpid()) - o0) / wall;
    }
    state.counters["renderer_cpu_pct"] = rendererShare * 100;
    state.counters["host_cpu_pct"] = ownShare * 100;
}
BENCHMARK(BM_PageIdleAfterHandOver)->Iterations(1)->Unit(benchmark::kMillisecond);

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
