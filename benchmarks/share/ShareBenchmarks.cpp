// Sharing, on a themed deck with a cover: the square card rendered at 4× for a picture (the figure to
// hold: under 400 ms), and the clip's parts per frame — the deck rendered with the record held at an
// angle, the frame composited through the mask and encoded — and a whole 180-frame clip (under 6 s
// on one core, the window staying responsive: the main thread is busy only for each deck render).
// Rendering runs on a pool thread and encoding on a worker, so the figures are wall-clock time; pin
// the program to one core (taskset -c N) to measure on one core.

#include "ClipWriter.h"
#include "ShareClipExport.h"
#include "ShareViews.h"

#include <Render.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A cover of its own for each `seed`, so that no drawing cache carries a card over from the last
// iteration: each one is drawn as a new share would be.
QImage cover(int seed)
{
    QImage art(600, 600, QImage::Format_RGB32);
    art.fill(QColor::fromHsv((seed * 37) % 360, 180, 200));
    QPainter(&art).fillRect(0, 0, 300, 600, QColor::fromHsv((seed * 37 + 120) % 360, 200, 230));
    return art;
}

ShareContent content()
{
    ShareContent c;
    c.theme = Theme::named(QStringLiteral("walnutBare"));
    c.state.trackID = QStringLiteral("t1");
    c.state.title = QStringLiteral("Harbour Lights");
    c.state.artist = QStringLiteral("The Night Ferries");
    c.state.isPlaying = true;
    c.state.updatedAt = Date::now();
    c.state.progress = TrackProgress{240, 80, c.state.updatedAt};
    c.artwork = cover(0);
    return c;
}

void SquareCardAtPictureScale(benchmark::State& state)
{
    ShareContent c = content();
    // The window has drawn its preview before: the theme's pictures and the fonts are loaded.
    ShareExport::renderStill(views::View(ShareCardView{c, ShareFormat::image}), canvas(ShareFormat::image), 2);
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.artwork = cover(++seed);
        state.ResumeTiming();
        auto image = ShareExport::renderStill(views::View(ShareCardView{c, ShareFormat::image}), canvas(ShareFormat::image), 4);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(SquareCardAtPictureScale)->Unit(benchmark::kMillisecond)->UseRealTime();

void SquarePictureWrittenAsPng(benchmark::State& state)
{
    ShareContent c = content();
    QTemporaryDir dir;
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.artwork = cover(++seed);
        state.ResumeTiming();
        auto written = ShareExport::writeImage(c, ShareFormat::image, dir.filePath(QStringLiteral("card.png")));
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(SquarePictureWrittenAsPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void ClipDeckFrame(benchmark::State& state)
{
    const ShareContent c = content();
    const ShareFormat format = state.range(0) ? ShareFormat::storyClip : ShareFormat::clip;
    int n = 0;
    for (auto _ : state) {
        auto frame = ShareExport::clipFrame(c, format, ShareClip::angle(n++));
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(ClipDeckFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ClipFrameCompositedAndEncoded(benchmark::State& state)
{
    const ShareContent c = content();
    const ShareFormat format = ShareFormat::clip;
    const QImage card = ShareExport::renderStill(views::View(ShareCardView{c, format}), canvas(format), 2)->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<QImage> decks;
    for (int n = 0; n < 8; ++n) decks.push_back(*ShareExport::clipFrame(c, format, ShareClip::angle(n * 20)));
    const QImage mask = *ShareExport::changeMask(decks[0], decks[0]);
    QTemporaryDir dir;
    auto writer = std::move(*ClipWriter::create(dir.filePath(QStringLiteral("clip.mp4")), card.size(), ShareClip::framesPerSecond));
    QImage frame = card.copy();
    frame.setDevicePixelRatio(1);
    qint64 n = 0;
    for (auto _ : state) {
        ShareExport::composite(frame, decks[std::size_t(n % 8)], mask, QPoint(95, 208));
        auto appended = writer->append(frame, n++);
        benchmark::DoNotOptimize(appended);
    }
    writer->cancel();
}
BENCHMARK(ClipFrameCompositedAndEncoded)->Unit(benchmark::kMillisecond)->UseRealTime();

void WholeSquareClip(benchmark::State& state)
{
    const ShareContent c = content();
    QTemporaryDir dir;
    for (auto _ : state) {
        bool done = false;
        auto task = ShareExport::writeClip(c, ShareFormat::clip, dir.filePath(QStringLiteral("clip.mp4")), {}, [&done](auto) { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(WholeSquareClip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
