// Rendering speed of a deck-sized scene: 200 shapes, 20 of them with blurred shadows, 10
// gradients and 5 text runs, at 2× into 356 × 170 points (the design canvas of a deck).
// Drawing runs on a pool thread, so the figures are wall-clock time; pin the program to one
// core (taskset -c N) to measure on one core.

#include <Views.h>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>

using namespace views;

namespace {

View deckScene()
{
    std::vector<View> layers;
    layers.push_back(View(LinearGradient{Gradient{Color::white(0.92), Color::white(0.78)}, UnitPoint::top(), UnitPoint::bottom()}).frame(356, 170));
    for (int i = 0; i < 200; ++i) {
        const double x = 10 + std::fmod(i * 37.0, 336.0);
        const double y = 10 + std::fmod(i * 23.0, 150.0);
        const double d = 4 + (i % 7) * 2.5;
        const Color tone = Color::hsb(std::fmod(i * 0.137, 1.0), 0.5, 0.8);
        View shape;
        switch (i % 4) {
        case 0: shape = Circle().fill(tone); break;
        case 1: shape = RoundedRectangle(2, RoundedCornerStyle::continuous).fill(tone); break;
        case 2: shape = Capsule().stroke(tone, 1.2); break;
        default: shape = Circle().strokeBorder(Color::black().opacity(0.4), 0.8); break;
        }
        if (i % 20 == 5) {
            shape = Circle().fill(RadialGradient{Gradient{Color::white(0.95), Color::white(0.6), Color::white(0.43)}, UnitPoint{0.38, 0.32}, 0, d * 0.6});
        } else if (i % 20 == 15) {
            shape = Circle().fill(AngularGradient::fullTurn(Gradient{Color::white(0.5), Color::white(0.8), Color::white(0.5), Color::white(0.8), Color::white(0.5)}, UnitPoint::center(), Angle::degrees(-15)));
        }
        shape = shape.frame(d, d);
        if (i % 10 == 3) shape = shape.shadow(Color::black().opacity(0.35), 1 + (i % 5), 0, 1);
        layers.push_back(shape.position(x, y));
    }
    const char* labels[] = {"33", "45", "PHONO", "PITCH", "Ruby Deluxe"};
    for (int i = 0; i < 5; ++i) {
        layers.push_back(Text(labels[i]).font(Font::system(7 + i, FontWeight::semibold)).tracking(0.1).foregroundColor(Color::white(0.2)).position(40 + i * 60, 150));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading());
}

// The figure to hold under 5 ms: layout and drawing of the scene, per render.
void ViewsDeckSceneRender(benchmark::State& state)
{
    const View scene = deckScene();
    for (auto _ : state) {
        const QImage image = render(scene, {356, 170}, 2);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("200 shapes, 20 shadows, 10 gradients, 5 texts at 2x into 356x170");
}
BENCHMARK(ViewsDeckSceneRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the view value built afresh each time, as a host does for every new state.
void ViewsDeckSceneBuildAndRender(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = render(deckScene(), {356, 170}, 2);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(ViewsDeckSceneBuildAndRender)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
