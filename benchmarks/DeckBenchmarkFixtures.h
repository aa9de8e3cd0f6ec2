#pragma once
// What the deck and face benchmarks draw alike: the busiest turntable of the catalogue, a cover and
// the environment a playing widget hands down.

#include "Arm/TonearmMotion.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Theme/Theme.h"

#include <DrawingCaches.h>
#include <Views.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace deckbench {

// The turntable theme with the most details: the busiest row of the catalogue.
inline const Theme& busiestTurntable()
{
    static const Theme theme = [] {
        const std::vector<Theme>& themes = Theme::available();
        Theme best = themes.empty() ? Theme{} : themes.front();
        for (const Theme& t : themes) {
            if (!t.layout.isCassette() && (best.layout.isCassette() || t.details.size() > best.details.size())) best = t;
        }
        return best;
    }();
    return theme;
}

inline QImage cover()
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 300);
    g.setColorAt(0, QColor(230, 90, 60));
    g.setColorAt(1, QColor(40, 70, 160));
    p.fillRect(image.rect(), g);
    return image;
}

inline views::Environment playingEnvironment(Date at)
{
    setLowPowerQuery([] { return false; });
    return views::Environment()
        .setting(artworkColors, std::vector<ArtworkColor>{{0.9, 0.35, 0.24}, {0.16, 0.27, 0.63}})
        .setting(movesTonearm, true)
        .setting(timelineDate, std::optional<Date>(at));
}

// Renders `face` at 2× into `size` once per pass, labelled with the busiest turntable's name.
// With Arg(1) the view layer's kept results are forgotten before each pass, so every pass is a
// true first render.
inline void renderFacePasses(benchmark::State& state, const views::View& face, QSizeF size, const views::Environment& env)
{
    const bool cold = state.range(0) == 1;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            views::clearDrawingCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(views::render(face, size, 2, env));
    }
    state.SetLabel(busiestTurntable().id.toStdString() + (cold ? ", kept results forgotten" : ""));
}

}  // namespace deckbench
