/*
 * Builds the sleeve, its record and the cassette case out of layered views. Sleeve::body() works
 * out the look's tint once and hands it to pulledOut(), which places and turns what disc() draws;
 * front() then covers the record's left part. Parts that do not move are wrapped in FlatStill, and
 * the sleeve as a whole is wrapped only when no spin state is given, because a turning record has
 * to stay live inside it. SleeveDeck chooses cover, dimming and size for a Sleeve, while TapeCase
 * stands alone and shares only the tilt.
 */
#include "Faces/Sleeve.h"

#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Notes/Singles.h"
#include "Record/DodazSpin.h"
#include "Record/FlatStill.h"
#include "Record/LiveRecord.h"
#include "Record/RecordLabel.h"
#include "Record/RingWear.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <TextView.h>

#include <QtMath>

#include <algorithm>

using namespace views;

namespace {

constexpr double discShare = 0.94;     // the disc's side against the sleeve's
// For a sleeve of side 100 the disc is 94 wide and centred, from 3 to 97. Moved by 36 it spans 39
// to 133, so 33 show beyond the sleeve's right edge.
constexpr double pullOut = 0.36;       // how far the record leaves the sleeve, in sleeves
constexpr double tilt = -3;            // degrees

// The all layer matches every question; a caller with a single layer to test passes it twice.
bool inLayers(DeckLayer layer, DeckLayer a, DeckLayer b) { return layer == DeckLayer::all || layer == a || layer == b; }

LinearGradient sheen(const Color& light, const Color& dark)
{
    return LinearGradient{Gradient{light, Color::clear(), dark}, UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
}

}  // namespace

Color Sleeve::paper() { return Color::rgb(242.0 / 255, 239.0 / 255, 232.0 / 255); }

int Sleeve::heldWear(int wear) { return std::clamp(wear, 0, 3); }

// Wear is held to its range first, so 7 counts as 3 and gives 0.7 and 0.91. Level 0, or the option
// turned off, gives the neutral pair that disc() recognises in order to skip the colour pass.
Sleeve::Softening Sleeve::softening(int wear, bool softensLabel)
{
    if (!softensLabel) return {};
    switch (heldWear(wear)) {
    case 1: return {0.9, 0.97};
    case 2: return {0.8, 0.94};
    case 3: return {0.7, 0.91};
    default: return {};
    }
}

// With a state the period can depend on the song; without one only the option counts.
double Sleeve::period(const DeckCustomization::Options& options, const std::optional<PlayerState>& spin)
{
    return spin ? spinPeriod(options, *spin) : options.spinPeriod;
}

std::optional<DodazTint> Sleeve::lookTint(const Environment& env) const
{
    if (theme) return std::nullopt;
    return dodazTint(env[classicLookKey], env[deckOptions].finish, env[artworkColors], artwork, env[widgetRenderingMode]);
}

// Draws the record unmoved and without a shadow; pulledOut() adds both. The first surface that
// applies wins: picture disc, theme image, tinted record, plain grooves.
View Sleeve::disc(const Environment& env, const std::optional<DodazTint>& tint) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const double side = discShare * size;

