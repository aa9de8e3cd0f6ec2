// The native deck at full screen, 1920 × 1080 points at 1×, showing the scene the turntable page hands
// over (backdrop, platter, record, label, tonearm with its two shadows) with the record turning at the
// deck's preferred 40 frames a second. The figures to hold: one frame composed under 8 ms on one core,
// the process under 15 % of a core while the record turns, and the capture of the scene (every image
// decoded, the arm's shadows made, the layers built) well within its 3 s.
#include "../EventLoopWait.h"
#include "../HostMeasures.h"
#include "FullScreenDeck.h"
#include "LayerRenderer.h"
#include "MediaClock.h"
#include "ScriptedPageView.h"
#include "SurfaceCache.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <map>

namespace {

constexpr int W = 1920, H = 1080;
constexpr double D = 1000;  // the record's diameter, as the page lays it out on this display

QString manifest()
{
    const double cx = W * 0.42, cy = H / 2.0;
    auto square = [&](double size) { return QStringLiteral("[%1,%2,%3,%3]").arg(cx - size / 2).arg(cy - size / 2).arg(size); };
    return QStringLiteral(R"([{"name":"base","rect":[0,0,%1,%2],"image":true,"key":"base:1"},
      {"name":"surface","rect":%3,"image":true,"key":"surface:1"},
      {"name":"rotor","rect":%4,"image":true,"key":"rotor:1"},
      {"name":"label","rect":%5,"image":true,"key":"label:1"},
      {"name":"arm","rect":[%6,%7,180,760],"image":true,"key":"arm:1","pivot":[%8,%9],"angle":0,"angles":[18,34],"rest":0,
       "down":[12,20,15],"up":[40,60,35]}])")
        .arg(W).arg(H).arg(square(D * 1.2)).arg(square(D)).arg(square(D * 0.34))
        .arg(cx + D * 0.38).arg(cy - D * 0.5).arg(cx + D * 0.47).arg(cy - D * 0.45);
}

QImage drawn(const QString& name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r{QPointF(), QSizeF(size)};
    if (name == "base") {
        QRadialGradient g(r.center(), r.width() * 0.6);
        g.setColorAt(0, QColor(70, 56, 64));
        g.setColorAt(1, QColor(30, 30, 44));
        p.fillRect(r, g);
    } else if (name == "surface") {
        p.setBrush(QColor(48, 48, 52));
        p.setPen(QPen(QColor(140, 140, 150), 3));
        p.drawEllipse(r.adjusted(4, 4, -4, -4));
    } else if (name == "rotor") {
        p.setBrush(QColor(14, 14, 14));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 60; ++i) {
            p.setPen(QPen(QColor(40 + (i % 3) * 6, 40, 40), 1));
            const double inset = r.width() * (0.05 + i * 0.0055);
            p.drawEllipse(r.adjusted(inset, inset, -inset, -inset));
        }
    } else if (name == "label") {
        p.setBrush(QColor(210, 30, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        // Printing, so the label shows the turn (a plain label would turn unseen).
        p.setBrush(QColor(245, 230, 200));
        p.drawRect(QRectF(r.width() * 0.3, r.height() * 0.18, r.width() * 0.4, r.height() * 0.08));
        p.drawRect(QRectF(r.width() * 0.38, r.height() * 0.7, r.width() * 0.24, r.height() * 0.05));
        p.setBrush(Qt::black);
        p.drawEllipse(r.center(), 5, 5);
    } else {
        p.setPen(QPen(QColor(220, 220, 224), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.width() * 0.5, 40), QPointF(r.width() * 0.3, r.height() - 60));
        p.setBrush(QColor(60, 60, 64));
        p.drawEllipse(QPointF(r.width() * 0.5, 60), 40, 40);
    }
    p.end();
    return image;
}

// The page's answers as it would give them: each layer as a PNG data URL of its pixels.
std::map<QString, QString> answers()
{
    std::map<QString, QString> out;
    const auto entries = FullScreenDeck::readManifest(manifest().toUtf8());
    for (const auto& e : *entries) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        drawn(e.name, QSize(int(e.rect[2]), int(e.rect[3]))).save(&buffer, "PNG");
        out[e.name] = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }
    return out;
}


FullScreenPayload playing()
{
    FullScreenPayload p;
    p.isPlaying = true;
    p.position = 30;
    p.duration = 300;
    p.positionAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    return p;
}

