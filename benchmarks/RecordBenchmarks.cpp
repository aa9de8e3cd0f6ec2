// Rendering speed of a live record as the decks show it: a 124-point disc with grooves, a paper
// label, gloss and run-out etching, at 2×. "Cold" forgets every text layout first, as the first
// render after a track change does, and the view layer's kept gradients, fills and blurs (a new
// record's colours miss them anyway). Drawing runs on a pool thread, so the figures are wall-clock
// time; pin the program to one core (taskset -c N) to measure on one core.

#include "Record/DodazGloss.h"
#include "Record/DodazSpin.h"
#include "Record/DodazTint.h"
#include "Record/LiveRecord.h"
#include "Record/RingWear.h"
#include "Record/RunOutEtching.h"
#include "Surfaces/RestingMat.h"

#include <DrawingCaches.h>
#include <Views.h>

#include <benchmark/benchmark.h>

using namespace views;

namespace {

View liveRecord(RecordFinish finish, std::optional<DodazTint> tint)
{
    PlayerState state;
    state.isPlaying = true;
    state.etching = QStringLiteral("No. 0042 · 12 Mar 2026");
    state.etchStyle = EtchStyle::scratched;
    const double label = 21;
    return ZStack({
                      View(LiveRecord{finish, {{0.86, 0.27, 0.2}, {0.94, 0.7, 0.24}}, label + 8, tint, label}),
                      Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(2 * label, 2 * label),
                      View(RunOutEtching{state, label, false}),
                      View(DodazGloss{0.26, label / 62}),
                  })
        .frame(124, 124);
}

Environment largeWidget()
{
    Environment env;
    env.set(widgetFamily, WidgetFamily::systemLarge);
    return env;
}

void BM_LiveRecordColdRender(benchmark::State& state)
{
    const Environment env = largeWidget();
    for (auto _ : state) {
        state.PauseTiming();
        clearTextLayoutCache();
        clearDrawingCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(render(liveRecord(RecordFinish::albumArt, std::nullopt), {124, 124}, 2, env));
    }
}
BENCHMARK(BM_LiveRecordColdRender)->Unit(benchmark::kMillisecond);

void BM_LiveRecordRender(benchmark::State& state)
{
    const Environment env = largeWidget();
    for (auto _ : state) benchmark::DoNotOptimize(render(liveRecord(RecordFinish::albumArt, std::nullopt), {124, 124}, 2, env));
}
BENCHMARK(BM_LiveRecordRender)->Unit(benchmark::kMillisecond);

void BM_TintedRecordRender(benchmark::State& state)
{
    const Environment env = largeWidget();
    const auto tint = dodazTint(ClassicLook::prism, RecordFinish::clear, {{0.86, 0.27, 0.2}, {0.16, 0.27, 0.63}}, std::nullopt,
                                WidgetRenderingMode::fullColor);
    for (auto _ : state) benchmark::DoNotOptimize(render(liveRecord(RecordFinish::clear, tint), {124, 124}, 2, env));
}
BENCHMARK(BM_TintedRecordRender)->Unit(benchmark::kMillisecond);

// The parts on their own, to see where the time goes.
void BM_RecordPart(benchmark::State& state)
{
    const Environment env = largeWidget();
    PlayerState etched;
    etched.etching = QStringLiteral("No. 0042 · 12 Mar 2026");
    etched.etchStyle = EtchStyle::scratched;
    View part;
    switch (state.range(0)) {
    case 0: part = View(LiveRecord{RecordFinish::albumArt, {{0.86, 0.27, 0.2}, {0.94, 0.7, 0.24}}, 29, std::nullopt, 21}); break;
    case 1: part = View(RunOutEtching{etched, 21, false}); break;
    case 2: part = View(DodazGloss{0.26, 21.0 / 62}); break;
    case 3: part = Circle().fill(Color::rgb(0.93, 0.89, 0.8)).frame(42, 42); break;
    case 4: part = View(LiveRecord{RecordFinish::pressing, {}, 29, std::nullopt, 21}); break;
    default: part = View(LiveRecord{RecordFinish::clear, {}, 29, std::nullopt, 21}); break;
    }
    for (auto _ : state) benchmark::DoNotOptimize(render(part, {124, 124}, 2, env));
}
BENCHMARK(BM_RecordPart)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One frame of the turning record at a date, laid out and drawn whole (no layer cache yet).
void BM_SpinningRecordFrame(benchmark::State& state)
{
    const Environment env = largeWidget();
    PlayerState playing;
    playing.isPlaying = true;
    setLowPowerQuery([] { return false; });
    const View record = dodazSpin(liveRecord(RecordFinish::albumArt, std::nullopt), playing, 18);
    double t = 800000000;
    for (auto _ : state) {
        t += 1.0 / 30;
        benchmark::DoNotOptimize(render(record, {124, 124}, 2, env, Date(t)));
    }
}
BENCHMARK(BM_SpinningRecordFrame)->Unit(benchmark::kMillisecond);

void BM_RestingMatRender(benchmark::State& state)
{
    Environment env;
    env.set(platterSurface, PlatterSurface::cork);
    for (auto _ : state) benchmark::DoNotOptimize(render(View(RestingMat{}), {124, 124}, 2, env));
}
BENCHMARK(BM_RestingMatRender)->Unit(benchmark::kMillisecond);

// The worn ring on a sleeve as the extra-large face shows it (about 113 points, slightly turned):
// hundreds of short arcs in a light and a shading pass over the sleeve's colour.
void BM_WornSleeveRender(benchmark::State& state)
{
    const View sleeve = ZStack({Color::rgb(0.55, 0.35, 0.25),
                                View(RingWearOverlay{int(state.range(0)), WearTexture::realistic, QStringLiteral("The Night Ferries|Low Water")})})
                            .frame(113, 113)
                            .rotationEffect(Angle::degrees(-3));
    for (auto _ : state) benchmark::DoNotOptimize(render(sleeve, {120, 120}, 2));
}
BENCHMARK(BM_WornSleeveRender)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
