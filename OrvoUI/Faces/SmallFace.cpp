/*
 * Builds the small widget's face by choosing one of five drawings from the theme, classic look and
 * rendering mode, then laying the badge over it when the host is not running. Both deck drawings
 * take the same path: lay out the full design canvas, take a rectangle from smallCrop and let
 * SmallCanvasScaler shift, enlarge and clip it, so their geometry stays in canvas points until
 * that last step. A turntable has one fixed crop, and its arm transform derives from the same
 * constants. A cassette crop comes from a table or a search around the reels, and theme and scene
 * are adapted before ThemedFace draws them.
 */
#include "Faces/SmallFace.h"

#include "Arm/ThemedTonearm.h"
#include "Deck/DeckEnvironment.h"
#include "Deck/DesignCanvas.h"
#include "Deck/ThemedDeck.h"
#include "Faces/ClassicFace.h"
#include "Faces/FaceEnvironment.h"
#include "Faces/ThemedFace.h"
#include "Notes/Singles.h"
#include "Record/DodazSpin.h"
#include "Record/RecordView.h"
#include "Resting/SceneLayers.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Path.h>
#include <Shape.h>
#include <TextView.h>

#include <algorithm>
#include <cmath>

using namespace views;

namespace {

constexpr double canvasW = 356;
constexpr double canvasH = 170;
constexpr QPointF centre{84, 85};
// With the centre below, the crop runs from (8.05, 7.5) to (163.05, 162.5). That holds the whole
// 124-point record, which spans 22 to 146 across, but not the deck's arm pivot at x = 170.
constexpr double turntableSide = 155;
constexpr QPointF turntableCropCentre{85.55, 85};
constexpr double sevenInchShare = 7.0 / 12.0;
// The arm's reference stylus point, relative to its pivot: atan2(95, −57).
constexpr double referenceAngle = 2.1112158270654806;

// A square of side `s` centred on (cx, cy), pushed inside the canvas.
QRectF placedSquare(double cx, double cy, double s)
{
    // For sides up to 170 both limits hold: a side of 100 around (20, 85) gives x = max(-30, 0) =
    // 0 and y = 35, so the square moves sideways and keeps its size.
    return {std::min(canvasW - s, std::max(cx - s / 2, 0.0)), std::min(canvasH - s, std::max(cy - s / 2, 0.0)), s, s};
}

bool meetsKey(const CassetteLayout& layout, const QRectF& square)
{
    // QRectF::intersects is false for rectangles that only share an edge, so a square may touch a
    // key's frame.
    return std::any_of(layout.keys.begin(), layout.keys.end(), [&](const CassetteLayout::Key& k) { return k.frame.intersects(square); });
}

}  // namespace

Theme trimmingDetails(const Theme& theme, QRectF crop)
{
    Theme copy = theme;
    copy.details.clear();
    for (const Theme::Detail& d : theme.details) {
        const QRectF b = d.bounds();
        // Keeps a detail that is fully inside or fully outside; one that merely touches the crop's
        // edge counts as outside. The kept details stay in their original order.
        if (crop.contains(b) || !crop.intersects(b)) copy.details.push_back(d);
    }
    return copy;
}

RestingScene smallDeckVariant(const RestingScene& scene)
{
    RestingScene s = scene;
    switch (scene.beside) {
    case RestingScene::Beside::none:
    case RestingScene::Beside::jacket: break;
    case RestingScene::Beside::headphones:
    case RestingScene::Beside::coffee:
        s.beside = RestingScene::Beside::none;
        // A choice the user already made for the record wins; the brush only fills an empty place.
        if (s.onRecord == RestingScene::OnRecord::none) s.onRecord = RestingScene::OnRecord::brush;
        break;
    case RestingScene::Beside::stack:
        // Unlike the case above, this replaces whatever was on the record.
        s.onRecord = RestingScene::OnRecord::away;
        s.beside = RestingScene::Beside::jacket;
        break;
    }
    return s;
}

const QHash<QString, QRectF>& fixedCassetteCrops()
{
    // Keys are matched against Theme::id. All three squares end at the bottom of the canvas: 42 +
    // 128 and 46 + 124 are both 170.
    static const QHash<QString, QRectF> crops{{QStringLiteral("silverClassic"), QRectF(34, 42, 128, 128)},
                                              {QStringLiteral("crystalClear"), QRectF(34, 42, 128, 128)},
                                              {QStringLiteral("smokeCrystal"), QRectF(40, 46, 124, 124)}};
    return crops;
}

