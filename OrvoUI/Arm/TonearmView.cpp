/*
 * Draws the classic arm at any record size by deriving each length from recordSize. The body
 * method reads the environment and picks a date, then drawing works out one angle that the
 * headshell, the shadow and the final rotation share. The arm is built hanging straight down in a
 * narrow frame, 0.07 of the record wide, then turned about the middle of its top edge and moved to
 * the pivot point. The pivot pieces are laid over it unturned. Glass takes precedence over the
 * polished looks throughout.
 */
#include "Arm/TonearmView.h"

#include "Arm/ThemedTonearm.h"
#include "Canvas.h"
#include "EnvironmentValues.h"
#include "Player/TonearmSweep.h"
#include "Record/DeckEnvironment.h"
#include "Shape.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace views;

TonearmView TonearmView::reading(const Environment& env) const
{
    TonearmView v = *this;
    v.movesTonearm = env[::movesTonearm];
    v.timelineDate = env[::timelineDate];
    v.options = env[deckOptions];
    v.reduceMotion = env[accessibilityReduceMotion];
    v.isSmall = env[isSmallWidget];
    v.look = env[classicLookKey];
    v.layer = env[deckLayer];
    return v;
}

double TonearmView::armAngle(Date now) const
{
    // The parked angle ignores both the sweep and the stored position.
    if (!state.isPlaying) return isSmall ? -9 : -4;
    TonearmSweep sweep;
    // Both flags must be set and true; an unset one counts as false and gives an LP sweep.
    if (options.sevenInch.value_or(false) && state.isSingle.value_or(false)) {
        sweep = isSmall ? TonearmSweep{21, 27} : TonearmSweep::classicSingle();
    } else if (isSmall) {
        sweep = {4.2, 18.5};
    } else {
        // A larger angle lies further over the record, so the large label ends the sweep earlier.
        sweep = {14.4, options.labelSize == LabelSize::large ? 27.5 : 30};
    }
    if (movesTonearm) {
        // With no usable progress the arm falls through to the stored position below.
        if (const std::optional<double> f = state.fractionPlayed(timelineDate.value_or(now)))
            return sweep.start + (sweep.end - sweep.start) * clampedFraction(*f);
    }
    const double usual = isSmall ? 7.9 : 25;
    // Turns the usual angle into a share of the sweep: (25 - 14.4) / (30 - 14.4) is about 0.68,
    // and with a large label about 0.81, both giving 25° again. On the small single's sweep of 21
    // to 27 the usual 7.9 gives a negative share, which the clamp turns into the start, 21°.
    const double x = options.armPosition.value_or((usual - sweep.start) / (sweep.end - sweep.start));
    return sweep.start + (sweep.end - sweep.start) * clampedFraction(x);
}

bool TonearmView::isPolished() const
{
    if (isGlass) return false;
    return look == ClassicLook::frost || look == ClassicLook::prism || look == ClassicLook::nightglow
        || look == ClassicLook::sorbet;
}

ShapeStyle TonearmView::tubeStyle() const
{
    if (isGlass) return Color::white().opacity(0.8);
    return LinearGradient{Gradient{Color::white(0.9), Color::white(0.6)}, UnitPoint::leading(), UnitPoint::trailing()};
}

QPointF TonearmView::pivotPoint() const
{
    const double r = recordSize;
    return isSmall ? QPointF(0.95 * r, 0.031 * r) : QPointF(0.98 * r, 0.05 * r);
}

double TonearmView::tubeLength() const { return (isSmall ? 0.726 : 0.86) * recordSize; }
double TonearmView::tubeWidth() const { return 0.03 * recordSize * (isSmall ? 0.6 : 1); }

QSizeF TonearmView::headshellSize() const
{
    const double k = isSmall ? 0.8 : 1;
    return {0.07 * recordSize * k, 0.11 * recordSize * k};
}

