/*
 * Builds the turntable as stacked layers in canvas points, each aligned to the canvas's top left
 * corner. An evaluation starts in body, which calls derived once and hands the result to the layer
 * builders, so they agree on disc size, finish, scene and visible parts. The turning record lies
 * at the bottom, the fixed top goes over it as a still, and the arm with the speed light comes
 * last. The deckLayer value decides which of these show, and a record-only deck leaves out the
 * hardware, sleeve, arm and light.
 */
#include "Deck/ThemedDeck.h"

#include "Arm/ThemedTonearm.h"
#include "Deck/DeckDetails.h"

#include "Notes/Singles.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Record/FlatStill.h"
#include "Record/LiveRecord.h"
#include "Record/RecordLabel.h"
#include "Record/RingWear.h"
#include "Record/RunOutEtching.h"
#include "Record/SingleRecord.h"
#include "Resting/RestingSleeve.h"
#include "Surfaces/RestingMat.h"
#include "Surfaces/SlipmatDisc.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Theme/TrimmedPartImage.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <TextView.h>

#include <algorithm>

using namespace views;

namespace {

constexpr QPointF kCentre = DesignCanvas::recordCenter();
// Diameter of the label on a picture disc: on a 124-point record it leaves 2.5 points of surface
// showing all round.
constexpr double kPictureLabel = 119;
constexpr double kLiveRecordLabel = 22.32;

// A missing image gives an empty view, so callers can push the result without testing it first.
View partImage(const std::optional<QImage>& image, double width, double height)
{
    if (!image) return View();
    return Image(*image).resizable().frame(width, height);
}

// Part art covers the whole canvas but is mostly clear: only what it covers is drawn, where it lies.
View coveredPart(const std::optional<TrimmedImage>& art, QSizeF canvas)
{
    // Besides missing art this rejects an empty whole size, which would otherwise be a divisor
    // below.
    if (!art || art->image.isNull() || art->whole.isEmpty()) return View();
    // Scales from the untrimmed image's pixels to canvas points. A 712 × 340 original gives 0.5
    // both ways, so a trimmed rectangle starting at (100, 40) is offset by (50, 20).
    const double sx = canvas.width() / art->whole.width(), sy = canvas.height() / art->whole.height();
    // The offset counts from the canvas's top left corner, so the enclosing stack must align its
    // children there.
    return Image(art->image).resizable().frame(art->rect.width() * sx, art->rect.height() * sy).offset(art->rect.x() * sx, art->rect.y() * sy);
}

}  // namespace

// The first match wins: a single ignores both the small widget and the chosen label size, and a
// small widget ignores the chosen size.
double ThemedDeck::labelRadius(bool isSevenInchSingle, bool isSmall, LabelSize size)
{
    if (isSevenInchSingle) return 18;
    if (isSmall) return 34.1;
    switch (size) {
    case LabelSize::small: return 16;
    case LabelSize::large: return 25;
    case LabelSize::standard: break;
    }
    return 21;
}

// Leaves 8 points beyond the label free of grooves for the etching. A standard label gives 21 + 8
// = 29; a single gives (18 + 8) / (7/12), about 44.6, which shrinks back to 26 when drawn. Without
// etching the result is 0.
double ThemedDeck::clearInside(bool etched, bool isSevenInchSingle, double labelRadius)
{
    if (!etched) return 0;
    // The single's surface is drawn for a full-size record and shrunk, so its clearance grows by as much.
    return isSevenInchSingle ? (labelRadius + 8) / singleScale : labelRadius + 8;
}

// The order matters here: the picture flag needs the shown finish, while the label radius and disc
// diameter need to know whether this is a single.
ThemedDeck::Derived ThemedDeck::derived(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const WidgetRenderingMode mode = env[widgetRenderingMode];
    Derived d;
    d.isSevenInchSingle = drawsSingle(options, state);
    d.scene = env[restingScene].shown(state);
    d.finish = shownFinish(options, artwork, mode);
    d.isPicture = d.finish == RecordFinish::pictureDisc;
    d.labelRadius = labelRadius(d.isSevenInchSingle, env[isSmallWidget], options.labelSize);
    d.discDiameter = d.isSevenInchSingle ? 124 * singleScale : 124;
    // A slipmat shows only in full colour and when the environment holds one; recordStack relies
    // on this before it dereferences the optional.
    d.showsSlipmat = mode == WidgetRenderingMode::fullColor && env[slipmat].has_value();
    d.etched = RunOutEtching::shows(state, env[etchingPreview]);
    d.spinPeriod = ::spinPeriod(options, state);
    // Keeps the theme's drawing order. A clamp or adapter is dropped for a single, whatever the
    // options show.
    for (const Theme::Detail& detail : theme.visibleDetails(options)) {
        if (d.isSevenInchSingle && (detail.as<Theme::Detail::Clamp>() || detail.as<Theme::Detail::Adapter>())) continue;
        d.details.push_back(detail);
    }
    for (DeckPart part : theme.partArt) {
        if (!options.hides(part)) d.parts.push_back(part);
    }
    return d;
}