    View surface;
    std::optional<QImage> themeRecord = theme ? theme->record() : std::nullopt;
    // A picture disc needs artwork. Without it the choice falls through to the next surfaces
    // instead of leaving the disc empty.
    if (options.finish == RecordFinish::pictureDisc && artwork) {
        surface = Image(roundLabelArt(*artwork))
                      .resizable()
                      .widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)
                      .aspectRatio(std::nullopt, ContentMode::fill)
                      .clipShape(Circle());
    } else if (themeRecord) {
        surface = Image(*themeRecord).resizable();
    } else if (tint) {
        surface = ZStack({View(LiveRecord{options.finish, env[artworkColors], 0, tint, 22.32}),
                          Circle().strokeBorder(sheen(Color::white(1, 0.35), Color::black().opacity(0.13)), 0.5)});
    } else {
        // Nine rings, inset by 8, 12 and so on up to 40 points. These insets are fixed and do not
        // scale with the sleeve.
        std::vector<View> grooves{Circle().fill(RadialGradient{Gradient{Color::white(0.16), Color::white(0.05)}, UnitPoint::center(), 10, 60})};
        for (int i = 0; i < 9; ++i) grooves.push_back(Circle().inset(8 + 4 * i).stroke(Color::white(1, 0.05), 0.6));
        surface = ZStack(std::move(grooves));
    }

    // The padding is taken from every side of the disc's frame, which leaves 1 − 2 × 0.31 = 0.38
    // of its width for the label: about 35.7 on a disc of 94. Without artwork the label is plain
    // paper.
    const View label = (artwork ? View(Image(roundLabelArt(*artwork)).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor))
                                : View(paper()))
                           .clipShape(Circle())
                           .padding(size * discShare * 0.31);
    const Softening soft = softening(wear, options.wearSoftensLabel);
    const View record = ZStack({surface, label}).frame(side, side);
    // An unworn record keeps its colours: no pass of every pixel through an unchanged matrix.
    if (soft == Softening{}) return record;
    // Applied to surface and label together, so the whole record fades with wear.
    return record.saturation(soft.saturation).contrast(soft.contrast);
}

View Sleeve::pulledOut(const Environment& env, const std::optional<DodazTint>& tint) const
{
    // The record is inside the sleeve, so neither disc nor shadow is built.
    if (holdsRecord) return EmptyView();
    const double dx = size * pullOut;
    const double p = period(env[deckOptions], spin);
    const bool shown = inLayers(env[deckLayer], DeckLayer::disc, DeckLayer::disc);
    if (tint) {
        if (!spin) return disc(env, tint).offset(dx, 0);
        return dodazSpin(View(FlatRecord{disc(env, tint)}), *spin, p).offset(dx, 0);
    }
    if (!spin) return disc(env, tint).shadow(Color::black().opacity(0.35), 3, 0, 1).offset(dx, 0);
    const double side = discShare * size;
    // The shadow comes from a separate black disc that stays still beneath the turning one.
    // Attached to the record, its downward offset would go round with it.
    const View shadowDisc = View(FlatStill{Circle().fill(Color::black()).frame(side, side).shadow(Color::black().opacity(0.35), 3, 0, 1),
                                           QStringLiteral("sleeve.shadow"), 12})
                                .offset(dx, 0)
                                .opacity(shown ? 1 : 0);
    // Both parts are always built and only their opacity answers the layer, so the stack keeps its
    // structure whichever layer is drawn.
    const View turning = dodazSpin(View(FlatRecord{disc(env, tint)}), *spin, p).offset(dx, 0).opacity(shown ? 1 : 0);
    return ZStack({shadowDisc, turning});
}

View Sleeve::front(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const View cover = artwork ? Image(*artwork)
                                     .resizable()
                                     .widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)
                                     .aspectRatio(std::nullopt, ContentMode::fill)
                                     .clipped()
                               : View(paper());
    // Order matters here: wear lies on the cover, the sheen on the wear and the hairline edge on
    // top, and the shadow is cast by the finished square.
    const View square = cover.frame(size, size)
                            .overlay(View(RingWearOverlay{heldWear(wear), options.wearTexture, wearSeed}))
                            .overlay(View(sheen(Color::white(1, 0.16), Color::black().opacity(0.12))))
                            .overlay(Rectangle().stroke(Color::white(1, 0.18), StrokeStyle::withWidth(0.5)))
                            .shadow(Color::black().opacity(0.45), 5, 0, 3);
    // The opacity stays outside the FlatStill, so the flattened content is the same whichever
    // layer is asked for.
    return View(FlatStill{square, QStringLiteral("sleeve.front"), 16}).opacity(inLayers(env[deckLayer], DeckLayer::top, DeckLayer::top) ? 1 : 0);
}

