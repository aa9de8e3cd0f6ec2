/*
 * Draws a turntable as white outlines stacked back to front on a 356 by 170 canvas. body first
 * calls reading, which returns a copy filled with the environment's options, and asks that copy
 * for the record and the arm, because the original's own option members are not filled in. The
 * radius helpers set the record's rings, while shownFraction and armAngle turn one moment in time
 * into the arm's place. Whatever body pushes later lies on top, the arm last of all.
 */
#include "Deck/VibrantDeck.h"

#include "Arm/ThemedTonearm.h"
#include "Arm/TonearmMotion.h"
#include "Notes/Singles.h"
#include "Record/DeckEnvironment.h"
#include "Record/DodazSpin.h"
#include "Record/RecordLabel.h"
#include "Record/RunOutEtching.h"

#include <Color.h>
#include <EnvironmentValues.h>
#include <Shape.h>

#include <cmath>
#include <numbers>

using namespace views;

namespace {

// The tube and the headshell are laid out from these points before the arm swings. Stylus minus
// pivot is (-57, 95), which also gives the angle below and the straight counterweight's direction,
// so they must change together.
constexpr QPointF kDesignPivot{170, 34};
constexpr QPointF kDesignStylus{113, 129};
constexpr QPointF kDesignCentre{84, 85};
// atan2(57, 95): the straight tube's direction at the stylus.
constexpr double kStraightTubeDegrees = 30.963756532073518;

StrokeStyle outlineStroke(double width, LineCap cap = LineCap::butt, LineJoin join = LineJoin::miter)
{
    StrokeStyle s;
    s.lineWidth = width;
    s.lineCap = cap;
    s.lineJoin = join;
    s.miterLimit = 10;
    return s;
}

// A shape of fixed canvas coordinates, laid in the whole canvas wherever the canvas is placed.
View canvasPath(const Path& path, double opacity, const StrokeStyle& style)
{
    // The closure holds its own copy of the path, since it may run after the caller's Path is
    // gone.
    const Shape shape([p = path.qpath()](const QRectF& frame) { return p.translated(frame.topLeft()); }, false);
    return shape.stroke(Color::white(1, opacity), style).frame(356, 170, Alignment::topLeading());
}

Path roundedRect(QRectF r, double radius)
{
    Path p;
    p.addRoundedRect(r, radius, RoundedCornerStyle::continuous);
    return p;
}

}  // namespace

VibrantDeck VibrantDeck::reading(const Environment& env) const
{
    VibrantDeck v = *this;
    v.options = env[deckOptions];
    // The leading :: reaches the environment key; the bare name would mean this struct's member.
    v.movesTonearm = env[::movesTonearm];
    v.timelineDate = env[::timelineDate];
    v.reduceMotion = env[accessibilityReduceMotion];
    return v;
}

double VibrantDeck::recordRadius() const { return isSingle() ? 62 * 7.0 / 12.0 : 62; }

double VibrantDeck::labelRadius() const
{
    if (isSingle()) return 18;
    switch (options.labelSize) {
    case LabelSize::small: return 16;
    case LabelSize::large: return 25;
    case LabelSize::standard: break;
    }
    return 21;
}

bool VibrantDeck::isSingle() const { return drawsSingle(options, state); }

double VibrantDeck::spinPeriod() const { return ::spinPeriod(options, state); }

bool VibrantDeck::isPicture() const
{
    return shownFinish(options, artwork, WidgetRenderingMode::vibrant) == RecordFinish::pictureDisc;
}

double VibrantDeck::labelDrawRadius() const { return isPicture() ? pictureDiscRadius(recordRadius()) : labelRadius(); }

// Each t runs from the label (0) to the edge (1). With etching, a groove stays when the span times
// t reaches 8: label 25 and record 62 give 37 * 0.2 = 7.4, so 0.2 goes and 0.42 stays; a single's
// span of about 18.2 keeps just 0.64 and 0.84.
std::vector<double> VibrantDeck::grooves(double labelRadius, double recordRadius, bool etched)
{
    std::vector<double> kept;
    for (double t : {0.2, 0.42, 0.64, 0.84}) {
        if (!etched || labelRadius + (recordRadius - labelRadius) * t >= labelRadius + 8) kept.push_back(t);
    }
    return kept;
}

// With the pivot at x 170, a text column at 210 gives 202, while one at 190 would give 182 and is
// held at 188.
double VibrantDeck::plinthRight(double textX, QPointF pivot) { return std::max(textX - 8, pivot.x() + 18); }

