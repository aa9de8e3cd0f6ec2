// Speed of the display-mode models the hosts run on every player change, tick or gallery sort.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "Display/FullScreenPayload.h"
#include "Display/WallpaperMatch.h"

namespace {

// A desktop picture: broad colour fields with noise, the size of a 5K display.
QImage wallpaper(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The fixed seed makes a build paint the same picture on every run, so timings can be compared
    // between runs.
    QRandomGenerator rng(5);
    QPainter painter(&image);
    // Each field is a third of the picture wide and high and may start anywhere in it. One
    // starting beyond two thirds is cut off at the edge by the painter.
    for (int i = 0; i < 40; ++i)
        painter.fillRect(rng.bounded(width), rng.bounded(height), width / 3, height / 3,
                         QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    return image;
}

void DisplayWallpaperPalette(benchmark::State& state)
{
    // The benchmark argument is the width and the height follows at 16:9: 480 gives 270, 5120
    // gives 2880. Painting happens before the loop, so its cost stays out of the figure.
    const QImage image = wallpaper(int(state.range(0)), int(state.range(0)) * 9 / 16);
    for (auto _ : state) benchmark::DoNotOptimize(WallpaperMatch::palette(image, 5));
}
BENCHMARK(DisplayWallpaperPalette)->Arg(480)->Arg(5120)->Unit(benchmark::kMillisecond);

void DisplayRankThemes(benchmark::State& state)
{
    QRandomGenerator rng(9);
    // generateDouble gives values from 0 up to but not including 1. The themes and the wall draw
    // on one generator in turn, so adding a draw earlier changes all colours after it.
    const auto colour = [&] { return ArtworkColor{rng.generateDouble(), rng.generateDouble(), rng.generateDouble()}; };
    std::vector<WallpaperMatch::ThemePalette> themes;
    for (int i = 0; i < 150; ++i) themes.push_back({QString::number(i), {colour(), colour(), colour(), colour(), colour()}});
    const std::vector<ArtworkColor> wall{colour(), colour(), colour(), colour(), colour()};
    for (auto _ : state) benchmark::DoNotOptimize(WallpaperMatch::ranked(themes, wall));
}
BENCHMARK(DisplayRankThemes)->Unit(benchmark::kMicrosecond);

PlayerState playing()
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = "spotify:track:1";
    s.title = "Track 7";
    s.artist = "Band";
    s.album = "Album";
    s.isPlaying = true;
    // A constant date, not the current time, keeps the state equal from call to call.
    s.progress = TrackProgress{240, 61, Date(1000)};
    return s;
}

AlbumNotes notes()
{
    AlbumNotes n("Band", "Album", QString("1999"), QString("Label"), {});
    for (int i = 1; i <= 14; ++i) n.tracks.push_back(QString("Track %1").arg(i));
    // One length for each of the 14 tracks pushed above; change both counts together.
    n.lengths = std::vector<double>(14, 200.0);
    return n;
}

// A host tick: build the payload and compare it with the one sent last.
void DisplayPayloadTick(benchmark::State& state)
{
    const PlayerState s = playing();
    const auto n = notes();
    const std::vector<ArtworkColor> colours{{0.2, 0.3, 0.4}, {0.8, 0.1, 0.1}, {0.9, 0.9, 0.8}};
    const FullScreenPayload last(s, n, colours, QString("data:x"), QString("id@300"), "lamplight-oak", false, 18,
                                 LiveWallpaper::Insets{24, 0, 0, 0}, std::nullopt);
    for (auto _ : state) {
        // Takes the same arguments as `last`, so this times a tick on which nothing changed.
        // Building the payload is inside the loop and counts along with the comparison.
        const FullScreenPayload next(s, n, colours, QString("data:x"), QString("id@300"), "lamplight-oak", false, 18,
                                     LiveWallpaper::Insets{24, 0, 0, 0}, std::nullopt);
        benchmark::DoNotOptimize(next == last);
    }
}
BENCHMARK(DisplayPayloadTick)->Unit(benchmark::kMicrosecond);

void DisplayPayloadEncode(benchmark::State& state)
{
    // Built once, outside the loop, so only the encoding is timed. It carries one colour where the
    // tick benchmark has three.
    const FullScreenPayload p(playing(), notes(), {{0.2, 0.3, 0.4}}, QString("data:x"), QString("id@300"),
                              "lamplight-oak", false, 18, LiveWallpaper::Insets{24, 0, 0, 0}, std::nullopt);
    for (auto _ : state) benchmark::DoNotOptimize(p.updateScript());
}
BENCHMARK(DisplayPayloadEncode)->Unit(benchmark::kMicrosecond);

}  // namespace