QRectF cassetteCrop(const CassetteLayout& layout)
{
    // Without reels there is nothing to centre on but the cover window.
    if (layout.reels.empty()) {
        const QPointF c = layout.art.center();
        // The longer side of the window sets the square, so a wide or tall cover window still fits
        // across it.
        return placedSquare(c.x(), c.y(), std::max(layout.art.width(), layout.art.height()));
    }
    double sum = 0;
    for (const QPointF& r : layout.reels) sum += r.x();
    // Horizontally the square centres on the mean of all reels; vertically it sits 4 points above
    // the first one, which assumes the reels share a height.
    const double cx = sum / double(layout.reels.size());
    const double cy = layout.reels.front().y() - 4;
    // The smallest side that still shows both outer reels whole, with 4 points to spare at each
    // end. Reels 60 apart with a size of 30 need 60 + 30 + 8 = 98. This relies on the first and
    // last entries being the outermost reels.
    const double minimum = std::abs(layout.reels.back().x() - layout.reels.front().x()) + layout.reelSize + 8;
    if (minimum >= canvasH) return placedSquare(cx, cy, minimum);

    double side = canvasH;
    // Tries sides 170, 168, 166 and so on, placing the square afresh each time because the push
    // from the canvas edges depends on its side. With a minimum of 98 the last side tested is 100;
    // the next, 98, is no longer above the minimum, so the loop ends.
    for (int k = 0;;) {
        const QRectF square = placedSquare(cx, cy, side);
        if (!meetsKey(layout, square)) return square;
        ++k;
        const double next = canvasH - 2 * k;
        if (minimum < next) {
            side = next;
        } else {
            // The minimum is returned without a key test: whole reels matter more than avoiding a
            // key.
            return placedSquare(cx, cy, minimum);
        }
    }
}

QRectF smallCrop(const Theme& theme)
{
    const CassetteLayout* cassette = theme.layout.asCassette();
    if (!cassette) {
        return {turntableCropCentre.x() - turntableSide / 2, turntableCropCentre.y() - turntableSide / 2, turntableSide, turntableSide};
    }
    // The lookup and the end() test must use the same hash, which holds because fixedCassetteCrops
    // returns a reference to one static object.
    if (const auto fixed = fixedCassetteCrops().find(theme.id); fixed != fixedCassetteCrops().end()) return *fixed;
    return cassetteCrop(*cassette);
}

const QTransform& smallArmTransform()
{
    // Depends on constants alone, so it is worked out once, on the first call, and shared by every
    // small turntable.
    static const QTransform transform = [] {
        const QRectF r(turntableCropCentre.x() - turntableSide / 2, turntableCropCentre.y() - turntableSide / 2, turntableSide, turntableSide);
        // The new pivot, at (139.8, 26.875), inside the crop. The stylus target below is (127.4,
        // 116).
        const QPointF b(r.left() + 0.85 * r.width(), r.top() + 0.125 * r.height());
        const QPointF a(r.left() + 0.77 * r.width(), r.top() + 0.7 * r.height());
        // Ratio of the new pivot-to-stylus distance to the reference one: about 89.98 / 110.79, or
        // 0.81.
        const double scale = std::hypot(a.x() - b.x(), a.y() - b.y()) / std::hypot(-57.0, 95.0);
        // The new direction is about 97.9 degrees and the reference about 121, so the arm turns by
        // roughly -23 degrees and hangs closer to vertical.
        const double angle = std::atan2(a.y() - b.y(), a.x() - b.x()) - referenceAngle;
        QTransform rotation;
        rotation.rotateRadians(angle);
        // QTransform products apply from left to right: the pivot (170, 34) goes to the origin,
        // the arm is scaled and turned there, and only then moved to its new pivot. In another
        // order the scaling and turning would also displace the pivot.
        return QTransform::fromTranslate(-170, -34) * QTransform::fromScale(scale, scale) * rotation *
               QTransform::fromTranslate(b.x(), b.y());
    }();
    return transform;
}

