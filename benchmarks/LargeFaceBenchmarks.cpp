// The extra-large liner-notes face as the widget draws it, at 2×: the busiest turntable's medium face
// over its evened backdrop, the band with the sleeve and the album's notes, and the back cover with a
// full track list, into 796 × 382. The figure to hold on one core: the first render under 16 ms.
// Drawing runs on a pool thread, so the figure is wall-clock time; pin the program to one core
// (taskset -c N) to measure on one core.

#include "DeckBenchmarkFixtures.h"
#include "Faces/ControlsRow.h"
#include "Faces/ThemedFace.h"
#include "LargeFaces/LargeFace.h"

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
    s.album = QStringLiteral("Low Water");
    s.trackNumber = 12;
    s.wearLevel = 2;
    s.isPlaying = true;
    s.progress = TrackProgress{240, 80, at};
    s.updatedAt = at;
    return s;
}

AlbumNotes notes()
{
    std::vector<QString> tracks;
    for (int i = 1; i <= 19; ++i) tracks.push_back(QStringLiteral("Harbour Song %1").arg(i));
    tracks[11] = QStringLiteral("Harbour Lights");
    return AlbumNotes(QStringLiteral("The Night Ferries"), QStringLiteral("Low Water"), QStringLiteral("1977"),
                      QStringLiteral("Tidal Records"), tracks);
}

void ExtraLargeFaceFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = deckbench::playingEnvironment(at);
    const Theme& theme = deckbench::busiestTurntable();
    const PlayerState song = playing(at);
    const ControlWrap plain = [](PlaybackControl, const View& face) { return face; };
    // The widget hands the one artwork of the song to the deck and to the band.
    const QImage art = deckbench::cover();
    const View face = View(LargeFace(theme, song, art, notes(), std::nullopt, true, [&] {
        return View(ThemedFace(theme, song, art, [&] { return View(ControlsRow{theme.palette, song, plain}); }));
    }));
    deckbench::renderFacePasses(state, face, QSizeF{796, 382}, env);
}
BENCHMARK(ExtraLargeFaceFirstRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
