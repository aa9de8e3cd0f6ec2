// The photo slipmat editor and the scene builder, as a person works them. A drag moves the crop on
// every pointer move and renders the toned 320-pixel preview each time, on the main thread, so one
// step should stay well inside a frame (16 ms). Importing decodes a 12-megapixel photo straight to
// its 1600-pixel working copy, once per photo. The builder lays out its sheet, with about thirty
// option rows each asking for its availability, on every change of the working scene.

#include "SceneBuilderSheet.h"
#include "SlipmatSheet.h"

#include <Render.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(220, 120, 40));
    g.setColorAt(1, QColor(30, 80, 200));
    p.fillRect(image.rect(), g);
    return image;
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

void BM_SlipmatDragStep(benchmark::State& state)
{
    SlipmatSheet::Model m(std::nullopt, {});
    m.importPhoto(jpeg(photo({4000, 3000})));
    m.setTone(SlipmatTone(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 40 ? -40 : x + 1;
        m.dragChanged(QPointF(x, 0));
        benchmark::DoNotOptimize(m.toned());
    }
}
BENCHMARK(BM_SlipmatDragStep)->Arg(int(SlipmatTone::duotone))->Arg(int(SlipmatTone::sepia))->Arg(int(SlipmatTone::fullColour))->Unit(benchmark::kMillisecond);

void BM_SlipmatImport12Megapixels(benchmark::State& state)
{
    const QByteArray data = jpeg(photo({4000, 3000}));
    SlipmatSheet::Model m(std::nullopt, {});
    for (auto _ : state) {
        m.importPhoto(data);
        benchmark::DoNotOptimize(m.photo());
    }
}
BENCHMARK(BM_SlipmatImport12Megapixels)->Unit(benchmark::kMillisecond);

void BM_SceneBuilderLayout(benchmark::State& state)
{
    auto m = std::make_shared<SceneBuilderSheet::Model>(std::nullopt, RestingDeck::turntable, QStringLiteral("Walnut Bare"), RestingScene(),
                                                        PlatterSurface::cork, [](auto, auto) {}, [] {});
    const views::View sheet = SceneBuilderSheet::content(m, [](const RestingScene&, PlatterSurface) { return views::View(views::Color::gray()); });
    int i = 0;
    for (auto _ : state) {
        m->apply(RestingScene(RestingStyle((i++) % 19)));
        benchmark::DoNotOptimize(views::ViewLayout::make(sheet, QSizeF(860, 620)));
    }
}
BENCHMARK(BM_SceneBuilderLayout)->Unit(benchmark::kMillisecond);

}  // namespace
