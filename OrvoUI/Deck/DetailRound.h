#pragma once
// Round hardware that the detail renderer draws itself: a knob's skirt and scale ticks, the
// slotted screw, the jack socket, the domed round button, the lamp with its pool of light, the
// strobe marks round the platter, the drive belt with its pulley, and the four-light quad plate.

#include "Deck/DetailShading.h"
#include "Deck/ThemeDetail.h"

namespace deckhardware {

using views::Color;
using views::GraphicsContext;
using views::Path;

void drawKnobSkirtAndTicks(GraphicsContext& context, const ThemeDetail::Knob& knob, bool isPlaying);
void drawScrew(GraphicsContext& context, QPointF center, double angle);
void drawJack(GraphicsContext& context, QPointF center, double radius);
void drawRoundButton(GraphicsContext& context, const ThemeDetail::RoundButton& button, bool isPlaying);
void drawLamp(GraphicsContext& context, const ThemeDetail::Lamp& lamp, bool isPlaying);
void drawStrobe(GraphicsContext& context, const ThemeDetail::Strobe& strobe, bool isPlaying);
void drawBelt(GraphicsContext& context, const ThemeDetail::Belt& belt);
void drawQuad(GraphicsContext& context, const ThemeDetail::Quad& quad, bool isPlaying);

// The strobe's marks: `count` radial bars 3·dot long centred on the circle of `radius` about
// `center`, the first along +x.
Path strobeMarks(int count, QPointF center, double radius, double dot);
// Layer content: the marks' soft glow, drawn before the marks themselves.
void drawStrobeGlow(GraphicsContext& layer, const Path& marks, const Color& color, double opacity, double dot);

// The belt's two straight runs, loop end first, as the outer tangents of the platter's circle and
// the pulley's; none when the pulley leaves no tangent (inside the loop, or on the centre).
struct BeltRun {
    QPointF onLoop;
    QPointF onPulley;
};
std::vector<BeltRun> beltRuns(const ThemeDetail::Belt& belt);

}  // namespace deckhardware