View SmallCanvasScaler::body() const
{
    const QRectF c = crop;
    // An empty crop has nothing to enlarge into the frame (its scale would be infinite).
    if (!(c.width() > 0) || !(c.height() > 0)) return View();
    const View inner = content;
    return GeometryReader([c, inner](const GeometryProxy& proxy) {
               const double w = proxy.size.width();
               const double h = proxy.size.height();
               // The offset brings the crop's corner to the origin, and the top-leading frame cuts
               // the layout down to the crop's size before scaling. Taking the larger ratio fills
               // the widget: a 155-point crop in 165 × 155 scales by about 1.065, and the extra
               // height is clipped.
               return inner.frame(canvasW, canvasH)
                   .offset(-c.left(), -c.top())
                   .frame(c.width(), c.height(), Alignment::topLeading())
                   .scaleEffect(std::max(w / c.width(), h / c.height()))
                   .frame(w, h);
           })
        .clipped();
}

double SmallTurntable::discDiameter(const DeckCustomization::Options& options, const PlayerState& state)
{
    // A single measures 124 × 7 / 12, about 72.3 points. The full size is returned as exactly 124,
    // which body relies on when it tests for less than 124.
    return drawsSingle(options, state) ? 124 * sevenInchShare : 124;
}

View SmallTurntable::body(const Environment& env) const
{
    const DeckCustomization::Options& options = env[deckOptions];
    const double d = discDiameter(options, state);
    const bool sevenInch = d < 124;
    // Order is depth: the shadowed disc lies under the deck, the rings go over it, and the arm
    // comes last so that it passes above the record.
    std::vector<View> layers{Circle()
                                 .fill(Color::white(0.06))
                                 .shadow(Color::black().opacity(0.22), 6, 1.5, 3.5)
                                 .shadow(Color::black().opacity(0.45), 1.2, 0.4, 0.8)
                                 .frame(d, d)
                                 .position(centre),
                             View(ThemedDeck{theme, state, artwork, true})};
    if (!sevenInch) {
        layers.push_back(Circle().stroke(Color::black().opacity(0.35), 1.2).frame(68.2, 68.2).position(centre));
        layers.push_back(Circle().trim(0.05, 0.45).stroke(Color::white(1, 0.12), 0.8).frame(70.2, 70.2).position(centre));
    }
    if (const auto arm = theme.arm()) {
        ThemedTonearm tonearm;
        tonearm.arm = *arm;
        tonearm.state = state;
        tonearm.isLocked = false;
        // The arm is laid out at its ordinary canvas pivot, since smallArmTransform starts by
        // subtracting exactly this point. Changing one without the other misplaces the arm.
        tonearm.pivot = QPointF(170, 34);
        tonearm.center = centre;
        layers.push_back(View(tonearm).transformEffect(smallArmTransform()));
    }
    const View stack = ZStack(Alignment::topLeading(), std::move(layers))
                           .frame(canvasW, canvasH, Alignment::topLeading())
                           .environment(slipmat, std::optional<SlipmatImage>{});
    return View(SmallCanvasScaler{smallCrop(theme), stack});
}

View SmallDeck::body(const Environment& env) const
{
    // A copy, so the text and controls are switched off for this deck alone and the other options
    // still reach it.
    DeckCustomization::Options options = env[deckOptions];
    options.trackText = TrackTextStyle::none;
    options.controls = ControlsStyle::off;
    const View face = View(ThemedFace(trimmingDetails(theme, crop), state, artwork, EmptyView(), EmptyView()))
                          .environment(deckOptions, options)
                          .environment(restingScene, smallDeckVariant(env[restingScene]));
    return View(SmallCanvasScaler{crop, face});
}

// A spin period of 9 gives the left reel 4.6 × 9 / 18 = 2.3 seconds and the right 1.6. At 4.5 they
// come to 1.15 and 0.8, and the right is held at 1.
double GlassCassette::reelPeriod(double factor, double spinPeriod) { return std::max(1.0, factor * spinPeriod / 18); }