// A deck that took the scene over, with nothing kept from before, so every image comes from the page.
struct Scene {
    FullScreenDeck deck;
    ScriptedPageView page;
    qint64 gen = 0;
    explicit Scene(const std::map<QString, QString>& images)
    {
        deck.widget()->resize(W, H);
        page.answerOthers([images](const QString& s) -> std::optional<ScriptAnswer> {
            if (s.endsWith("'live')")) return ScriptAnswer::of(true);
            const qsizetype quote = s.indexOf('\'');
            return ScriptAnswer::of(images.at(s.mid(quote + 1, s.lastIndexOf('\'') - quote - 1)));
        });
    }
    bool capture()
    {
        deck.kept.clear();
        FullScreenDeck::keptRotors().clear();
        deck.reset(page);
        deck.capture(++gen, manifest(), std::nullopt, page);
        return bench::waitUntil([&] { return !deck.capturing; }, 10000) && deck.shown && deck.shown->gen == gen;
    }
};

void DeckCaptureTypicalScene(benchmark::State& state)
{
    SurfaceCache::keptKeys().clear();
    const auto images = answers();
    Scene scene(images);
    for (auto _ : state) {
        if (!scene.capture()) state.SkipWithError("the capture did not finish");
    }
    state.SetLabel("5 layers at 1920x1080: PNG answers decoded, arm shadows made, layers built");
}
BENCHMARK(DeckCaptureTypicalScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One frame of the turning record as the host composes it: only the area that moves, the turns
// kept for frames 1/40 s apart.
void DeckComposeFrame(benchmark::State& state)
{
    Scene scene(answers());
    if (!scene.capture()) {
        state.SkipWithError("the capture did not finish");
        return;
    }
    scene.deck.update(playing());
    if (state.range(0) == 1)
        for (const auto& l : {scene.deck.shown->arm->body, scene.deck.shown->arm->down, scene.deck.shown->arm->up}) l->removeAllAnimations();
    layers::LayerRenderer renderer;
    renderer.setFrameInterval(1.0 / 40);
    QImage target(W, H, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const layers::Layer& root = *scene.deck.viewLayer();
    double t = layers::MediaClock::now() + 2;  // past the spin-up: the steady turn
    {
        QPainter p(&target);
        renderer.draw(p, root, t, 1, true);
    }
    for (auto _ : state) {
        t += 1.0 / 40;
        QPainter p(&target);
        p.setClipRect(renderer.movingArea(root, t));
        renderer.draw(p, root, t);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(state.range(0) == 1 ? "1920x1080 at 1x, record turning, the arm still"
                                       : "1920x1080 at 1x, record turning, the arm creeping, moving area at 40 fps");
}
BENCHMARK(DeckComposeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Ten seconds of the deck on screen, after two to settle: the share of one core the process took.
void measureCpu(benchmark::State& state, Scene& scene)
{
    for (auto _ : state) {
        QEventLoop settle;
        QTimer::singleShot(2000, &settle, &QEventLoop::quit);
        settle.exec();
        const int frames0 = scene.deck.widget()->framesDrawn();
        const double cpu0 = hostbench::cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["cpu_percent"] = 100 * (hostbench::cpuSeconds() - cpu0) / 10;
        state.counters["fps"] = (scene.deck.widget()->framesDrawn() - frames0) / 10.0;
    }
}

// The deck on screen with the record turning.
void DeckFullScreenCpu(benchmark::State& state)
{
    Scene scene(answers());
    if (!scene.capture()) {
        state.SkipWithError("the capture did not finish");
        return;
    }
    scene.deck.widget()->show();
    scene.deck.update(playing());
    measureCpu(state, scene);
    state.SetLabel("1920x1080 at 1x, record turning");
}
BENCHMARK(DeckFullScreenCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A live-wallpaper display: the deck at the wallpaper's slower spin, seen (1) and covered (0, held
// still). The figures to hold: under 15 % of a core seen, nothing covered.
void DeckWallpaperCpu(benchmark::State& state)
{
    Scene scene(answers());
    scene.deck.spinRate = layers::FrameRateRange{15, 30, 24};
    if (!scene.capture()) {
        state.SkipWithError("the capture did not finish");
        return;
    }
    scene.deck.widget()->show();
    scene.deck.update(playing());
    scene.deck.setVisible(state.range(0) == 1);
    measureCpu(state, scene);
    state.SetLabel(state.range(0) == 1 ? "1920x1080 at 1x, wallpaper spin, seen" : "1920x1080 at 1x, wallpaper spin, covered");
}
BENCHMARK(DeckWallpaperCpu)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