// Stacks from the bottom up: slipmat, surface, label, then the grooves and etching that have to
// lie over the label's artwork.
View ThemedDeck::recordStack(const Derived& d, const Environment& env) const
{
    std::vector<View> stack;
    if (d.showsSlipmat) {
        stack.push_back(View(SlipmatDisc{env[slipmat]->image}));
        // A clear record lets the mat show through, so a 45% black disc of the record's own
        // diameter darkens the mat beneath it.
        if (d.finish == RecordFinish::clear) {
            stack.push_back(Circle().fill(Color::black().opacity(0.45)).frame(d.discDiameter, d.discDiameter));
        }
    }
    // Stays empty when a pressing is shown but the theme has no record image; the label and
    // etching are still drawn.
    View surface;
    if (d.finish != RecordFinish::pressing) {
        surface = View(LiveRecord{d.finish, env[artworkColors], clearInside(d.etched, d.isSevenInchSingle, d.labelRadius),
                                  std::nullopt, kLiveRecordLabel});
    } else if (const std::optional<QImage> record = theme.record()) {
        surface = Image(*record).resizable();
    }
    if (d.isSevenInchSingle) {
        stack.push_back(View(SingleRecord{state, artwork, false, d.isPicture, surface}));
    } else {
        // The record fills the stack: on a slipmat it covers the 130-point mat to its rim.
        const double labelSide = d.isPicture ? kPictureLabel : 2 * d.labelRadius;
        // The label is clipped to a circle after it is worn and sized. Its side is a diameter, so
        // a standard radius of 21 gives 42 points.
        stack.push_back(ZStack({
                                   surface,
                                   WornLabel{state.wearLevel}
                                       .applied(View(RecordLabel{state, artwork, false, d.isPicture}))
                                       .frame(labelSide, labelSide)
                                       .clipShape(Circle()),
                                   d.isPicture ? View(PictureDiscGrooves{9.5, 59.5}) : View(),
                                   View(RunOutEtching{state, d.labelRadius, d.isPicture}),
                               }));
    }
    return ZStack(std::move(stack));
}

View ThemedDeck::recordLayer(const Derived& d, const Environment& env) const
{
    const DeckLayer layer = env[deckLayer];
    if (layer == DeckLayer::top || layer == DeckLayer::arm) return View();
    // A record-only deck has nothing else to show, so it keeps its record even when the scene has
    // taken it away.
    if (d.scene.onRecord == RestingScene::OnRecord::away && !isRecordOnly) {
        return View(RestingMat{}).frame(124, 124).position(kCentre);
    }
    const double side = d.showsSlipmat ? 130 : 124;
    // The spin is applied before the position, so the record turns about its own centre and not
    // the canvas's.
    return dodazSpin(View(FlatRecord{recordStack(d, env).frame(side, side)}), state, d.spinPeriod).position(kCentre);
}

