/*
 * Assembles the turntable's record from its layers and sizes it to the space offered. body()
 * measures the space and passes the record's side s to content(), which gathers the decisions in
 * derived() and stacks shadow, disc, gloss, sleeve and tonearm from back to front. Two scales run
 * side by side: points, proportional to s, and record units, where the radius is 62. When the deck
 * is split into layers, shows() decides which pieces each layer makes visible; the others stay in
 * the stack at opacity 0.
 */
#include "Record/RecordView.h"

#include "Arm/TonearmView.h"
#include "Notes/Singles.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazGloss.h"
#include "Record/DodazSpin.h"
#include "Record/FlatStill.h"
#include "Record/LiveRecord.h"
#include "Record/RecordLabel.h"
#include "Record/RingWear.h"
#include "Record/RunOutEtching.h"
#include "Record/SingleRecord.h"
#include "Resting/RestingSleeve.h"
#include "Surfaces/RestingMat.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <Shape.h>

#include <algorithm>
#include <cmath>

using namespace views;

namespace {

constexpr double kSingleScale = 7.0 / 12.0;
// A single needs about 0.741 of the full record's time for a turn: a period of 1.8 becomes 1.33.
constexpr double kSinglePeriod = 100.0 / 3.0 / 45.0;  // 33⅓ over 45
// The cover on a picture disc is 119 units across, radius 59.5, which matches the outer limit
// given to PictureDiscGrooves in content().
constexpr double kPictureArt = 119.0 / 124.0;
// Given at the single's own full size of 124 units; times kSingleScale it is 18.
constexpr double kSingleLabel = 216.0 / 7.0;         // record units, for the single's dodaz
// Times kSingleScale this is 26, which leaves the same 8 units beyond the label that content()
// keeps on a full record.
constexpr double kSingleClearInside = 312.0 / 7.0;   // record units, when etched
// kSingleLabel / 62, the label's share of the radius, so it must change with kSingleLabel.
constexpr double kSingleGlossLabel = 108.0 / 217.0;

// Label sizes relative to 21, the standard one, which labelDiameter() divides by again.
double labelSteps(LabelSize size)
{
    switch (size) {
    case LabelSize::small: return 16;
    case LabelSize::large: return 25;
    case LabelSize::standard: break;
    }
    return 21;
}

double layerOpacity(RecordView::Piece piece, DeckLayer layer) { return RecordView::shows(piece, layer) ? 1 : 0; }

// The plain grooved disc, or the drawn finish, for a disc d points across.
View dodaz(const RecordView::Derived& v, const DeckCustomization::Options& options,
           const std::vector<ArtworkColor>& colors, double d, double clearInside, double label)
{
    // The live record gets no d, because it fits itself to its frame; d serves the plain rings
    // below.
    if (v.usesLiveRecord) return View(LiveRecord{options.finish, colors, clearInside, v.tint, label});
    std::vector<View> layers{Circle().fill(v.isGlass ? Color::white(1, 0.12) : Color::white(0.06))};
    const double boost = v.isGlass ? 2 : 1;
    for (int n : RunOutEtching::grooveRings(clearInside)) {
        // Every fourth ring is twice as strong, and glass doubles all of them to stay visible on
        // the pale disc.
        const double opacity = (n % 4 == 0 ? 0.07 : 0.035) * boost;
        // The inset counts from the rim, so a higher n lies nearer the centre: for d = 124, ring 4
        // is 14.6 points in.
        layers.push_back(Circle().inset(d * (0.03 + 0.022 * n)).stroke(Color::white(1, opacity), 0.6));
    }
    return ZStack(std::move(layers));
}

View glossLayer(const RecordView::Derived& v, double dim, LabelSize size)
{
    if (v.tint) {
        // Both branches give the label's share of the record's radius; 0.36 is that of the
        // standard label in labelDiameter().
        const double label = v.isSevenInch ? kSingleGlossLabel : 0.36 * labelSteps(size) / 21;
        // Two stops share the position 0.5, so the edge switches from clear white to clear black
        // there without a grey blend between them.
        const LinearGradient edge{Gradient{{Color::white(1, 0.6), 0.1},
                                           {Color::white(1, 0), 0.5},
                                           {Color::black().opacity(0), 0.5},
                                           {Color::black().opacity(0.3), 0.9}},
                                  UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
        // dim affects the gloss but not the two edge lines, which keep their strength in
        // moonlight.
        return ZStack({
            View(DodazGloss{v.tint->gloss, label}).opacity(dim),
            ZStack({Circle().strokeBorder(edge, 1.2), Circle().strokeBorder(Color::white(1, 0.22), 0.5)})
                .allowsHitTesting(false),
        });
    }
    const LinearGradient sheen{Gradient{{Color::clear(), 0.35}, {Color::white(1, 0.09), 0.5}, {Color::clear(), 0.65}},
                               UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
    return Circle().fill(sheen).allowsHitTesting(false).opacity(dim);
}

View underRecord(const RecordView::Derived& v, double s, bool isDark, RecordFinish finish, DeckLayer layer)
{
    const double single = v.isSevenInch ? kSingleScale : 1;
    if (!v.tint) {
        const double shadow = v.isGlass ? 0 : (isDark ? 0.45 : 0.25);
        // This dark circle exists to cast the shadow and normally hides under the disc. On glass
        // or with the clear finish it would show through, so there it is made invisible.
        return Circle()
            .fill(Color::white(0.06))
            .shadow(Color::black().opacity(shadow), 0.03 * s, 0, 0.015 * s)
            .opacity(v.isGlass || finish == RecordFinish::clear ? 0 : 1)
            .scaleEffect(single)
            .opacity(layerOpacity(RecordView::Piece::dropShadow, layer));
    }
    const DodazTint& tint = *v.tint;
    // Offsets and blurs are written for a record of 130 points: at 260, u is 2 and the widest
    // shadow sits 22 points down.
    const double u = s / 130;
    std::vector<View> stack;
    if (tint.glow) {
        // The glow starts to fade at the disc's edge, 0.5 · s from the centre, and is gone at 0.69
        // · s. The double frame gives it room beyond the record.
        const RadialGradient glow{Gradient{tint.glow->opacity(0.5), tint.glow->opacity(0)}, UnitPoint::center(), 0.5 * s,
                                  0.69 * s};
        stack.push_back(Circle().fill(glow).frame(2 * s, 2 * s));
    }
    // From back to front: two shadows in the tint's shade, a tight black contact shadow, and a
    // darkened copy of the body shifted down by u, which reads as the disc's thickness.
    const View set = ZStack({
                         Circle().fill(tint.shade.opacity(0.3)).offset(1.5 * u, 5 * u).blur(6 * u),
                         Circle().fill(tint.shade.opacity(0.16)).offset(3 * u, 11 * u).blur(15 * u),
                         Circle().fill(Color::black().opacity(0.22)).offset(0, u).blur(1.2 * u),
                         Circle()
                             .fill(tint.body.opacity(std::min(1.0, tint.opacity + 0.3)))
                             .overlay(Circle().fill(Color::black().opacity(0.12)))
                             .offset(0, u),
                     }).frame(s, s);
    // Nothing of the set may show over the disc itself.
    const View cutOut = ZStack({
                            Rectangle().fill(Color::black()).frame(2 * s, 2 * s),
                            Circle().fill(Color::black()).frame(s - 0.5, s - 0.5).blendMode(BlendMode::destinationOut),
                        }).compositingGroup();
    // The hole is half a point smaller than the disc, so the set reaches just under the rim and
    // leaves no gap. The compositing group confines destinationOut to the mask's own rectangle;
    // without it the erasing could reach what lies behind.
    stack.push_back(set.mask(cutOut));
    return ZStack(std::move(stack))
        .frame(s, s)
        .allowsHitTesting(false)
        .scaleEffect(single)
        .opacity(layerOpacity(RecordView::Piece::tintedShadow, layer));
}

}  // namespace

// The largest side whose height fits and whose width times the ratio fits too: with a ratio of
// 1.25, 300 × 200 gives min(200, 240) = 200. Empty, negative or NaN sizes give 0.
double RecordView::recordSize(QSizeF size, bool isSmall)
{
    const double s = std::min(size.height(), size.width() / ratio(isSmall));
    return std::isfinite(s) && s > 0 ? s : 0;
}

double RecordView::labelDiameter(double s, bool isSmall, bool isTinted, LabelSize size)
{
    // An untinted small record has a fixed label and ignores the chosen size.
    if (isSmall && !isTinted) return 0.55 * s;
    return 0.36 * s * labelSteps(size) / 21;
}

// The same label as labelDiameter() in record units; a standard one gives 62 · 0.36 = 22.32.
double RecordView::labelRadius(bool isSmall, bool isTinted, LabelSize size)
{
    // 62·L/s without dividing, so an empty frame still has a label radius.
    return 62 * labelDiameter(1, isSmall, isTinted, size);
}

// The order of the tests matters: a picture disc is live even on glass, while glass rules out
// every other finish. Album art needs either cover colours or a tint to draw with.
bool RecordView::usesLiveRecord(bool isPicture, bool isGlass, RecordFinish finish, bool hasColors, bool isTinted)
{
    if (isPicture) return true;
    if (isGlass) return false;
    if (finish == RecordFinish::clear) return true;
    if (finish != RecordFinish::albumArt) return false;
    if (hasColors) return true;
    return isTinted;
}

// The plain drop shadow goes with the disc layer, but the tinted one with the top layer, together
// with gloss and sleeve.
bool RecordView::shows(Piece piece, DeckLayer layer)
{
    if (layer == DeckLayer::all) return true;
    switch (piece) {
    case Piece::dropShadow:
    case Piece::disc: return layer == DeckLayer::disc;
    case Piece::tintedShadow:
    case Piece::gloss:
    case Piece::sleeve: return layer == DeckLayer::top;
    }
    return false;
}

RecordView::Derived RecordView::derived(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const WidgetRenderingMode mode = env[widgetRenderingMode];
    Derived v;
    v.isSmall = env[isSmallWidget];
    v.isGlass = isGlass(mode);
    v.isPicture = shownFinish(options, artwork, mode) == RecordFinish::pictureDisc;
    v.isSevenInch = drawsSingle(options, state);
    v.tint = dodazTint(env[classicLookKey], options.finish, env[artworkColors], artwork, mode);
    v.usesLiveRecord = usesLiveRecord(v.isPicture, v.isGlass, options.finish, !env[artworkColors].empty(), v.tint.has_value());
    v.etched = RunOutEtching::shows(state, env[etchingPreview]);
    return v;
}

View RecordView::content(double s, const Environment& env) const
{
    const Derived v = derived(env);
    const DeckCustomization::Options& options = env[deckOptions];
    const std::vector<ArtworkColor>& colors = env[artworkColors];
    const DeckLayer layer = env[deckLayer];
    const RestingScene scene = env[restingScene].shown(state);
    // L and x are the same label, as a diameter in points for the views and as a radius in record
    // units for the grooves and the etching.
    const double L = labelDiameter(s, v.isSmall, v.tint.has_value(), options.labelSize);
    const double x = labelRadius(v.isSmall, v.tint.has_value(), options.labelSize);
    // The etching gets 8 units beyond the label without grooves; 0 leaves the grooves to start
    // where the disc's own drawing begins them.
    const double clearInside = v.etched ? x + 8 : 0;
    const double single = v.isSevenInch ? kSingleScale : 1;

    std::vector<View> square{underRecord(v, s, env[colorScheme] == ColorScheme::dark, options.finish, layer)};
    // With the record away, the mat takes the place of both disc and gloss.
    if (scene.onRecord == RestingScene::OnRecord::away) {
        square.push_back(View(RestingMat{}).frame(124, 124).scaleEffect(s / 124).opacity(layerOpacity(Piece::disc, layer)));
    } else {
        View disc;
        if (v.isSevenInch) {
            const View surface = dodaz(v, options, colors, 124, v.etched ? kSingleClearInside : 0, kSingleLabel);
            // The single is laid out at 124 points and scaled as a whole, whereas the full record
            // below is built directly at s.
            disc = View(SingleRecord{state, artwork, v.isGlass, v.isPicture, surface}).scaleEffect(s / 124);
        } else {
            const double labelSide = v.isPicture ? kPictureArt * s : L;
            // The order is back to front: the label covers the disc's centre, a picture disc's
            // grooves lie over its cover, and the etching comes last. An empty View() fills the
            // places that do not apply.
            disc = ZStack({
                dodaz(v, options, colors, s, clearInside, x),
                WornLabel{state.wearLevel}
                    .applied(View(RecordLabel{state, artwork, v.isGlass, v.isPicture}))
                    .frame(labelSide, labelSide)
                    .clipShape(Circle()),
                v.isPicture ? View(PictureDiscGrooves{9.5, 59.5}) : View(),
                v.tint && !v.isPicture ? View(LabelRim{L, s}) : View(),
                View(RunOutEtching{state, x, v.isPicture}),
            });
        }
        const double period = options.spinPeriod * (v.isSevenInch ? kSinglePeriod : 1);
        // Everything inside this view turns. The gloss is added afterwards, outside the spin, so
        // the light stays still while the record moves.
        square.push_back(dodazSpin(View(FlatRecord{disc.frame(s, s)}), state, period)
                             .opacity(layerOpacity(Piece::disc, layer)));
        const double dim = scene.lighting == RestingScene::Lighting::moonlight ? 0.6 : 1;
        square.push_back(glossLayer(v, dim, options.labelSize)
                             .frame(s, s)
                             .scaleEffect(single)
                             .opacity(layerOpacity(Piece::gloss, layer)));
    }
    // Added after disc and gloss so that the sleeve covers them.
    if (scene.onRecord == RestingScene::OnRecord::sleeve) {
        square.push_back(View(RestingSleeve{}).scaleEffect(s / 124).opacity(layerOpacity(Piece::sleeve, layer)));
    }

    TonearmView arm;
    arm.recordSize = s;
    arm.state = state;
    arm.isGlass = v.isGlass;
    // The arm sits outside the record's square, aligned to the same top left corner, so it can use
    // the extra width of the r · s frame.
    return ZStack(Alignment::topLeading(), {ZStack(std::move(square)).frame(s, s), View(arm).widgetAccentable(v.isGlass)});
}

View RecordView::body(const Environment& env) const
{
    // The nested closures hold this copy, so they do not depend on the object body() was called
    // on.
    const RecordView self = *this;
    const bool isSmall = env[isSmallWidget];
    const double r = ratio(isSmall);
    return GeometryReader([self, r, isSmall](const GeometryProxy& proxy) {
               const double s = recordSize(proxy.size, isSmall);
               // content() gets the environment read at this inner place, while the ratio and s
               // were settled with the outer isSmallWidget.
               return EnvironmentReader([self, s, r](const Environment& inner) {
                          return self.content(s, inner).frame(r * s, s, Alignment::topLeading()).tag(QStringLiteral("recordView.frame"));
                      })
                   .frame(FlexFrame().maxWidth(infinity).maxHeight(infinity));
           })
        .aspectRatio(r, ContentMode::fit);
}
