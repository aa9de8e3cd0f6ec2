// The native deck's layer tree at full screen: 1920 × 1080 points at 1×, y-up, a still
// background image, a record turning once in 18 s at the deck's spin rate (40 a second preferred), a tonearm
// creeping (4 a second) with its two shadows, a multiplied shade and a screened glow over the
// record, and four small lamps. The figures to hold: composing a frame under 8 ms on one core
// (run pinned, e.g. `taskset -c 2`), and a host showing it turning under 15 % of a core.

#include "HostMeasures.h"

#include <LayerHostWidget.h>
#include <MediaClock.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWindow>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

using namespace layers;

namespace {

constexpr QSize kScreen(1920, 1080);
const QString kTurn = QStringLiteral("transform.rotation.z");

QImage painted(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

Layer::Ptr imageLayer(const QImage& image, QRectF frame)
{
    auto l = Layer::make();
    l->setBounds(QRectF(QPointF(), frame.size()));
    l->setPosition(frame.center());
    l->setContents(image);
    return l;
}

struct DeckTree {
    Layer::Ptr root;
};

DeckTree deckTree(double now, bool opaqueBase = true, double spinRate = 40)
{
    DeckTree deck;
    deck.root = Layer::make();
    deck.root->setBounds(QRectF(QPointF(), kScreen));
    deck.root->setAnchorPoint({0, 0});
    deck.root->setGeometryFlipped(true);
    deck.root->setBackgroundColor(QColor(40, 34, 30));

    // The surface: a still full-screen picture with texture, as the page hands it over.
    const QImage surface = painted(kScreen, [](QPainter& p) {
        QLinearGradient g(0, 0, 1920, 1080);
        g.setColorAt(0, QColor(92, 70, 52));
        g.setColorAt(1, QColor(48, 36, 30));
        p.fillRect(QRect(QPoint(), kScreen), g);
        for (int i = 0; i < 400; ++i) p.fillRect(QRectF((i * 97) % 1920, (i * 53) % 1080, 60, 2), QColor(255, 255, 255, 10));
        p.setBrush(QColor(20, 18, 16));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(360, 120, 1200, 840), 40, 40);
    });
    auto base = imageLayer(surface, QRectF(QPointF(), kScreen));
    base->setOpaque(opaqueBase);
    deck.root->addSublayer(base);

    // The record with its label, turning.
    const QImage record = painted({880, 880}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(16, 16, 18));
        p.drawEllipse(QRectF(0, 0, 880, 880));
        p.setBrush(Qt::NoBrush);
        for (int r = 180; r < 430; r += 3) {
            p.setPen(QPen(QColor(255, 255, 255, 12 + r % 9), 1));
            p.drawEllipse(QPointF(440, 440), r, r);
        }
    });
    const QImage label = painted({300, 300}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 50));
        p.drawEllipse(QRectF(0, 0, 300, 300));
        p.setBrush(QColor(240, 220, 200));
        p.drawRect(QRectF(140, 30, 20, 90));
    });
    auto rotor = imageLayer(record, QRectF(520, 100, 880, 880));
    auto labelLayer = imageLayer(label, QRectF(290, 290, 300, 300));
    rotor->addSublayer(labelLayer);
    BasicAnimation spin;
    spin.keyPath = kTurn;
    spin.fromValue = {0};
    spin.toValue = {-2 * std::numbers::pi};
    spin.timing = TimingFunction::linear();
    spin.duration = 18;  // the default spin period
    spin.beginTime = now;
    spin.repeatsForever = true;
    spin.preferredFrameRateRange = {std::min(30.0, spinRate), spinRate, spinRate};
    rotor->addAnimation(spin, "spin");
    deck.root->addSublayer(rotor);

    // A shade multiplied over the record and a glow screened over it.
    const QImage shade = painted({700, 700}, [](QPainter& p) {
        QRadialGradient g(350, 350, 350);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(120, 110, 100));
        p.fillRect(QRect(0, 0, 700, 700), g);
    });
    auto shadeLayer = imageLayer(shade, QRectF(610, 190, 700, 700));
    shadeLayer->setCompositingFilter(CompositingFilter::multiply);
    shadeLayer->setOpacity(0.6);
    deck.root->addSublayer(shadeLayer);
    const QImage glow = painted({240, 240}, [](QPainter& p) {
        QRadialGradient g(120, 120, 120);
        g.setColorAt(0, QColor(255, 220, 160, 200));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(0, 0, 240, 240), g);
    });
    auto glowLayer = imageLayer(glow, QRectF(1300, 760, 240, 240));
    glowLayer->setCompositingFilter(CompositingFilter::screen);
    deck.root->addSublayer(glowLayer);

    // The tonearm: a box turning about its pivot, holding its shadows beneath its body.
    const QImage arm = painted({120, 700}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 205));
        p.drawRoundedRect(QRectF(50, 40, 20, 600), 10, 10);
        p.drawEllipse(QRectF(20, 0, 80, 80));
        p.drawRect(QRectF(30, 620, 60, 80));
    });
    QImage armShadow = arm;
    {
        QPainter p(&armShadow);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(armShadow.rect(), QColor(0, 0, 0, 140));
    }
    auto box = Layer::make();
    box->setBounds({0, 0, 120, 700});
    box->setAnchorPoint({0.5, 1 - 40.0 / 700});
    box->setPosition({1520, 1000});
    auto down = imageLayer(armShadow, QRectF(8, -8, 120, 700));
    down->setOpacity(0.42);
    auto up = imageLayer(armShadow, QRectF(20, -20, 120, 700));
    up->setOpacity(0);
    auto body = imageLayer(arm, QRectF(0, 0, 120, 700));
    for (const Layer::Ptr& part : {down, up, body}) {
        part->setAnchorPoint(box->anchorPoint());
        part->setPosition({60, 700 - 40});
        BasicAnimation creep = BasicAnimation::keyframes(kTurn, {{0.31}, {0.42}, {0.55}}, {0, 0.4, 1});
        creep.beginTime = now;
        creep.duration = 200;
        creep.fillMode = FillMode::forwards;
        creep.removedOnCompletion = false;
        creep.preferredFrameRateRange = {2, 8, 4};
        part->setValue(kTurn, {0.31});
        part->addAnimation(creep, "creep");
        box->addSublayer(part);
    }
    deck.root->addSublayer(box);

    // Small lamps, lit while playing.
    const QImage lamp = painted({36, 36}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 190, 90));
        p.drawEllipse(QRectF(4, 4, 28, 28));
    });
    for (int i = 0; i < 4; ++i) deck.root->addSublayer(imageLayer(lamp, QRectF(400 + 60 * i, 60, 36, 36)));
    return deck;
}