std::vector<VibrantDeck::Outline> VibrantDeck::detailOutlines(const Theme& theme, const DeckCustomization::Options& options)
{
    using D = Theme::Detail;
    std::vector<Outline> outlines;
    for (const D& detail : theme.visibleDetails(options)) {
        if (detail.as<D::Screw>() || detail.as<D::Strobe>() || detail.as<D::Clamp>() || detail.as<D::Belt>() ||
            detail.as<D::Hinge>() || detail.as<D::Adapter>() || detail.as<D::Grille>()) {
            continue;
        }
        outlines.push_back(outline(detail.bounds()));
    }
    return outlines;
}

std::optional<double> VibrantDeck::shownFraction(Date now) const
{
    return TonearmMotion{state, options, false, movesTonearm, timelineDate}.shownFraction(now);
}

// Takes the same inputs as shownFraction, so both describe the same state of the arm for a given
// now.
double VibrantDeck::armAngle(Date now) const
{
    return TonearmMotion{state, options, false, movesTonearm, timelineDate}.armAngle(now);
}

bool VibrantDeck::drawsStraightTube() const
{
    switch (options.armShape) {
    case ArmShape::straight: return true;
    case ArmShape::curved: return false;
    case ArmShape::deck: break;
    }
    const std::optional<Theme::Arm> arm = theme.arm();
    return arm && arm->style == Theme::ArmStyle::straight;
}

View VibrantDeck::record() const
{
    const double R = recordRadius(), l = labelRadius(), drawR = labelDrawRadius();
    const bool picture = isPicture();
    // The rim's frame is 2R - 1, so its 1-point stroke ends at R; at R = 62 that just fills the
    // 124-point frame the layers are flattened in.
    std::vector<View> layers{
        View(RecordLabel{state, artwork, true, picture}).frame(2 * drawR, 2 * drawR).clipShape(Circle()),
        Circle().stroke(Color::white(1, 0.45), 1).frame(2 * R - 1, 2 * R - 1),
    };
    for (double t : grooves(l, R, state.etching.has_value())) {
        const double r = l + (R - l) * t;
        // Exact comparison works because t comes unchanged from the same literal in grooves. When
        // etching drops that groove, no other takes the stronger line.
        const bool first = t == 0.2;
        layers.push_back(Circle().stroke(Color::white(1, first ? 0.3 : 0.18), first ? 0.8 : 0.6).frame(2 * r, 2 * r));
    }
    layers.push_back(Circle().stroke(Color::white(1, picture ? 0 : 0.6), 0.8).frame(2 * l, 2 * l));
    layers.push_back(View(RunOutEtching{state, l, picture}));
    layers.push_back(Circle().fill(Color::white()).frame(4, 4));
    // Placing comes after the spin, so the record turns about its own middle; position takes up
    // the whole canvas and would move the turning point. A single sits centred in the same
    // 124-point frame.
    return dodazSpin(ZStack(std::move(layers)).frame(124, 124).drawingGroup(), state, spinPeriod()).position(center);
}

View VibrantDeck::pivotingArm(Date now) const
{
    const double angle = armAngle(now);
    const bool straight = drawsStraightTube();
    // The anchor is a fraction of the canvas: a pivot at (170, 34) becomes about (0.478, 0.2).
    const UnitPoint anchor{pivot.x() / 356, pivot.y() / 170};

    const Path rest = roundedRect(QRectF(pivot.x() + 7.5, pivot.y() + 68, 7, 12), 2);
    const View fixed = ZStack(Alignment::topLeading(), {
                                                           canvasPath(rest, 0.5, outlineStroke(1)),
                                                           Circle().stroke(Color::white(1, 0.8), 1.5).frame(21, 21).position(pivot),
                                                           Circle().stroke(Color::white(1, 0.8), 1.3).frame(8, 8).position(pivot),
                                                       });

    // The counterweight lines up with the tube's direction at the pivot.
    const QPointF direction = straight ? QPointF(-57, 95) : QPointF(3, 34);
    // QTransform applies the last call first: the pivot moves to the origin, the weight turns,
    // then it moves back. For the straight tube atan2(-57, 95) is about -31 degrees, so the weight
    // turns by +31 and lands up and to the right, opposite the tube.
    QTransform weightTurn;
    weightTurn.translate(pivot.x(), pivot.y());
    weightTurn.rotateRadians(-std::atan2(direction.x(), direction.y()));
    weightTurn.translate(-pivot.x(), -pivot.y());
    const Path weight = roundedRect(QRectF(pivot.x() - 6, pivot.y() - 24, 12, 11), 2.5).applying(weightTurn);

    Path tube;
    tube.move(kDesignPivot);
    if (straight) {
        tube.line(kDesignStylus);
    } else {
        // The first control point minus the pivot is (3, 34), the curved direction used for the
        // counterweight. The handles on both sides of (144, 112) are (-20, 16), which keeps the
        // join smooth.
        tube.curve({144, 112}, {173, 68}, {164, 96});
        tube.curve(kDesignStylus, {124, 128}, {118, 126});
    }

    const double h = headshellOffset(kDesignPivot, kDesignStylus, kDesignCentre, angle);
    QTransform shellPlace;
    // The outline turns about its own origin, which then lands on the stylus. h is worked out from
    // the arm's angle, so the shell is set before the whole arm swings.
    shellPlace.translate(kDesignStylus.x(), kDesignStylus.y());
    shellPlace.rotate(h + kStraightTubeDegrees);
    const Path shell = ThemedTonearm::headshellOutline().applying(shellPlace);

    std::optional<Animation> animation;
    if (!reduceMotion) animation = tonearmAnimation();
    const View swinging = ZStack(Alignment::topLeading(), {
                                                              canvasPath(weight, 0.8, outlineStroke(1.3)),
                                                              canvasPath(tube, 0.95, outlineStroke(2.4, LineCap::round)),
                                                              canvasPath(shell, 0.95, outlineStroke(1.5, LineCap::butt, LineJoin::round)),
                                                          })
                              .rotationEffect(Angle::degrees(angle), anchor)
                              .animation(animation, AnimationValue(angle));
    return ZStack(Alignment::topLeading(), {fixed, swinging});
}