Path TonearmView::curvedTubePath() const
{
    // The themed decks' S-shaped tube, turned and scaled onto the arm's centre line.
    const Path p = ThemedTonearm::fullTubePath(false);
    // The chord from design pivot to stylus is about 110.8 long, so a record of 100, with a tube
    // length of 86, gives a scale of about 0.776.
    const double scale = tubeLength() / std::hypot(57.0, 95.0);
    QTransform rotate;
    rotate.rotateRadians(-tonearmDesign::straightTubeRadians());
    // Qt applies these factors from left to right: the design pivot moves to the origin, the chord
    // turns to point straight down, the curve is scaled, and it shifts to the middle of the
    // 0.07-wide frame. For a record of 100 the stylus end lands at (3.5, 86).
    const QTransform t = QTransform::fromTranslate(-170, -34) * rotate * QTransform::fromScale(scale, scale)
                       * QTransform::fromTranslate(0.035 * recordSize, 0);
    return p.applying(t);
}

View TonearmView::body(const Environment& env) const
{
    // A frame renderer draws each frame at its own date; a plain host reads the clock.
    return reading(env).drawing(env[frameDate].value_or(Date::now()));
}

View TonearmView::tube() const
{
    const double r = recordSize, w = tubeWidth(), l = tubeLength();
    if (drawsCurvedTube()) {
        const Path path = curvedTubePath();
        if (isPolished()) return polishedCurvedTube(path, r, l, w).frame(0.07 * r, l, Alignment::topLeading());
        std::vector<CurvedTubeStroke> strokes{{isGlass ? Color::white().opacity(0.8) : Color::white(0.66), roundLine(w)}};
        // The bright line spans from 0.4 w left of the centre line to the centre itself, inside
        // the tube. Glass goes without it, as a second translucent stroke would build up over the
        // first.
        if (!isGlass) strokes.push_back({Color::white(0.9), roundLine(0.4 * w), -0.2 * w});
        return curvedTubeStrokes(path, std::move(strokes)).frame(0.07 * r, l, Alignment::topLeading());
    }
    View capsule = Capsule().fill(isPolished() ? ShapeStyle(armChromeGradient()) : tubeStyle()).frame(w, l);
    if (isPolished()) capsule = capsule.overlay(tubeHighlight(r, l, w));
    // The capsule is centred in the frame, unlike the curved path, whose coordinates already
    // include the half-frame shift and so need the top-leading corner.
    return capsule.frame(0.07 * r, l);
}

View curvedTubeStrokes(const Path& path, std::vector<CurvedTubeStroke> strokes)
{
    // Drawn in a canvas, whose coordinates start at the arm frame's corner like the path's.
    return Canvas([path, strokes = std::move(strokes)](GraphicsContext& ctx, QSizeF) {
        for (const CurvedTubeStroke& s : strokes) {
            // A new copy for each stroke keeps the shifts from adding up.
            GraphicsContext shifted = ctx;
            shifted.translateBy(s.dx, 0);
            shifted.stroke(s.trim ? path.trimmed(s.trim->first, s.trim->second) : path, s.style, s.line);
        }
    });
}

View TonearmView::headshell(double angle) const
{
    const double r = recordSize, l = tubeLength();
    const QSizeF size = headshellSize();
    const QPointF p = pivotPoint();
    // The tube's end is given for the unturned arm, straight below the pivot; the turn is passed
    // separately as the angle.
    const double h = headshellOffset(p, {p.x(), p.y() + l}, {0.5 * r, 0.5 * r}, angle);
    const View content = isPolished() ? polishedHeadshell(r)
                                      : RoundedRectangle(0.015 * r, RoundedCornerStyle::continuous).fill(tubeStyle());
    return content.frame(size.width(), size.height())
        .rotationEffect(Angle::degrees(h), UnitPoint{0.5, 0.4545454545454546})
        .offset(0, l - 0.05 * r * (isSmall ? 0.8 : 1));
}