View ThemedDeck::deckTop(const Derived& d, const Environment& env) const
{
    (void)env;
    std::vector<View> top;
    const bool recordAway = d.scene.onRecord == RestingScene::OnRecord::away && !isRecordOnly;
    if (!recordAway) {
        // A soft shadow sets the small disc off from the mat around it. With r about 36.2 the
        // gradient ends at 39.2; its stops are fractions of that radius, darkest 0.1 points
        // outside the disc's edge and clear again 3 points out.
        if (d.isSevenInchSingle && d.showsSlipmat) {
            const double r = 124 * singleScale / 2;
            const RadialGradient shadow{Gradient{{Color::clear(), (r - 0.8) / (r + 3)},
                                                 {Color::black().opacity(0.45), (r + 0.1) / (r + 3)},
                                                 {Color::clear(), 1.0}},
                                        UnitPoint::center(), 0, r + 3};
            top.push_back(Circle().fill(shadow).frame(2 * (r + 3), 2 * (r + 3)).allowsHitTesting(false).position(kCentre));
        }
        if (env[deckOptions].finish == RecordFinish::pressing) {
            if (const std::optional<QImage> glow = theme.glow()) {
                top.push_back(partImage(glow, d.discDiameter, d.discDiameter).position(kCentre));
            }
        }
        // A diagonal band of light: white rises from nothing at 34% to 16% opacity between 47% and
        // 53%, then fades out by 66%.
        const LinearGradient sheen{Gradient{{Color::white(1, 0), 0.34},
                                            {Color::white(1, 0.16), 0.47},
                                            {Color::white(1, 0.16), 0.53},
                                            {Color::white(1, 0), 0.66}},
                                   UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
        // The two factors multiply, so a picture disc in moonlight keeps 0.36 of the sheen.
        const double dim = (d.scene.lighting == RestingScene::Lighting::moonlight ? 0.6 : 1) * (d.isPicture ? 0.6 : 1);
        // The label ring is overlaid after the opacity, so dimming the sheen leaves it alone.
        // Insetting a 62-point disc by 62 - 21 = 41 puts the ring on a standard label's edge; a
        // picture disc makes it invisible.
        top.push_back(Circle()
                          .fill(sheen)
                          .opacity(dim)
                          .overlay(Circle()
                                       .inset(d.discDiameter / 2 - d.labelRadius)
                                       .stroke(Color::black().opacity(d.isPicture ? 0 : 0.25), 1))
                          .frame(d.discDiameter, d.discDiameter)
                          .allowsHitTesting(false)
                          .position(kCentre));
    }
    if (!isRecordOnly) {
        const QSizeF canvas = DesignCanvas::size();
        // Part images go under the vector details, and a resting sleeve covers both.
        for (DeckPart part : d.parts) {
            top.push_back(coveredPart(trimmedPartImage(theme, json::rawValue(part)), canvas));
        }
        if (!theme.details.empty()) top.push_back(detailsView(d, env));
        if (d.scene.onRecord == RestingScene::OnRecord::sleeve) top.push_back(View(RestingSleeve{}).position(kCentre));
    }
    return ZStack(Alignment::topLeading(), std::move(top)).frame(356, 170, Alignment::topLeading());
}

View ThemedDeck::speedLight(const Derived& d, const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const DeckLayer layer = env[deckLayer];
    // Needs the theme's consent, the lights option and a layer that includes the top; any other
    // layer, the arm's included, gets nothing.
    if (!theme.showsSpeedLight || !options.showsLights || (layer != DeckLayer::all && layer != DeckLayer::top)) {
        return View();
    }
    const RestingScene::SpeedLight light = d.scene.speedLight();
    const QPointF at = DesignCanvas::speedLight();
    const Theme::Palette& palette = theme.palette;
    // Off and dot return here; only the full light goes on to the speed label and the accent
    // colour.
    switch (light.kind) {
    case RestingScene::SpeedLight::Kind::off: return View();
    case RestingScene::SpeedLight::Kind::dot:
        return Circle().fill(palette.secondaryText).frame(4, 4).opacity(light.opacity).position(at);
    case RestingScene::SpeedLight::Kind::full: break;
    }
    // The top guide is moved to the text's baseline, so the 146.6 offset places the baseline,
    // whatever the font's ascent.
    const View label = Text(d.isSevenInchSingle ? QStringLiteral("45") : QStringLiteral("33"))
                           .font(Font::system(7.2, FontWeight::semibold))
                           .tracking(0.1)
                           .foregroundColor(palette.secondaryText)
                           .alignmentGuide(VerticalAlignment::top(),
                                           [](const ViewDimensions& dim) { return dim[VerticalAlignment::firstTextBaseline()]; })
                           .offset(172, 146.6);
    // The overlay follows the position, so the label's offset is measured from the canvas corner
    // and not from the 4-point dot.
    return Circle()
        .fill(state.isPlaying ? palette.accent : palette.secondaryText)
        .frame(4, 4)
        .position(at)
        .overlay(label, Alignment::topLeading());
}

View ThemedDeck::detailsView(const Derived& d, const Environment& env) const
{
    // Details light up only while the deck plays and the lights option is on.
    const bool lit = state.isPlaying && env[deckOptions].showsLights;
    return View(DeckDetails{d.details, lit, d.scene.onRecord != RestingScene::OnRecord::away});
}

View ThemedDeck::tonearm(const Derived& d) const
{
    // A theme without an arm leaves this layer empty, while the speed light beside it is still
    // drawn.
    const std::optional<Theme::Arm> arm = theme.arm();
    if (!arm) return View();
    ThemedTonearm tonearm;
    tonearm.arm = *arm;
    tonearm.state = state;
    tonearm.isLocked = d.scene.isArmLocked;
    tonearm.pivot = pivot;
    tonearm.center = kCentre;
    return View(tonearm);
}

View ThemedDeck::armGroup(const Derived& d, const Environment& env) const
{
    return ZStack(Alignment::topLeading(), {tonearm(d), speedLight(d, env)}).frame(356, 170, Alignment::topLeading());
}

View ThemedDeck::body(const Environment& env) const
{
    const Derived d = derived(env);
    const DeckLayer layer = env[deckLayer];
    const bool topShown = layer == DeckLayer::all || layer == DeckLayer::top;
    // The deck top is built for every layer and made transparent where it should not show. A
    // record-only top has different content, so its still goes under a separate name.
    std::vector<View> layers{
        recordLayer(d, env),
        View(FlatStill{deckTop(d, env), isRecordOnly ? QStringLiteral("deck.parts.small") : QStringLiteral("deck.parts"), 0})
            .opacity(topShown ? 1 : 0),
    };
    // A cassette theme has no arm to place; it still draws its record and deck top.
    if (!isRecordOnly && !theme.layout.isCassette()) layers.push_back(armGroup(d, env));
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading());
}
