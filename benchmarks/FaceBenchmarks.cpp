// The compact faces as the widgets draw them, at 2×: a medium themed face (deck, song text,
// transport row and song-position bar) into 356 × 170, and a small face into 170 × 170. The figures
// to hold on one core: the medium face's first render under 8 ms, the small face's under 4 ms.
// Drawing runs on a pool thread, so the figures are wall-clock time; pin the program to one core
// (taskset -c N) to measure on one core.

#include "Arm/TonearmMotion.h"
#include "Deck/DesignCanvas.h"
#include "Faces/ControlsRow.h"
#include "Faces/SmallFace.h"
#include "Faces/ThemedFace.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"

#include <Views.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

using namespace views;

namespace {

// The turntable theme with the most details.
const Theme& busiestTurntable()
{
    static const Theme theme = [] {
        const std::vector<Theme>& themes = Theme::available();
        Theme best = themes.empty() ? Theme{} : themes.front();
        for (const Theme& t : themes) {
            if (!t.layout.isCassette() && (best.layout.isCassette() || t.details.size() > best.details.size())) best = t;
        }
        return best;
    }();
    return theme;
}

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

QImage cover()
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor(230, 90, 60));
    g.setColorAt(1, QColor(40, 70, 160));
    p.fillRect(image.rect(), g);
    return image;
}

Environment faceEnvironment(Date at)
{
    setLowPowerQuery([] { return false; });
    return Environment()
        .setting(artworkColors, std::vector<ArtworkColor>{{0.9, 0.35, 0.24}, {0.16, 0.27, 0.63}})
        .setting(movesTonearm, true)
        .setting(timelineDate, std::optional<Date>(at));
}

void MediumThemedFaceFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = faceEnvironment(at);
    const Theme& theme = busiestTurntable();
    const PlayerState song = playing(at);
    const ControlWrap plain = [](PlaybackControl, const View& face) { return face; };
    const View face = View(ThemedFace(theme, song, cover(), [&] { return View(ControlsRow{theme.palette, song, plain}); }));
    for (auto _ : state) benchmark::DoNotOptimize(render(face, DesignCanvas::size(), 2, env));
    state.SetLabel(theme.id.toStdString());
}
BENCHMARK(MediumThemedFaceFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void SmallFaceFirstRender(benchmark::State& state)
{
    const Date at = Date::now();
    const Environment env = faceEnvironment(at);
    const View face = View(SmallFace{busiestTurntable(), playing(at), cover()});
    for (auto _ : state) benchmark::DoNotOptimize(render(face, {170, 170}, 2, env));
    state.SetLabel(busiestTurntable().id.toStdString());
}
BENCHMARK(SmallFaceFirstRender)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
