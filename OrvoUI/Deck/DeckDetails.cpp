/*
 * Paints a theme's hardware details in one canvas pass. The view captures a copy of the whole
 * value, and the canvas callback walks the list front to back, so list order decides which detail
 * covers which. Each detail goes through a visitor that picks its drawing routine from the
 * payload's type. The record flag is settled before that dispatch, while the playing flag travels
 * on to the kinds that can light up or change with it. All details share one context, so a
 * transform or clip meant for one of them has to be made on a copy or in a layer.
 */
#include "Deck/DeckDetails.h"

#include "Deck/DesignCanvas.h"
#include "Deck/DetailLights.h"
#include "Deck/DetailPanel.h"
#include "Deck/DetailRound.h"
#include "Deck/DetailShading.h"

#include "Deck/DetailCueClampPower.h"
#include "Deck/DetailMeterAdapterJewel.h"
#include "Deck/DetailStrips.h"

#include <type_traits>

using namespace views;

// The fixed frame makes canvas coordinates equal design coordinates, so the payloads' positions
// need no conversion here. Touches pass through to whatever lies beneath, and accessibility skips
// the picture.
View DeckDetails::body() const
{
    // Capturing `*this` by value gives the closure its own list and flags; capturing the pointer
    // would leave it dangling if the canvas drew after this object had gone.
    return Canvas([self = *this](GraphicsContext& context, QSizeF) { self.draw(context); })
        .frame(DesignCanvas::size().width(), DesignCanvas::size().height())
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

void DeckDetails::draw(GraphicsContext& context) const
{
    for (const ThemeDetail& detail : details) {
        // The clamp is the one kind that depends on the record; the rest are drawn with or without
        // one.
        if (!hasRecord && detail.as<ThemeDetail::Clamp>()) continue;
        drawDetail(detail, context, isPlaying);
    }
}

// Takes the playing flag as an argument instead of reading a DeckDetails, so a single detail can
// be drawn without building a list.
void drawDetail(const ThemeDetail& detail, GraphicsContext& context, bool isPlaying)
{
    using D = ThemeDetail;
    using namespace deckhardware;
    // The generic lambda is instantiated once for each kind the variant holds. Because the
    // branches are `if constexpr`, the ones that do not match are discarded at compile time, so a
    // branch may read fields that only its own payload has.
    std::visit(
        [&](const auto& d) {
            using K = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<K, D::Knob>) {
                // The skirt and ticks go down first, since the knob body is painted over their
                // middle.
                drawKnobSkirtAndTicks(context, d, isPlaying);
                drawKnob(context, d.center, d.radius, d.colors, d.pointer, d.angle, d.knurl, d.cap);
            } else if constexpr (std::is_same_v<K, D::Screw>) {
                drawScrew(context, d.center, d.angle);
            } else if constexpr (std::is_same_v<K, D::Key>) {
                // A key without a lit colour keeps its ordinary label while playing. `litColor` is
                // dereferenced only when `lit` is true, which already implies that it holds a
                // value.
                const bool lit = isPlaying && d.litColor.has_value();
                drawKey(context, d.frame, d.colors, d.edge, d.label, lit ? *d.litColor : d.labelColor, lit, d.isDown);
            } else if constexpr (std::is_same_v<K, D::Strobe>) {
                drawStrobe(context, d, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Cue>) {
                drawCue(context, d.base, d.length, d.tip);
            } else if constexpr (std::is_same_v<K, D::Clamp>) {
                drawClamp(context, d.radius, d.colors, d.knurl);
            } else if constexpr (std::is_same_v<K, D::Power>) {
                drawPower(context, d.center, d.radius, d.colors, d.edge, d.ring, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Slide>) {
                drawSlide(context, d.frame, d.labels, d.color, d.live, d.nub, d.nubEdge);
            } else if constexpr (std::is_same_v<K, D::Toggle>) {
                // The whole switch grows about its pivot; the next detail is not scaled.
                GraphicsContext scaled = context;
                // Points pass through these three steps from the last to the first. With the pivot
                // at (100, 50) and a scale of 2, the point (101, 50) moves to (1, 0), grows to (2,
                // 0) and lands on (102, 50), while the pivot itself stays put.
                scaled.translateBy(d.center.x(), d.center.y());
                scaled.scaleBy(d.scale, d.scale);
                scaled.translateBy(-d.center.x(), -d.center.y());
                drawToggle(scaled, d.center);
            } else if constexpr (std::is_same_v<K, D::Led>) {
                drawLED(context, d.center, d.radius, d.color, isPlaying, true);
            } else if constexpr (std::is_same_v<K, D::Belt>) {
                drawBelt(context, d);
            } else if constexpr (std::is_same_v<K, D::Lever>) {
                drawLever(context, d.origin, d.width, d.labels, d.color, d.knob);
            } else if constexpr (std::is_same_v<K, D::PianoKeys>) {
                drawPianoKeys(context, d.origin, d.count, d.keyWidth, d.keyHeight, d.gap, d.colors, d.edge, d.down);
            } else if constexpr (std::is_same_v<K, D::Plate>) {
                drawPlate(context, d.frame, d.colors);
            } else if constexpr (std::is_same_v<K, D::Hinge>) {
                const Path shape = hingeShape(d.x);
                // The leaf gets a layer of its own, so state set while drawing it does not carry
                // over to the next detail.
                context.drawLayer([&](GraphicsContext& layer) { drawHingeLeaf(layer, shape, d.x, d.colors, d.opacity); });
            } else if constexpr (std::is_same_v<K, D::RoundKey>) {
                drawRoundKey(context, d.center, d.radius, d.colors, d.edge);
            } else if constexpr (std::is_same_v<K, D::TouchStrip>) {
                drawTouchStrip(context, d.frame, d.labels, d.color, d.led, isPlaying);
            } else if constexpr (std::is_same_v<K, D::VuMeter>) {
                drawVUMeter(context, d.frame, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Pitch>) {
                drawPitch(context, d.origin, d.length, d.cap, d.mark, d.color);
            } else if constexpr (std::is_same_v<K, D::Adapter>) {
                drawAdapter(context, d.center, d.radius, d.colors, d.spokes);
            } else if constexpr (std::is_same_v<K, D::RoundButton>) {
                drawRoundButton(context, d, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Quad>) {
                drawQuad(context, d, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Lamp>) {
                drawLamp(context, d, isPlaying);
            } else if constexpr (std::is_same_v<K, D::Thumbwheel>) {
                drawThumbwheel(context, d.frame, d.colors);
            } else if constexpr (std::is_same_v<K, D::Jack>) {
                drawJack(context, d.center, d.radius);
            } else if constexpr (std::is_same_v<K, D::Jewel>) {
                // A jewel whose payload does not light stays dark even while the deck plays.
                drawJewel(context, d.center, d.radius, d.colors, d.lights && isPlaying);
            } else if constexpr (std::is_same_v<K, D::Grille>) {
                drawGrille(context, d.origin, d.columns, d.rows, d.pitch, d.color);
            } else if constexpr (std::is_same_v<K, D::Legend>) {
                drawLegend(context, d.text, d.baseline, d.font, d.size, d.tracking, d.color, d.shade);
            } else {
                // `K` is never void, so this assertion fails as soon as the branch is
                // instantiated. Adding a kind to the variant without a branch here therefore stops
                // the build instead of silently drawing nothing.
                static_assert(std::is_same_v<K, void>, "every kind of detail is drawn");
            }
        },
        detail.kind);
}
