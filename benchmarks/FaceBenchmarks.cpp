// The compact faces as the widgets draw them, at 2×: a medium themed face (deck, song text,
// transport row and song-position bar) into 356 × 170, and a small face into 170 × 170. The figures
// to hold on one core: the medium face's first render under 8 ms, the small face's under 4 ms.
// Drawing runs on a pool thread, so the figures are wall-clock time; pin the program to one core
// (taskset -c N) to measure on one core.

#include "DeckBenchmarkFixtures.h"
#include "Deck/DesignCanvas.h"
#include "Faces/ControlsRow.h"
#include "Faces/SmallFace.h"
#include "Faces/ThemedFace.h"

#include <Views.h>

#include <benchmark/benchmark.h>


using namespace views;

namespace {


PlayerState playing(Date at)
{
    PlayerState s;
    s.trackID = QStringLiteral("t1");
    s.artworkTrackID = QStringLiteral("t1");
    s.title = QStringLiteral("Harbour Lights");
    s.artist = QStringLiteral("The Night Ferries");
    s.isPlaying = true;
    s.progress = TrackProgress{240, 80, at};
    s.updatedAt = at;
    return s;
}



void MediumThemedFaceFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = deckbench::playingEnvironment(at);
    const Theme& theme = deckbench::busiestTurntable();
    const PlayerState song = playing(at);
    const ControlWrap plain = [](PlaybackControl, const View& face) { return face; };
    const View face = View(ThemedFace(theme, song, deckbench::cover(), [&] { return View(ControlsRow{theme.palette, song, plain}); }));
    deckbench::renderFacePasses(state, face, DesignCanvas::size(), env);
}
BENCHMARK(MediumThemedFaceFirstRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SmallFaceFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = deckbench::playingEnvironment(at);
    const View face = View(SmallFace{deckbench::busiestTurntable(), playing(at), deckbench::cover()});
    deckbench::renderFacePasses(state, face, QSizeF{170, 170}, env);
}
BENCHMARK(SmallFaceFirstRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