// One frame as the host composes it onto its window: the whole frame (a first frame, or one
// after a change), and a frame due by the clock while the record turns at 40 a second and the
// arm creeps: only the moving area (the arm only when it steps). The media clock is
// driven by hand, so every iteration is one frame.
void DeckLayerTreeFrame(benchmark::State& state)
{
    const bool movingOnly = state.range(0) != 0, opaqueBase = state.range(1) != 0;
    double now = 0;
    ScopedMediaClock clock([&] { return now; });
    LayerHostWidget host;
    host.setFillsWindow(true);
    host.resize(kScreen);
    host.setRootLayer(deckTree(0, opaqueBase).root);
    host.show();
    for (int i = 0; i < 100 && !(host.windowHandle() && host.windowHandle()->isExposed()); ++i) QCoreApplication::processEvents();
    host.repaint();
    const double interval = host.tickInterval() / 1000.0;
    // Two seconds of frames first, as a host that has been showing the deck has drawn them.
    for (; now < 2; now += interval) host.drawDueFrame();
    const int frames0 = host.framesDrawn();
    const double cpu0 = hostbench::cpuSeconds();
    for (auto _ : state) {
        now += interval;
        if (movingOnly) host.drawDueFrame();
        else host.repaint();
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(1000 * (hostbench::cpuSeconds() - cpu0) / double(state.iterations()));
    state.counters["frames"] = benchmark::Counter(double(host.framesDrawn() - frames0) / double(state.iterations()));
    state.counters["interval_ms"] = interval * 1000;
    state.SetLabel(std::string(movingOnly ? "1920x1080, frame due by the clock (moving area)" : "1920x1080, whole frame") +
                   (opaqueBase ? "" : ", base blended"));
}
BENCHMARK(DeckLayerTreeFrame)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// A host showing the deck for 10 s with the record turning at the full screen's spin rate (40
// a second) and at the live wallpaper's (24): the share of one core the process took and the
// frames it drew.
void DeckLayerTreeHostCpu(benchmark::State& state)
{
    const double rate = double(state.range(0));
    for (auto _ : state) {
        LayerHostWidget host;
        host.resize(kScreen);
        host.setRootLayer(deckTree(MediaClock::now(), true, rate).root);
        host.show();
        QEventLoop settle;
        QTimer::singleShot(2500, &settle, &QEventLoop::quit);  // past the first frames
        settle.exec();
        const int frames0 = host.framesDrawn();
        const double cpu0 = hostbench::cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["cpu_percent"] = 100 * (hostbench::cpuSeconds() - cpu0) / 10;
        state.counters["fps"] = (host.framesDrawn() - frames0) / 10.0;
    }
    state.SetLabel(QStringLiteral("1920x1080 deck, record turning at %1 fps preferred").arg(rate).toStdString());
}
BENCHMARK(DeckLayerTreeHostCpu)->Arg(40)->Arg(24)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
