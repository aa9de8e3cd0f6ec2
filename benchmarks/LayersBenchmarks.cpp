// A turning deck composed from layers: 356 × 170 points at 2×, a grooved record turning with
// the clock, an arm and 5 texts. The figures to hold: composing one frame from the layers under
// 1 ms, the first drawing of the layers within 5 ms, and a host showing the deck turning for
// 10 s under 2 % of one core (process CPU time), with nothing spent while nothing moves.

#include <LayerHostWidget.h>
#include <MediaClock.h>
#include <Views.h>

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>

#include <ctime>

using namespace views;

namespace {

View turningDeck(bool turns)
{
    std::vector<View> grooves;
    for (int i = 0; i < 24; ++i) grooves.push_back(Circle().stroke(Color::white(0.25 + 0.02 * (i % 5)), 0.6).padding(6 + i * 2.2));
    const View record = ZStack({
                            Circle().fill(Color::white(0.08)),
                            ZStack(std::move(grooves)),
                            Circle().fill(Color::rgb(0.8, 0.2, 0.2)).frame(48, 48),
                            Circle().fill(Color::white(0.9)).frame(4, 4),
                        })
                            .frame(140, 140)
                            .shadow(Color::black().opacity(0.4), 4, 0, 2)
                            .clockHandRotationEffect(turns ? std::optional(ClockHandRotation{UnitPoint::center(), 1.8, QStringLiteral("UTC"), false}) : std::nullopt);
    const View arm = ZStack(Alignment::top(), {
                                                  Capsule().fill(Color::white(0.75)).frame(5, 110),
                                                  Circle().fill(Color::white(0.6)).frame(18, 18),
                                              })
                         .rotationEffect(Angle::degrees(18), UnitPoint::top());
    const char* labels[] = {"33", "45", "PHONO", "Song title here", "Artist name"};
    std::vector<View> layers{
        View(LinearGradient{Gradient{Color::white(0.85), Color::white(0.7)}, UnitPoint::top(), UnitPoint::bottom()}),
        record.offset(16, 15),
        arm.offset(175, 12),
    };
    for (int i = 0; i < 5; ++i) layers.push_back(Text(labels[i]).font(Font::system(8 + i, FontWeight::semibold)).foregroundColor(Color::white(0.2)).offset(200, 40 + i * 22));
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading());
}

// The first drawing of the deck into its layers (what a new entry or a change costs).
void LayersDeckFirstRender(benchmark::State& state)
{
    const View deck = turningDeck(true);
    const Date at = Date::now();
    for (auto _ : state) {
        ViewLayers layers({356, 170}, 2);
        layers.frames().setView(deck, at);
        layers.update(at, 0);
        benchmark::DoNotOptimize(layers.root().get());
    }
    state.SetLabel("356x170 at 2x: turning record, arm, 5 texts");
}
BENCHMARK(LayersDeckFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame composed from the layers: the whole image, the moving area only (what the host
// draws again while the record turns), and the moving area of frames a desktop widget's 30 a
// second apart, whose turned record drawings are kept.
void LayersDeckComposeFrame(benchmark::State& state)
{
    const bool movingOnly = state.range(0) >= 1;
    const double interval = state.range(0) == 2 ? 1.0 / 30 : 1.0 / 60;
    ViewLayers layers({356, 170}, 2);
    const Date at = Date::now();
    layers.frames().setView(turningDeck(true), at);
    layers.update(at, 0);
    layers::LayerRenderer renderer;
    if (state.range(0) == 2) renderer.setFrameInterval(interval);
    QImage target(712, 340, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    double t = 0;
    for (auto _ : state) {
        t += interval;
        QPainter p(&target);
        p.scale(2, 2);
        if (movingOnly) p.setClipRect(renderer.movingArea(*layers.root(), t));
        renderer.draw(p, *layers.root(), t);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(state.range(0) == 2 ? "moving area, turns kept" : movingOnly ? "moving area only" : "whole frame");
}
BENCHMARK(LayersDeckComposeFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A host showing the deck for `seconds`: the share of one core it took, and its frames.
void LayersHostCpu(benchmark::State& state)
{
    const bool turns = state.range(0) != 0;
    const int fps = int(state.range(1));
    const double seconds = turns ? 10 : 3;
    for (auto _ : state) {
        ViewHost host;
        host.setMaximumFrameRate(fps);
        host.resize(356, 170);
        host.setView(turningDeck(turns));
        host.show();
        QEventLoop settle;
        QTimer::singleShot(200, &settle, &QEventLoop::quit);
        settle.exec();
        const int frames0 = host.framesDrawn();
        const double cpu0 = processSeconds();
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = processSeconds() - cpu0;
        state.counters["cpu_percent"] = 100 * cpu / seconds;
        state.counters["frames"] = host.framesDrawn() - frames0;
    }
    state.SetLabel(turns ? QStringLiteral("turning, at most %1 fps").arg(fps).toStdString() : "still deck");
}
BENCHMARK(LayersHostCpu)->Args({1, 30})->Args({1, 60})->Args({0, 60})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
