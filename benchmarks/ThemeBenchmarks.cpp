// Speed of the theme model's once-per-theme and per-render work: evening a backdrop, hashing a
// theme, and the per-character handwriting fallback.

#include <benchmark/benchmark.h>

#include "Faces/EvenedBackdrop.h"
#include "Faces/Handwriting.h"
#include "Theme/Theme.h"

#include <QImage>
#include <QPainter>

namespace {

// A backdrop at the size the themes ship (712 × 340): a lit plinth darkening towards the bottom.
QImage backdrop()
{
    QImage image(712, 340, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Runs straight down the full height, so halfway, at y = 170, the colour is about (95, 62,
    // 39).
    QLinearGradient shade(0, 0, 0, 340);
    shade.setColorAt(0, QColor(120, 80, 50));
    shade.setColorAt(1, QColor(70, 45, 28));
    // A new QImage holds undefined pixels; this opaque fill covers all of them.
    painter.fillRect(image.rect(), shade);
    return image;
}

void BM_EvenBackdrop(benchmark::State& state)
{
    // Painted once, outside the loop, so only the evening is timed.
    const QImage image = backdrop();
    for (auto _ : state) benchmark::DoNotOptimize(evenBackdrop(image, 206.0));
}
BENCHMARK(BM_EvenBackdrop)->Unit(benchmark::kMillisecond);

void BM_HashTheme(benchmark::State& state)
{
    using views::Color;
    Theme theme;
    theme.id = QStringLiteral("industrialPop");
    theme.assetName = QStringLiteral("pop");
    theme.layout = Theme::Layout::turntable(206, Theme::Arm{});
    const Color grey = Color::rgb255(0x2A, 0x2C, 0x30);
    // Four screws, at x = 13, 14, 15 and 16, and the three legends below give the theme seven
    // details.
    for (int i = 0; i < 4; ++i) theme.details.push_back(ThemeDetail::Screw{{13.0 + i, 13}, 25});
    for (const char* t : {"45", "33", "78"})
        theme.details.push_back(ThemeDetail::Legend{t, {182, 131.5}, "Menlo-Bold", 5.6, 0, grey, Color::white(), DeckPart::knob});
    for (auto _ : state) benchmark::DoNotOptimize(theme.hashValue());
}
// No unit is set, so the library reports this one in nanoseconds, unlike its neighbours.
BENCHMARK(BM_HashTheme);

void BM_HandwritingFallback(benchmark::State& state)
{
    // The result is dropped: the call is made so that any work it does only the first time stays
    // out of the timed loop.
    Handwriting::coveredCharacters();
    // Latin letters, an em dash and two Han characters, so a single line crosses scripts that one
    // font may not cover together.
    const QString line = QStringLiteral("Mixtape for the drive home \u2014 \u6771\u4EAC");
    const views::Font other = views::Font::system(11, views::FontWeight::light);
    for (auto _ : state) benchmark::DoNotOptimize(Handwriting::attributedText(line, other));
}
BENCHMARK(BM_HandwritingFallback)->Unit(benchmark::kMicrosecond);

}  // namespace