View TonearmView::pivotGroup() const
{
    const double r = recordSize;
    const double k = isSmall ? 0.6 : 1;
    const QPointF p = pivotPoint();
    std::vector<View> pieces;
    if (isSmall && !isGlass) {
        // Goes in first so that it lies beneath the pivot disc; the offset of half its 0.17 r
        // width centres it on the pivot.
        pieces.push_back(View(BearingRing{{Color::white(0.95), Color::white(0.6), Color::white(0.43)}})
                             .frame(0.17 * r, 0.17 * r)
                             .offset(p.x() - 0.085 * r, p.y() - 0.085 * r));
    }
    if (isPolished()) {
        pieces.push_back(polishedPivot(r, isSmall, p));
    } else {
        const double d = 0.15 * r * k;
        const ShapeStyle fill = isGlass ? ShapeStyle(Color::white().opacity(0.85))
                                        : ShapeStyle(RadialGradient{Gradient{Color::white(0.95), Color::white(0.6),
                                                                             Color::white(0.43)},
                                                                    UnitPoint{0.38, 0.32}, 0, 0.08 * r * k});
        pieces.push_back(Circle()
                             .fill(fill)
                             .frame(d, d)
                             .shadow(Color::black().opacity(isGlass ? 0 : 0.5), 0.015 * r, 0, 0.01 * r)
                             .offset(p.x() - 0.075 * r * k, p.y() - 0.075 * r * k));
    }
    const bool shown = layer == DeckLayer::all || layer == DeckLayer::top;
    return ZStack(Alignment::topLeading(), pieces).opacity(shown ? 1 : 0);
}

View TonearmView::drawing(Date now) const
{
    const double r = recordSize;
    const double angle = armAngle(now);
    const QPointF p = pivotPoint();
    std::vector<View> stack{tube()};
    // The curved polished tube brings its own collars as trimmed strokes, so these bands are for
    // the straight one.
    if (isPolished() && !drawsCurvedTube()) stack.push_back(collars(r, isSmall, tubeLength(), tubeWidth()));
    stack.push_back(headshell(angle));
    std::optional<Animation> animation;
    if (!reduceMotion) animation = tonearmAnimation();
    const bool armShown = layer == DeckLayer::all || layer == DeckLayer::arm;
    // The order matters: the shadow is cast before the turn, as ArmShadow expects, and the offset
    // subtracts half the frame's width so that the top middle, the rotation anchor, meets the
    // pivot point. The pivot group is overlaid after the opacity, so hiding the arm for
    // DeckLayer::top does not hide the pivot.
    return ArmShadow(ZStack(Alignment::top(), stack), isGlass, isPolished(), r, angle)
        .frame(0.07 * r, std::nullopt)
        .rotationEffect(Angle::degrees(angle), UnitPoint::top())
        .animation(animation, state.isPlaying)
        .offset(p.x() - 0.035 * r, p.y())
        .opacity(armShown ? 1 : 0)
        .overlay(pivotGroup(), Alignment::topLeading());
}

View ArmShadow(const View& content, bool isGlass, bool isPolished, double recordSize, double angle)
{
    if (isPolished) {
        const double u = recordSize / 130;
        const double a = angle * std::numbers::pi / 180;
        // Turns the wanted screen offset back by the arm's angle, which the later rotation undoes.
        // For the first shadow that offset is (1.2, 1.6) u: at 30° it is cast at about (1.84,
        // 0.79) u and returns to (1.2, 1.6) u once the arm is turned.
        const double s = std::sin(a), c = std::cos(a);
        return content.shadow(Color::black().opacity(0.26), 0.7 * u, (1.6 * s + 1.2 * c) * u, (1.6 * c - 1.2 * s) * u)
            .shadow(Color::black().opacity(0.16), 3.2 * u, (6 * s + 4 * c) * u, (6 * c - 4 * s) * u);
    }
    return content.shadow(Color::black().opacity(isGlass ? 0 : 0.45), 0.02 * recordSize, 0.01 * recordSize,
                          0.02 * recordSize);
}
