#pragma once
// A theme's visible hardware drawn in one canvas the size of the design canvas, each detail over
// the ones before it. The themed deck places it over its part images and under the tonearm.
//
// The per-kind drawing routines live in namespace `deckhardware` (DetailLights, DetailPanel,
// DetailRound and the strip, cue and meter files); they draw with the toolkit of DetailShading.

#include "Deck/ThemeDetail.h"

#include <Canvas.h>
#include <View.h>

#include <vector>

struct DeckDetails {
    std::vector<ThemeDetail> details;
    bool isPlaying = false;  // lights, glows and lit labels show
    bool hasRecord = true;   // the record clamp shows only over a record

    views::View body() const;
    // The whole canvas pass; `body` hands it to its canvas.
    void draw(views::GraphicsContext& context) const;
};

// One detail into the canvas's context. Nothing here moves with time: the picture depends only on
// the payload, the playing flag and the display scale.
void drawDetail(const ThemeDetail& detail, views::GraphicsContext& context, bool isPlaying);
