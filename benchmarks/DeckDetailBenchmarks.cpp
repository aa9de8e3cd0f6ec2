// Speed of drawing a deck's hardware: the busiest row of the theme table (row 38, seven details)
// at twice the point size, the density of the desktop widgets. Target: under 1.5 ms on one core.

#include <benchmark/benchmark.h>

#include "Deck/DeckDetails.h"
#include "Deck/DesignCanvas.h"
#include "Theme/Theme.h"

#include <Render.h>

namespace {

const Theme& busiestRow() { return Theme::library().at(37); }

void BM_DeckDetailsRow38At2x(benchmark::State& state)
{
    const Theme& theme = busiestRow();
    const DeckDetails details{theme.details, state.range(0) != 0, true};
    const views::View view = details.body();
    for (auto _ : state) benchmark::DoNotOptimize(views::render(view, DesignCanvas::size(), 2));
    state.counters["details"] = double(theme.details.size());
}
BENCHMARK(BM_DeckDetailsRow38At2x)->Arg(0)->Arg(1)->ArgName("playing")->Unit(benchmark::kMillisecond);

}  // namespace