View Sleeve::body(const Environment& env) const
{
    const std::optional<DodazTint> tint = lookTint(env);
    // The record comes first and the front is drawn over it. The frame holds the layout to the
    // square, so the part of the record that sticks out does not widen it.
    View sleeve = ZStack({pulledOut(env, tint), front(env)}).frame(size, size);
    // Only a dimmed sleeve is drawn as one group: a bright one would pass every pixel through an
    // unchanged colour matrix.
    if (isDimmed) sleeve = sleeve.saturation(0.5).opacity(0.85);
    // Rotated after the record was moved, so the record slides out along the tilted sleeve's own
    // axis.
    const View content = sleeve.rotationEffect(Angle::degrees(tilt)).accessibilityHidden(true);
    if (spin) return content;
    return View(FlatStill{content, QStringLiteral("sleeve"), size * 0.5});
}

// In the 1.12 : 1 space the width decides: 112 × 100 gives min(90.9, 80) = 80. The sleeve and the
// protruding record then take 1.33 × 80 = 106.4 of the 112, leaving some room for the tilt.
double SleeveDeck::sleeveSize(double w, double h) { return std::min(h / 1.1, w / 1.4); }

View SleeveDeck::body(const Environment& env) const
{
    const bool loaded = state.trackID.has_value();
    // With a track loaded only its own artwork state counts; with none, the last-played option can
    // still bring up a cover, which is then drawn dimmed.
    const bool showsCover = state.hasArtwork() || (!loaded && env[lastPlayedOptions].showsCover);
    const bool away = env[restingScene].shown(state).onRecord == RestingScene::OnRecord::away;
    // Copied into locals because the reader's closure captures by value: it then holds its own
    // state and cover and does not refer back to this object.
    const PlayerState shownState = state;
    const std::optional<QImage> cover = showsCover ? artwork : std::nullopt;
    return GeometryReader([=](const GeometryProxy& proxy) {
               const double w = proxy.size.width();
               const double h = proxy.size.height();
               const double s = sleeveSize(w, h);
               // The fields are filled by position, so their order must follow the struct. The
               // shift of 0.165 is half the 0.33 by which the record sticks out, which centres
               // sleeve and record together; with the record away the square is centred by itself.
               return View(Sleeve{std::nullopt, cover, !loaded, 0, QString(), s, shownState, away})
                   .offset(away ? 0 : -0.165 * s, 0)
                   .frame(w, h);
           })
        .aspectRatio(1.12, ContentMode::fit);
}

View TapeCase::body() const
{
    const double w = width;
    const double h = 0.64 * w;
    const Shape caseShape = RoundedRectangle(4, RoundedCornerStyle::continuous);
    std::vector<View> lines{Text(QStringLiteral("SIDE A")).font(Font::system(6.5, FontWeight::bold)).tracking(1)};
    for (int i = 0; i < 5; ++i) lines.push_back(Capsule(RoundedCornerStyle::continuous).fill(Color::black().opacity(0.18)).frame(w - h - 12, 2));
    const View inlay =
        (artwork ? View(Image(*artwork).resizable().widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)) : View(Color::white(0.85)))
            .frame(h - 8, h - 8);
    // The gloss gradient and the bright edge come after inlay and text, so both appear to lie
    // under the plastic.
    return ZStack(Alignment::leading(),
                  {caseShape.fill(Color::white(0.92)), inlay.padding(Edges::leading, 4),
                   VStack(HorizontalAlignment::leading(), 3, std::move(lines)).foregroundColor(Color::black().opacity(0.6)).padding(Edges::leading, h + 2),
                   caseShape.fill(LinearGradient{Gradient{Color::white(1, 0.35), Color::white(1, 0.05), Color::white(1, 0.2)},
                                                 UnitPoint::topLeading(), UnitPoint::bottomTrailing()}),
                   caseShape.strokeBorder(Color::white(1, 0.6), 0.8)})
        .frame(w, h)
        .shadow(Color::black().opacity(0.45), 5, 0, 3)
        .rotationEffect(Angle::degrees(tilt))
        .accessibilityHidden(true);
}
