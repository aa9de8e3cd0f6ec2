// Speed of laying out song text while views are measured, and of the symbol outlines.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "Symbols/Symbols.h"
#include "Text/TextLayout.h"

#include <limits>

namespace {

// Fonts need a GUI application; the benchmark program may not have made one.
void ensureApplication()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "orvo_benchmarks";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

views::TextParams titleParams()
{
    views::TextParams p;
    p.font = views::Font::system(15, views::FontWeight::semibold);
    p.lineLimit = 2;
    p.minimumScaleFactor = 0.8;
    return p;
}

const QString kTitle = QStringLiteral("Somewhere beyond the quiet harbour lights (2011 Remaster)");

// A layout asked for again with the same text and proposal, as every layout pass does.
void TextLayoutRepeated(benchmark::State& state)
{
    ensureApplication();
    const auto params = titleParams();
    for (auto _ : state) {
        benchmark::DoNotOptimize(views::TextLayout::make(kTitle, params, QSizeF(140, 60)).size());
    }
}
BENCHMARK(TextLayoutRepeated)->Unit(benchmark::kMicrosecond);

// A new layout that has to shrink the title to fit: wrapping, a search for the scale, the cut.
void TextLayoutShrinkFresh(benchmark::State& state)
{
    ensureApplication();
    const auto params = titleParams();
    for (auto _ : state) {
        views::clearTextLayoutCache();
        benchmark::DoNotOptimize(views::TextLayout::make(kTitle, params, QSizeF(140, 60)).size());
    }
}
BENCHMARK(TextLayoutShrinkFresh)->Unit(benchmark::kMicrosecond);

void TextLayoutDraw(benchmark::State& state)
{
    ensureApplication();
    const auto layout = views::TextLayout::make(kTitle, titleParams(), QSizeF(140, 60));
    QImage image(280, 120, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(2, 2);
        layout.draw(p, QPointF(0, 0), Qt::white);
    }
}
BENCHMARK(TextLayoutDraw)->Unit(benchmark::kMicrosecond);

void SymbolOutlineCached(benchmark::State& state)
{
    ensureApplication();
    const views::Font font = views::Font::system(17, views::FontWeight::semibold);
    for (auto _ : state) {
        benchmark::DoNotOptimize(views::symbolOutline(QStringLiteral("play.fill"), font, QPointF(4, 4)));
    }
}
BENCHMARK(SymbolOutlineCached)->Unit(benchmark::kMicrosecond);

}  // namespace
