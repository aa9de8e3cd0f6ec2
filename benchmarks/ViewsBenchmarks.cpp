// Rendering speed of a deck-sized scene: N shapes (200 is a busy deck), a tenth of them with
// blurred shadows, a tenth with gradients, and 5 text runs, at 2× into 356 × 170 points (the
// design canvas of a deck). Beside it, the same shapes drawn straight with QPainter on the same
// pool thread (same outlines, Qt's own gradients, the imaging library's shadows), so one run prints
// what the view layer costs over raw drawing. Drawing runs on a pool thread, so the figures are
// wall-clock time; pin the program to one core (taskset -c N) to measure on one core.

#include <DrawingCaches.h>
#include <ImageBuffers.h>
#include <PoolThread.h>
#include <Views.h>

#include <benchmark/benchmark.h>

#include <QConicalGradient>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <chrono>
#include <cmath>

using namespace views;

namespace {

constexpr QSizeF canvas(356, 170);
constexpr double scale = 2;

// One shape of the scene, as both drawings read it.
struct SceneShape {
    enum class Kind { disc, roundedRect, capsuleStroke, ringBorder, radialDisc, angularDisc } kind;
    QPointF centre;
    double d;
    QColor tone;
    double shadowRadius;  // 0: none; the shadow falls 1 pt down
};

SceneShape sceneShape(int i)
{
    SceneShape s;
    s.centre = {10 + std::fmod(i * 37.0, 336.0), 10 + std::fmod(i * 23.0, 150.0)};
    s.d = 4 + (i % 7) * 2.5;
    s.tone = QColor::fromHsvF(float(std::fmod(i * 0.137, 1.0)), 0.5f, 0.8f);
    s.kind = i % 20 == 5    ? SceneShape::Kind::radialDisc
             : i % 20 == 15 ? SceneShape::Kind::angularDisc
                            : SceneShape::Kind(i % 4);
    s.shadowRadius = i % 10 == 3 ? 1 + (i % 5) : 0;
    return s;
}

const char* const labels[] = {"33", "45", "PHONO", "PITCH", "Ruby Deluxe"};

Font labelFont(int i) { return Font::system(7 + i, FontWeight::semibold); }

Gradient radialStops() { return Gradient{Color::white(0.95), Color::white(0.6), Color::white(0.43)}; }
Gradient angularStops() { return Gradient{Color::white(0.5), Color::white(0.8), Color::white(0.5), Color::white(0.8), Color::white(0.5)}; }

View deckScene(int count)
{
    std::vector<View> layers;
    layers.push_back(View(LinearGradient{Gradient{Color::white(0.92), Color::white(0.78)}, UnitPoint::top(), UnitPoint::bottom()})
                         .frame(canvas.width(), canvas.height()));
    for (int i = 0; i < count; ++i) {
        const SceneShape s = sceneShape(i);
        const Color tone = Color::fromQColor(s.tone);
        View shape;
        switch (s.kind) {
        case SceneShape::Kind::disc: shape = Circle().fill(tone); break;
        case SceneShape::Kind::roundedRect: shape = RoundedRectangle(2, RoundedCornerStyle::continuous).fill(tone); break;
        case SceneShape::Kind::capsuleStroke: shape = Capsule().stroke(tone, 1.2); break;
        case SceneShape::Kind::ringBorder: shape = Circle().strokeBorder(Color::black().opacity(0.4), 0.8); break;
        case SceneShape::Kind::radialDisc: shape = Circle().fill(RadialGradient{radialStops(), UnitPoint{0.38, 0.32}, 0, s.d * 0.6}); break;
        case SceneShape::Kind::angularDisc:
            shape = Circle().fill(AngularGradient::fullTurn(angularStops(), UnitPoint::center(), Angle::degrees(-15)));
            break;
        }
        shape = shape.frame(s.d, s.d);
        if (s.shadowRadius > 0) shape = shape.shadow(Color::black().opacity(0.35), s.shadowRadius, 0, 1);
        layers.push_back(shape.position(s.centre));
    }
    for (int i = 0; i < 5; ++i) {
        layers.push_back(Text(labels[i]).font(labelFont(i)).tracking(0.1).foregroundColor(Color::white(0.2)).position(40 + i * 60, 150));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(canvas.width(), canvas.height(), Alignment::topLeading());
}

QColor white(double w, double a = 1) { return QColor::fromRgbF(float(w), float(w), float(w), float(a)); }

QGradientStops qtStops(const Gradient& g)
{
    QGradientStops out;
    for (const Gradient::Stop& s : g.stops) out.append({s.location, s.color.resolve().toQColor()});
    return out;
}

// One shape drawn with the painter alone (its outline in tree coordinates, made as the shapes make it).
void drawRawShape(QPainter& p, const SceneShape& s)
{
    const QRectF frame(s.centre.x() - s.d / 2, s.centre.y() - s.d / 2, s.d, s.d);
    switch (s.kind) {
    case SceneShape::Kind::disc: p.fillPath(ellipsePath(frame), s.tone); break;
    case SceneShape::Kind::roundedRect: p.fillPath(roundedRectPath(frame, {2, 2, 2, 2}, RoundedCornerStyle::continuous), s.tone); break;
    case SceneShape::Kind::capsuleStroke: {
        const double r = s.d / 2;
        p.strokePath(roundedRectPath(frame, {r, r, r, r}, RoundedCornerStyle::circular), QPen(s.tone, 1.2));
        break;
    }
    case SceneShape::Kind::ringBorder: p.strokePath(ellipsePath(frame.adjusted(0.4, 0.4, -0.4, -0.4)), QPen(white(0, 0.4), 0.8)); break;
    case SceneShape::Kind::radialDisc: {
        const QPointF c(frame.x() + 0.38 * s.d, frame.y() + 0.32 * s.d);
        QRadialGradient g(c, s.d * 0.6, c, 0);
        static const QGradientStops stops = qtStops(radialStops());
        g.setStops(stops);
        p.fillPath(ellipsePath(frame), g);
        break;
    }
    case SceneShape::Kind::angularDisc: {
        // Turning clockwise from −15°, as the view's angular gradient does.
        QConicalGradient g(QPointF(0, 0), -15);
        static const QGradientStops stops = qtStops(angularStops());
        g.setStops(stops);
        QBrush b(g);
        b.setTransform(QTransform::fromScale(1, -1) * QTransform::fromTranslate(s.centre.x(), s.centre.y()));
        p.fillPath(ellipsePath(frame), b);
        break;
    }
    }
}

// The scene drawn with the painter alone, in the same order, into a 2× image.
QImage rawDeckScene(int count)
{
    QImage image = imaging::clearScratchImage(QSize(int(canvas.width() * scale), int(canvas.height() * scale)));
    layers::onReservedPoolThread([&] {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        QLinearGradient back(0, 0, 0, canvas.height());
        back.setColorAt(0, white(0.92));
        back.setColorAt(1, white(0.78));
        p.fillRect(QRectF(QPointF(), canvas), back);
        for (int i = 0; i < count; ++i) {
            const SceneShape s = sceneShape(i);
            if (s.shadowRadius <= 0) {
                drawRawShape(p, s);
                continue;
            }
            // A shadow needs the shape's own pixels: drawn apart, shadowed, then both put down.
            const double reach = s.d / 2 + 2;
            const QRect area = p.worldTransform().mapRect(QRectF(s.centre.x() - reach, s.centre.y() - reach, 2 * reach, 2 * reach)).toAlignedRect();
            QImage layer = imaging::clearScratchImage(area.size());
            {
                QPainter lp(&layer);
                lp.setRenderHints(p.renderHints());
                lp.setTransform(p.worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
                drawRawShape(lp, s);
            }
            const imaging::Shadow shadow = imaging::shadowImage(layer, white(0, 0.35), s.shadowRadius * scale);
            p.save();
            p.resetTransform();
            p.drawImage(area.topLeft() + shadow.offset + QPoint(0, int(scale)), shadow.image);
            p.drawImage(area.topLeft(), layer);
            p.restore();
        }
        p.setPen(white(0.2));
        for (int i = 0; i < 5; ++i) {
            QFont font = labelFont(i).toQFont();
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
            p.setFont(font);
            const QRectF box(40 + i * 60 - 40, 150 - 10, 80, 20);
            p.drawText(box, Qt::AlignCenter, QString::fromLatin1(labels[i]));
        }
    });
    image.setDevicePixelRatio(scale);
    return image;
}

QString shapesLabel(int count)
{
    return QStringLiteral("%1 shapes, %2 shadows, %3 gradients, 5 texts at 2x into 356x170").arg(count).arg(count / 10).arg(count / 10);
}

// The figure to hold under 5 ms at 200 shapes: layout and drawing of the scene, per render.
void ViewsDeckSceneRender(benchmark::State& state)
{
    const View scene = deckScene(int(state.range(0)));
    for (auto _ : state) {
        const QImage image = render(scene, canvas, scale);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(shapesLabel(int(state.range(0))).toStdString());
}
BENCHMARK(ViewsDeckSceneRender)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the view value built afresh each time, as a host does for every new state.
void ViewsDeckSceneBuildAndRender(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = render(deckScene(int(state.range(0))), canvas, scale);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(ViewsDeckSceneBuildAndRender)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same shapes with the painter alone.
void RawPainterDeckScene(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage image = rawDeckScene(int(state.range(0)));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(shapesLabel(int(state.range(0))).toStdString());
}
BENCHMARK(RawPainterDeckScene)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both drawings in turn, so the machine's mood falls on both alike: "ratio" is the view layer's
// time over the painter's (target at 1,000 shapes and more: at most 1.15). With a second
// argument of 1 the view layer's kept results are forgotten before each of its renders, so it
// works out every shadow and gradient as the painter does.
void ViewsOverRawPainter(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool cold = state.range(1) == 1;
    const View scene = deckScene(count);
    using Clock = std::chrono::steady_clock;
    // The first drawing of a process loads fonts and warms Qt's tables: left out of both.
    render(scene, canvas, scale);
    rawDeckScene(count);
    double viewSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        if (cold) clearDrawingCaches();
        const auto t0 = Clock::now();
        const QImage a = render(scene, canvas, scale);
        benchmark::DoNotOptimize(a.constBits());
        const auto t1 = Clock::now();
        const QImage b = rawDeckScene(count);
        benchmark::DoNotOptimize(b.constBits());
        const auto t2 = Clock::now();
        viewSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["view_ms"] = 1000 * viewSeconds / n;
    state.counters["raw_ms"] = 1000 * rawSeconds / n;
    state.counters["ratio"] = rawSeconds > 0 ? viewSeconds / rawSeconds : 0;
    state.SetLabel((shapesLabel(count) + (cold ? QStringLiteral(", kept results forgotten") : QString())).toStdString());
}
BENCHMARK(ViewsOverRawPainter)
    ->Args({200, 0})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({200, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
