// Rendering speed of the busiest resting scene (a lighting preset, an atmosphere, two props and the
// dust cover) over a deck at 2×, of each lighting preset alone and of each prop alone. Spinning is
// off at rest, so the first render is the whole cost. Drawing runs on a pool thread, so the figures
// are the process's CPU time: what the render costs one core, whatever else the machine runs.

#include "Record/LiveRecord.h"
#include "Resting/RestingEnvironment.h"
#include "Resting/SceneLayers.h"
#include "Theme/Theme.h"

#include <DrawingCaches.h>
#include <Views.h>

#include <benchmark/benchmark.h>

#include <QPainter>

using namespace views;

namespace {

QImage backdrop()
{
    QImage image(712, 340, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 0, 340);
    shade.setColorAt(0, QColor(176, 124, 78));
    shade.setColorAt(1, QColor(112, 72, 44));
    painter.fillRect(image.rect(), shade);
    return image;
}

// A deck of the themed kind: the backdrop, a record on it and its label.
View deck()
{
    static const QImage body = backdrop();
    const View record = ZStack({View(LiveRecord{RecordFinish::pressing, {{0.86, 0.27, 0.2}, {0.94, 0.7, 0.24}}, 0, std::nullopt, 21}),
                                Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(42, 42)})
                            .frame(124, 124)
                            .position(84, 85);
    return ZStack(Alignment::topLeading(), {Image(body).resizable(), record}).frame(356, 170, Alignment::topLeading());
}

Theme woodTheme()
{
    Theme theme;
    theme.id = QStringLiteral("walnutBench");
    theme.assetName = QStringLiteral("walnut-bench");
    theme.palette = Theme::Palette::neutral(true);
    theme.layout = Theme::Layout::turntable(204, Theme::Arm{});
    return theme;
}

// `cold` forgets the view layer's kept blurs, gradients and fills before each render, as the first
// render of a scene does; otherwise a scene drawn again reuses them, as a host redrawing it does.
void renderScene(benchmark::State& state, const RestingScene& scene, bool cold = false)
{
    const Theme theme = woodTheme();
    const View view = sceneLayers(deck(), scene, theme, std::nullopt, RestingLayout::turntable(QPointF(166, 144), 21));
    Environment env;
    env.set(albumGlow, std::optional(AlbumGlow::neutral()));
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            clearDrawingCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(render(view, {356, 170}, 2, env));
    }
}

void BM_RestingBusiestScene(benchmark::State& state)
{
    const bool cold = state.range(0) == 1;
    state.SetLabel(cold ? "kept results forgotten" : "drawn again");
    RestingScene scene;
    scene.lighting = RestingScene::Lighting::sundayHaze;
    scene.atmosphere = {RestingScene::Atmosphere::leaves};
    scene.onRecord = RestingScene::OnRecord::brush;
    scene.beside = RestingScene::Beside::headphones;
    scene.hasDustCover = true;
    renderScene(state, scene, cold);
}
BENCHMARK(BM_RestingBusiestScene)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_RestingLighting(benchmark::State& state)
{
    RestingScene scene;
    scene.lighting = RestingScene::Lighting(state.range(0));
    state.SetLabel(json::rawValue(scene.lighting).toStdString());
    renderScene(state, scene);
}
BENCHMARK(BM_RestingLighting)->DenseRange(1, 9)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Each piece alone over the deck, to see which one a slow scene spends its time in.
void BM_RestingPiece(benchmark::State& state)
{
    RestingScene scene;
    switch (state.range(0)) {
    case 0: scene.atmosphere = {RestingScene::Atmosphere::leaves}; state.SetLabel("leaves"); break;
    case 1: scene.onRecord = RestingScene::OnRecord::brush; state.SetLabel("brush"); break;
    case 2: scene.beside = RestingScene::Beside::headphones; state.SetLabel("headphones"); break;
    case 3: scene.hasDustCover = true; state.SetLabel("dust cover"); break;
    case 4: scene.beside = RestingScene::Beside::coffee; state.SetLabel("coffee"); break;
    default: scene.isArmLocked = true; state.SetLabel("nothing drawn"); break;
    }
    renderScene(state, scene);
}
BENCHMARK(BM_RestingPiece)->DenseRange(0, 5)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
