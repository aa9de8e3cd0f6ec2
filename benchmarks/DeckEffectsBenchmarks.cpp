// The pixel work the native deck bakes into its layer images while a scene is captured, on
// full-screen 1920 × 1080 images: a focus blur through a mask (linear light, by levels), a
// Gaussian blur with repeated edges, an arm's shadow, and the base image's average colour. They
// run off the main thread inside a capture's 3 s budget; each should take a small share of it.

#include <benchmark/benchmark.h>

#include "Blur.h"
#include "LinearLight.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <vector>

namespace {

constexpr QSize kFull(1920, 1080);

QImage surface()
{
    QImage image(kFull, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor(92, 70, 52));
    g.setColorAt(1, QColor(48, 36, 30));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 600; ++i) p.fillRect(QRectF((i * 97) % 1920, (i * 53) % 1080, 40, 3), QColor(255, 240, 220, 60));
    return image;
}

// A focus mask over the lower part of the picture: sharp at the top of its box, full strength
// towards the bottom, as a shallow depth of field.
void DeckFocusBlur(benchmark::State& state)
{
    const QImage image = surface();
    const double share = state.range(0) / 100.0;
    std::vector<float> amount(std::size_t(kFull.width()) * kFull.height(), 0.0f);
    const int top = int(kFull.height() * (1 - share));
    for (int y = top; y < kFull.height(); ++y)
        for (int x = 0; x < kFull.width(); ++x) amount[std::size_t(y) * kFull.width() + x] = float(y - top) / float(kFull.height() - top);
    for (auto _ : state) benchmark::DoNotOptimize(imaging::variableBlur(image, amount, 24).constBits());
    state.SetLabel(QStringLiteral("1920x1080, sigma up to 24 px over the lower %1 %").arg(state.range(0)).toStdString());
}
BENCHMARK(DeckFocusBlur)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void DeckGaussianBlur(benchmark::State& state)
{
    const QImage image = surface();
    for (auto _ : state) benchmark::DoNotOptimize(imaging::gaussianBlur(image, 2.0 * state.range(0), imaging::BlurEdge::clamp).constBits());
    state.SetLabel(QStringLiteral("1920x1080, sigma %1 px, edges repeated").arg(state.range(0)).toStdString());
}
BENCHMARK(DeckGaussianBlur)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

void DeckArmShadow(benchmark::State& state)
{
    QImage arm(240, 1400, QImage::Format_ARGB32_Premultiplied);
    arm.fill(Qt::transparent);
    {
        QPainter p(&arm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 200, 205));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(100, 80, 40, 1200), 20, 20);
        p.drawEllipse(QRectF(40, 0, 160, 160));
    }
    // 6 points of blur at 2 pixels a point.
    for (auto _ : state) benchmark::DoNotOptimize(imaging::shadowImage(arm, Qt::black, 2 * 12).image.constBits());
    state.SetLabel("240x1400 arm, sigma 12 px");
}
BENCHMARK(DeckArmShadow)->Unit(benchmark::kMillisecond);

void DeckAverageColour(benchmark::State& state)
{
    const QImage image = surface();
    for (auto _ : state) benchmark::DoNotOptimize(imaging::linearAverage(image));
    state.SetLabel("1920x1080, linear light");
}
BENCHMARK(DeckAverageColour)->Unit(benchmark::kMillisecond);

}  // namespace