View GlassCassette::body(const Environment& env) const
{
    const double spinPeriod = env[deckOptions].spinPeriod;
    const Shape body = RoundedRectangle(9, RoundedCornerStyle::continuous);
    std::vector<View> layers{body.fill(Color::white(1, 0.1)), body.stroke(Color::white(1, 0.55), 1.2),
                             RoundedRectangle(5, RoundedCornerStyle::continuous).fill(Color::white(1, 0.16)).frame(112, 50).offset(0, -8)};
    if (artwork && state.hasArtwork()) {
        layers.push_back(Image(*artwork)
                             .resizable()
                             .widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)
                             .frame(16, 16)
                             .clipShape(RoundedRectangle(2, RoundedCornerStyle::continuous))
                             .offset(-42, -22));
    }
    layers.push_back(Capsule(RoundedCornerStyle::continuous)
                         .fill(Color::white(1, 0.12))
                         .overlay(Capsule(RoundedCornerStyle::continuous).stroke(Color::white(1, 0.5), 1))
                         .frame(86, 26)
                         .offset(0, -2));
    for (const auto& [x, factor] : {std::pair{-28.0, 4.6}, std::pair{28.0, 3.2}}) {
        std::vector<View> reel{Circle().fill(Color::white(1, 0.85)).frame(18, 18)};
        for (int i = 0; i < 6; ++i) {
            // Offsetting before rotating carries the six teeth around the hub at 60-degree steps;
            // the other way round they would all stay at one spot.
            reel.push_back(Capsule().fill(Color::black().opacity(0.5)).frame(2, 5).offset(0, -5).rotationEffect(Angle::degrees(i * 60.0)));
        }
        reel.push_back(Circle().fill(Color::black().opacity(0.5)).frame(5, 5));
        layers.push_back(dodazSpin(ZStack(std::move(reel)).widgetAccentable(), state, reelPeriod(factor, spinPeriod)).offset(x, -2));
    }
    Path window;
    // These points are measured from the corner of the 140 × 84 shell, unlike the offsets above,
    // which start from its centre. Resizing the shell means moving them too.
    window.lines({QPointF(30, 82), QPointF(36, 68), QPointF(104, 68), QPointF(110, 82)});
    layers.push_back(Shape(window).stroke(Color::white(1, 0.45), 1));
    return ZStack(std::move(layers)).frame(140, 84).frame(FlexFrame{}.maxWidth(infinity).maxHeight(infinity));
}

SmallFace::Row SmallFace::row(const std::optional<Theme>& theme, ClassicLook look, WidgetRenderingMode mode)
{
    // No two of the four conditions can hold together. What falls through to the record is a
    // turntable theme outside full colour, a classic look other than the player, or the player
    // outside full colour.
    if (theme && !theme->layout.isCassette() && mode == WidgetRenderingMode::fullColor) return Row::turntable;
    if (theme && theme->layout.isCassette() && mode != WidgetRenderingMode::accented) return Row::cassetteDeck;
    if (mode == WidgetRenderingMode::accented && theme && theme->layout.isCassette()) return Row::glassCassette;
    if (!theme && look == ClassicLook::player && mode == WidgetRenderingMode::fullColor) return Row::playerCover;
    return Row::record;
}

View SmallFace::body(const Environment& env) const
{
    View content;
    switch (row(theme, env[classicLookKey], env[widgetRenderingMode])) {
    // Dereferencing the theme is valid here and in the next case because row returns these values
    // only when there is one.
    case Row::turntable: content = View(SmallTurntable{*theme, state, artwork}); break;
    case Row::cassetteDeck: content = View(SmallDeck{*theme, state, artwork, smallCrop(*theme)}); break;
    case Row::glassCassette: content = View(GlassCassette{state, artwork}).padding(env[widgetContentMargins]); break;
    case Row::playerCover: content = classicResting(View(PlayerCover{state, artwork}).padding(18), state, artwork); break;
    case Row::record: {
        // Local copies let the closure work without holding a pointer to this face.
        const PlayerState s = state;
        const std::optional<QImage> a = artwork;
        content = classicResting(GeometryReader([s, a](const GeometryProxy& proxy) {
                                     const double w = proxy.size.width();
                                     // Everything is a share of the width, so the record stays
                                     // round; at 170 wide it is 136 across, centred at (83.3, 85),
                                     // slightly left of the middle.
                                     return View(RecordView{s, a}).frame(w * 0.8, w * 0.8).position(w * 0.49, w * 0.5);
                                 }),
                                 state, artwork);
        break;
    }
    }
    // Hidden before the badge is added, so the badge's own label can still be read out.
    View face = content.accessibilityHidden(true);
    if (!env[isHostRunning]) {
        const View badge = Text(QStringLiteral("Click to open"))
                               .font(Font::system(11, FontWeight::semibold))
                               .foregroundColor(Color::white())
                               .padding(EdgeInsets{4, 9, 4, 9})
                               .background(Capsule(RoundedCornerStyle::continuous).fill(Color::black().opacity(0.6)))
                               .accessibilityElement()
                               .accessibilityLabel(QStringLiteral("Rudodor isn't running, click to open"));
        face = face.overlay(badge);
    }
    return face.environment(isSmallWidget, true).environment(layoutDirection, LayoutDirection::leftToRight);
}
