// How long the off-screen previews take: a scene card on the page kept between cards, the first card
// (the page loaded for it), a builder drawing with its parts, the blank test on a display-sized
// grab, and writing and reading a card file.
#include "../EventLoopWait.h"
#include "CardFiles.h"
#include "Display/FullScreenPayload.h"
#include "LocalPreviewPages.h"
#include "ScenePreviews.h"
#include "WebProfile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// The static is built on the first call and removed when the process exits, so one temporary
// directory serves the whole run: the scene cards of each makePreviews() and the .heic files of
// the read and write cases.
QTemporaryDir& cardsDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::unique_ptr<ScenePreviews> makePreviews()
{
    ScenePreviews::Services s = ScenePreviews::Services::live();
    // The drawing itself, in this process, without the preview process's start.
    s.pages = std::make_shared<LocalPreviewPages>(LocalPreviewPages::Services::live());
    s.cardsFolder = cardsDir().filePath("Scene Cards");
    s.cardSize = QSizeF(1440, 900);
    return std::make_unique<ScenePreviews>(std::move(s));
}

QStringList scenes()
{
    QStringList ids;
    for (const auto& [id, name] : FullScreenPayload::sceneNames()) ids << id;
    return ids;
}

// Seconds until the card came; negative when it did not.
double timeCard(ScenePreviews& previews, const QString& scene, const QString& key)
{
    QElapsedTimer t;
    t.start();
    // Two layers: the outer optional is filled once the callback has run, the inner one holds an
    // image only if a card was made. The wait ends on the outer, so a refusal returns at once
    // instead of using up the 60 s.
    std::optional<std::optional<QImage>> answer;
    previews.card(scene, key, LiveWallpaper::Custom(), std::nullopt, QSizeF(1440, 900), 356, [&](auto c) { answer = c; });
    bench::waitUntil([&] { return answer.has_value(); }, 60000);
    return answer && *answer ? t.nsecsElapsed() / 1e9 : -1;
}

void BM_CardOnKeptPage(benchmark::State& state)
{
    auto previews = makePreviews();
    const QStringList ids = scenes();
    int n = 0;
    // Takes the page's loading out of the measurement: the loop below reuses the same previews
    // object.
    timeCard(*previews, ids[0], "warm-up");
    for (auto _ : state) {
        // Counted up before use, so the first timed scene is ids[1] and not the one just warmed
        // up; the modulo wraps round at the end of the list. The key changes with n, so no two
        // cards of the loop share one.
        ++n;
        const double seconds = timeCard(*previews, ids[n % ids.size()], QStringLiteral("kept-%1").arg(n));
        if (seconds < 0) state.SkipWithError("no card");
        // SkipWithError does not leave the loop body, so the -1 of a failed card still gets here
        // and is raised to 0.
        state.SetIterationTime(std::max(seconds, 0.0));
    }
}
BENCHMARK(BM_CardOnKeptPage)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_FirstCard(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        auto previews = makePreviews();
        const double seconds = timeCard(*previews, "plinth", QStringLiteral("first-%1").arg(++n));
        if (seconds < 0) state.SkipWithError("no card");
        state.SetIterationTime(std::max(seconds, 0.0));
        previews.reset();
        // Objects given to deleteLater() go only when their events are delivered, and no event
        // loop runs between iterations. Delivering them here, after the time is set, keeps one
        // iteration's leftovers out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_FirstCard)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BuilderDrawing(benchmark::State& state)
{
    auto previews = makePreviews();
    int n = 0;
    for (auto _ : state) {
        LiveWallpaper::Custom custom;
        // Alternates 0.8, 0.2, 0.8, so each drawing's settings differ from those of the one
        // before.
        custom.setX((n++ % 2) ? 0.2 : 0.8);
        QElapsedTimer t;
        t.start();
        std::optional<std::optional<BuilderDrawing>> answer;
        previews->drawing("lamplight-walnut", custom, {32, 0, 0, 0}, QSizeF(1440, 900), 1, 720, [&](auto d) { answer = d; });
        bench::waitUntil([&] { return answer.has_value(); }, 60000);
        if (!answer || !*answer) state.SkipWithError("no drawing");
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_BuilderDrawing)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

QImage grab(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(180, 150, 110));
    QPainter p(&image);
    p.setBrush(QColor(20, 20, 22));
    p.drawEllipse(QPointF(width / 2.0, height / 2.0), height * 0.35, height * 0.35);
    return image;
}

void BM_BlankTest(benchmark::State& state)
{
    // Multiplied before dividing, in whole numbers: 1440 gives 900 and 2880 gives 1800, while a
    // card width of 356 gives 222.
    const QImage image = grab(int(state.range(0)), int(state.range(0)) * 5 / 8);
    for (auto _ : state) benchmark::DoNotOptimize(ScenePreviews::isBlank(image));
}
BENCHMARK(BM_BlankTest)->Arg(1440)->Arg(2880)->Unit(benchmark::kMillisecond);

void BM_CardFileWrite(benchmark::State& state)
{
    const QImage card = grab(int(state.range(0)), int(state.range(0)) * 5 / 8);
    const QString path = cardsDir().filePath("bench.heic");
    // Encoded where the card is drawn, then written.
    for (auto _ : state) benchmark::DoNotOptimize(CardFiles::write(CardFiles::encode(card).value_or(QByteArray()), path));
}
BENCHMARK(BM_CardFileWrite)->Arg(356)->Arg(712)->Unit(benchmark::kMillisecond);

void BM_CardFileRead(benchmark::State& state)
{
    const QString path = cardsDir().filePath(QStringLiteral("read-%1.heic").arg(state.range(0)));
    // Written once, outside the loop, so that only the reading is timed; the width in the name
    // keeps the two sizes' files apart.
    CardFiles::write(CardFiles::encode(grab(int(state.range(0)), int(state.range(0)) * 5 / 8)).value_or(QByteArray()), path);
    for (auto _ : state) benchmark::DoNotOptimize(CardFiles::read(path));
}
BENCHMARK(BM_CardFileRead)->Arg(356)->Arg(712)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    WebProfile::prepareProcess();
    // Built before the benchmarks' own parsing, so Qt takes its options out of argv first and they
    // are not reported as unrecognized.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
