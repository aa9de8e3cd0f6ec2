// Speed of the pixel work the view layer does on every redraw of a widget-sized layer.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "Blend.h"
#include "Blur.h"
#include "ColorMatrix.h"
#include "LayerBlend.h"
#include "SoftLight.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A widget-sized layer with varied, partly transparent content.
QImage layer()
{
    QImage image(712, 340, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = rng.bounded(256);
            line[x] = qRgba(rng.bounded(a + 1), rng.bounded(a + 1), rng.bounded(a + 1), a);
        }
    }
    return image;
}

void ImagingBlurRadius10(benchmark::State& state)
{
    const QImage image = layer();
    const auto edge = state.range(0) == 0 ? imaging::BlurEdge::transparent : imaging::BlurEdge::clamp;
    for (auto _ : state) benchmark::DoNotOptimize(imaging::gaussianBlur(image, 10, edge));
}
BENCHMARK(ImagingBlurRadius10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ImagingBlurRadius44(benchmark::State& state)
{
    const QImage image = layer();
    for (auto _ : state) benchmark::DoNotOptimize(imaging::gaussianBlur(image, 44, imaging::BlurEdge::clamp));
}
BENCHMARK(ImagingBlurRadius44)->Unit(benchmark::kMillisecond);

void ImagingComposeLuminosity(benchmark::State& state)
{
    const QImage source = layer();
    QImage backdrop(source.size(), QImage::Format_ARGB32_Premultiplied);
    backdrop.fill(Qt::darkRed);
    for (auto _ : state) {
        QImage target = backdrop;
        imaging::compose(target, source, QPoint(0, 0), imaging::BlendMode::luminosity);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(ImagingComposeLuminosity)->Unit(benchmark::kMillisecond);

void ImagingColorMatrix(benchmark::State& state)
{
    const QImage source = layer();
    const auto matrix = imaging::ColorMatrix::saturation(1.7) * imaging::ColorMatrix::hueRotation(30);
    for (auto _ : state) {
        QImage target = source;
        imaging::applyColorMatrix(target, matrix);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(ImagingColorMatrix)->Unit(benchmark::kMillisecond);

// An opaque wood-like backdrop, and the lights a resting scene lays over it: a flat tint over the
// whole of it, or a gradient fading out over half of it.
QImage woodBackdrop()
{
    QImage image(712, 344, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient wood(0, 0, 0, 344);
    wood.setColorAt(0, QColor(176, 124, 78));
    wood.setColorAt(1, QColor(112, 72, 44));
    p.fillRect(image.rect(), wood);
    return image;
}

QImage light(bool flat)
{
    QImage image(712, 344, QImage::Format_ARGB32_Premultiplied);
    if (flat) {
        image.fill(QColor(255, 230, 184, 26));
        return image;
    }
    image.fill(Qt::transparent);
    QPainter p(&image);
    QLinearGradient warm(0, 0, 712, 344);
    warm.setColorAt(0, QColor(255, 241, 214, 56));
    warm.setColorAt(0.55, QColor(255, 241, 214, 0));
    p.fillRect(image.rect(), warm);
    return image;
}

void ImagingSoftLight(benchmark::State& state)
{
    const bool flat = state.range(0) == 0;
    state.SetLabel(flat ? "flat tint" : "fading gradient");
    const QImage backdrop = woodBackdrop();
    const QImage source = light(flat);
    for (auto _ : state) {
        QImage target = backdrop;
        imaging::composeSoftLight(target, source, QPoint(0, 0), 1);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(ImagingSoftLight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A blurred shadow multiplied over the backdrop, in place.
void ImagingMultiplyInPlace(benchmark::State& state)
{
    const QImage backdrop = woodBackdrop();
    QImage shadow(470, 362, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(27, 20, 12));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 9; ++i) p.drawEllipse(QPointF(60 + 40 * i, 40 + 30 * i), 30, 14);
    }
    shadow = imaging::gaussianBlur(shadow, 6);
    for (auto _ : state) {
        QImage target = backdrop;
        imaging::composeInPlace(target, shadow, QPoint(260, -20), imaging::BlendMode::multiply, 0.42);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(ImagingMultiplyInPlace)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The shadow of a large translucent panel with rounded corners (a dust cover's lid), over a
// widget-sized layer.
void ImagingPanelShadow(benchmark::State& state)
{
    QImage panel(732, 360, QImage::Format_ARGB32_Premultiplied);
    panel.fill(Qt::transparent);
    QPainter p(&panel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 96, 70, 107));
    p.drawRoundedRect(QRectF(14, 14, 700, 330), 18, 18);
    p.end();
    for (auto _ : state) benchmark::DoNotOptimize(imaging::shadowImage(panel, QColor(0, 0, 0, 89), 3.2));
}
BENCHMARK(ImagingPanelShadow)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A record's faint disc as a small face draws it at 2× (about 272 pixels across), with room for a
// tight shadow around it.
QImage faintDisc()
{
    QImage image(319, 319, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 15));
    p.drawEllipse(QRectF(23.5, 23.5, 272, 272));
    return image;
}

// A tight shadow (sigma 1.3 pixels) and a wide one (computed on a copy reduced 4 times).
void ImagingShadowDisc(benchmark::State& state)
{
    const QImage image = faintDisc();
    const QColor tint(0, 0, 0, 115);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(imaging::shadowImage(image, tint, 2.63));
        } else {
            benchmark::DoNotOptimize(imaging::reducedShadowImage(image, tint, 2.96, 4));
        }
    }
}
BENCHMARK(ImagingShadowDisc)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
