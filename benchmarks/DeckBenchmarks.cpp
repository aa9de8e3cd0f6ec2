// A whole themed deck as the widget draws it: the theme with the most hardware, playing, at 2× into
// 356 × 170. The figures to hold: the first render under 6 ms on one core, and one frame of the deck
// turning, composed from its cached layers, under 1 ms. Drawing runs on a pool thread, so the figures
// are wall-clock time; pin the program to one core (taskset -c N) to measure on one core.

#include "DeckBenchmarkFixtures.h"
#include "Deck/ThemedDeck.h"

#include <Views.h>

#include <benchmark/benchmark.h>


#include <algorithm>

using namespace views;

namespace {


PlayerState playing(Date at)
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.isPlaying = true;
    s.progress = TrackProgress{240, 80, at};
    s.updatedAt = at;
    s.etching = QStringLiteral("No. 0042 · 12 Mar 2026");
    s.etchStyle = EtchStyle::scratched;
    return s;
}



void DeckFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = deckbench::playingEnvironment(at);
    const View deck = View(ThemedDeck{deckbench::busiestTurntable(), playing(at), deckbench::cover(), false});
    for (auto _ : state) benchmark::DoNotOptimize(render(deck, DesignCanvas::size(), 2, env));
    state.SetLabel(deckbench::busiestTurntable().id.toStdString() + ", " + std::to_string(deckbench::busiestTurntable().details.size()) + " details");
}
BENCHMARK(DeckFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// The deck drawn into its layers (what a new timeline entry costs a layer host).
void DeckLayersFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = deckbench::playingEnvironment(at);
    const View deck = View(ThemedDeck{deckbench::busiestTurntable(), playing(at), deckbench::cover(), false});
    for (auto _ : state) {
        ViewLayers layers(DesignCanvas::size(), 2, env);
        layers.frames().setView(deck, at);
        layers.update(at, 0);
        benchmark::DoNotOptimize(layers.root().get());
    }
}
BENCHMARK(DeckLayersFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the turning deck composed from the cached layers: the whole image, and the moving
// area only.
void DeckSpinningFrame(benchmark::State& state)
{
    const bool movingOnly = state.range(0) == 1;
    const Date at = Date::now();
    ViewLayers layers(DesignCanvas::size(), 2, deckbench::playingEnvironment(at));
    layers.frames().setView(View(ThemedDeck{deckbench::busiestTurntable(), playing(at), deckbench::cover(), false}), at);
    layers.update(at, 0);
    layers::LayerRenderer renderer;
    QImage target(712, 340, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        QPainter p(&target);
        p.scale(2, 2);
        if (movingOnly) p.setClipRect(renderer.movingArea(*layers.root(), t));
        renderer.draw(p, *layers.root(), t);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(std::string(movingOnly ? "moving area only" : "whole frame") + (layers.isVolatile() ? ", volatile" : ""));
}
BENCHMARK(DeckSpinningFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