View VibrantDeck::linearArm(Date now) const
{
    // The carriage is drawn around x = 0 and then shifted, so one number places it and is also the
    // value the animation watches.
    const double carriageX = center.x() + carriageTravel(state, options, shownFraction(now));
    const double cy = center.y();
    Path rails;
    // Both rails end at 188, where the fixed housing begins.
    rails.move({center.x() + 4, cy - 13.5}).line({188, cy - 13.5});
    rails.move({center.x() + 4, cy - 7.5}).line({188, cy - 7.5});
    std::optional<Animation> animation;
    if (!reduceMotion) animation = tonearmAnimation();
    const View carriage = ZStack(Alignment::topLeading(), {
                                                              canvasPath(roundedRect(QRectF(-2, cy - 19, 22, 14), 3), 0.8, outlineStroke(1.3)),
                                                              canvasPath(roundedRect(QRectF(-9, cy - 7.5, 8, 7), 1.2), 0.95, outlineStroke(1.5)),
                                                          })
                              .offset(carriageX, 0)
                              .animation(animation, AnimationValue(carriageX));
    return ZStack(Alignment::topLeading(), {
                                               canvasPath(rails, 0.5, outlineStroke(1)),
                                               canvasPath(roundedRect(QRectF(188, cy - 22, 10, 22), 3), 0.5, outlineStroke(1)),
                                               carriage,
                                           });
}

View VibrantDeck::body(const Environment& env) const
{
    const VibrantDeck v = reading(env);
    const Date now = env[frameDate].value_or(Date::now());
    // The plinth starts at x = 8: with right at 202 it is 194 wide and centred at 105. Its height
    // of 154 centred at 85 leaves 8 points above and below.
    const double right = plinthRight(theme.textX(), pivot);
    std::vector<View> layers{
        RoundedRectangle(14, RoundedCornerStyle::continuous)
            .stroke(Color::white(1, 0.28), 1)
            .frame(right - 8, 154)
            .position((right + 8) / 2, 85),
        Circle().stroke(Color::white(1, 0.7), 1.6).frame(138, 138).position(center),
        v.record(),
    };
    for (const Outline& o : detailOutlines(theme, v.options)) {
        const Shape shape = o.isCircle ? Circle() : RoundedRectangle(2, RoundedCornerStyle::continuous);
        layers.push_back(shape.stroke(Color::white(1, 0.5), 1).frame(o.rect.width(), o.rect.height()).position(o.rect.center()));
    }
    if (theme.showsSpeedLight && v.options.showsLights) {
        // The ring stays when the music stops; only the fill turns clear.
        layers.push_back(Circle()
                             .fill(state.isPlaying ? Color::white(1, 0.9) : Color::clear())
                             .overlay(Circle().stroke(Color::white(1, 0.5), 1))
                             .frame(6, 6)
                             .position(DesignCanvas::speedLight()));
    }
    // A cassette theme never reaches here; it would simply draw no arm.
    if (const std::optional<Theme::Arm> arm = theme.arm()) {
        layers.push_back(arm->style == Theme::ArmStyle::linear ? v.linearArm(now) : v.pivotingArm(now));
    }
    return ZStack(Alignment::topLeading(), std::move(layers)).frame(356, 170, Alignment::topLeading()).accessibilityHidden(true);
}

