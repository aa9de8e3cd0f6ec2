/*
 * Composes the themed deck's arm from layers on a fixed 356 × 170 canvas. The body method copies
 * the environment into a fresh value and picks a date, then drawing frames and animates what
 * content chooses: the linear carriage or the pivoting arm. The pivoting forms build their parts
 * in the drawn pose, at angle 0, and turn them together about the pivot, so pieces that ignore the
 * angle can be kept as stills. The headshell is rebuilt for each angle because its own turn
 * depends on where the arm stands.
 */
#include "Arm/ThemedTonearm.h"

#include "EnvironmentValues.h"
#include "Record/DeckEnvironment.h"
#include "Record/FlatStill.h"
#include "Surfaces/SurfaceEnvironment.h"

#include <cmath>
#include <numbers>

using namespace views;

namespace {

constexpr double canvasWidth = 356, canvasHeight = 170;

View designFrame(const View& v) { return v.frame(canvasWidth, canvasHeight, Alignment::topLeading()); }

// Frames the stack to the canvas even if its parts are smaller, so anchors worked out from the
// canvas size stay true when stacks are nested.
View layered(std::vector<View> parts) { return designFrame(ZStack(Alignment::topLeading(), std::move(parts))); }

}  // namespace

ThemedTonearm ThemedTonearm::reading(const Environment& env) const
{
    ThemedTonearm t = *this;
    t.options = env[deckOptions];
    // The leading :: picks the environment key; inside this method the bare name would find the
    // member of the same name.
    t.movesTonearm = env[::movesTonearm];
    t.timelineDate = env[::timelineDate];
    t.reduceMotion = env[accessibilityReduceMotion];
    t.isSmall = env[isSmallWidget];
    t.layer = env[deckLayer];
    return t;
}

View ThemedTonearm::body(const Environment& env) const
{
    // A frame renderer draws each frame at its own date; a plain host reads the clock.
    return reading(env).drawing(env[frameDate].value_or(Date::now()));
}

std::optional<Animation> ThemedTonearm::animation() const
{
    if (reduceMotion) return std::nullopt;
    return tonearmAnimation();
}

// Keyed to isPlaying, so it covers what changes when playback starts or stops; a new angle during
// a song is animated in turned.
View ThemedTonearm::drawing(Date now) const { return designFrame(content(now)).animation(animation(), state.isPlaying); }

View ThemedTonearm::content(Date now) const
{
    // A linear theme in the small widget falls through to the pivoting arm.
    if (arm.style == Theme::ArmStyle::linear && !isSmall) {
        // With the default centre x of 84 the rails are 196 - 84 - 4 = 108 long, and a parked
        // carriage, with a travel of 74, stands at 158.
        const double travel = carriageTravel(state, options, shownFraction(now));
        return layered({linearArm(196 - center.x() - 4, center.x() + travel)});
    }
    const double angle = armAngle(now);
    return layered({pivotingArm(now, angle)});
}

View ThemedTonearm::pivotingArm(Date now, double angle) const
{
    if (!isSmall) return fullArm(now, angle);
    const double ring = 26;
    return layered({
        still(View(BearingRing{arm.pivot}).frame(ring, ring).position(pivot), QStringLiteral("arm.ring.small")),
        // The shadow is cast after the turn so that it falls the same way on screen at every angle.
        turned(smallArm(angle), angle).shadow(Color::black().opacity(0.45), 1.4, 1.2, 1.8),
    });
}

View ThemedTonearm::smallArm(double angle) const
{
    // The headshell stays outside the stills because it depends on the angle. The block is drawn
    // upright and turned by the straight tube's 30.96°, which fits because the small tube is
    // always straight.
    return layered({
        still(smallTube(), QStringLiteral("arm.tube.small")),
        headshell(angle),
        still(designFrame(smallPivotBlock())
                  .rotationEffect(Angle::fromRadians(tonearmDesign::straightTubeRadians()),
                                  UnitPoint{pivot.x() / canvasWidth, pivot.y() / canvasHeight}),
              QStringLiteral("arm.block.small")),
    });
}

View ThemedTonearm::smallTube() const
{
    return layered({
        designFrame(smallCounterweightPiece())
            .rotationEffect(Angle::fromRadians(tonearmDesign::straightTubeRadians()),
                            UnitPoint{pivot.x() / canvasWidth, pivot.y() / canvasHeight}),
        tube(0.78),
    });
}

View ThemedTonearm::fullArm(Date now, double angle) const
{
    // Parts of another layer become transparent instead of being left out, so both keep their
    // place in the stack whichever layer is drawn.
    const bool baseShown = layer == DeckLayer::all || layer == DeckLayer::top;
    const bool armShown = layer == DeckLayer::all || layer == DeckLayer::arm;
    std::vector<View> parts{
        still(armBase(now), QStringLiteral("arm.base")).opacity(baseShown ? 1 : 0),
        turned(swingingArm(angle), angle).opacity(armShown ? 1 : 0),
    };
    if (isLocked) {
        const ThemedTonearm self = *this;
        // Added after the arm so that the latch lies over the tube, while the clamp belongs to
        // armBase and lies under it.
        parts.push_back(designFrame(Canvas([self, now](GraphicsContext& ctx, QSizeF) { self.lockLatchCanvas(ctx, now); })));
    }
    return layered(std::move(parts));
}

View ThemedTonearm::armBase(Date now) const
{
    // The canvas callback holds its own copy, so it does not rely on this object still existing
    // when it runs.
    const ThemedTonearm self = *this;
    View base = Canvas([self, now](GraphicsContext& ctx, QSizeF) {
        if (self.isLocked)
            self.lockClampCanvas(ctx, now);
        else
            self.liftLeverCanvas(ctx);
    });
    return layered({designFrame(base), pivotPiece()});
}

View ThemedTonearm::swingingArm(double angle) const
{
    return layered({still(tubeAssembly(), QStringLiteral("arm.tube")), headshell(angle)});
}

View ThemedTonearm::tubeAssembly() const
{
    return layered({
        designFrame(counterweightPiece())
            .rotationEffect(Angle::degrees(counterweightTurn()), UnitPoint{pivot.x() / canvasWidth, pivot.y() / canvasHeight}),
        tube(1),
    });
}

View ThemedTonearm::turned(const View& part, double angle) const
{
    // The anchor is a share of the design frame, 34 / 170 = 0.2 down for the default pivot, so the
    // part has to be framed to the canvas before it is turned.
    return designFrame(part)
        .rotationEffect(Angle::degrees(angle), UnitPoint{pivot.x() / canvasWidth, pivot.y() / canvasHeight})
        .animation(animation(), angle);
}

View ThemedTonearm::still(const View& content, const QString& slot)
{
    return View(FlatStill{designFrame(content), slot, 0});
}

// --- Tube and headshell ---------------------------------------------------------------------------

StrokeStyle roundLine(double width)
{
    StrokeStyle s = StrokeStyle::withWidth(width);
    s.lineCap = LineCap::round;
    return s;
}

bool ThemedTonearm::drawsStraightTube() const
{
    using Style = Theme::ArmStyle;
    // ArmShape::deck leaves the choice to the theme, while ArmShape::straight forces a straight
    // tube on any theme but a linear one.
    return (arm.style == Style::straight && options.armShape == ArmShape::deck)
        || (options.armShape == ArmShape::straight && arm.style != Style::linear);
}

double ThemedTonearm::counterweightTurn() const
{
    // Holds the tube's direction at the pivot with the downward part in x and the sideways part in
    // y. The straight tube runs 95 down and 57 left, giving 30.96°; the curve leaves the pivot
    // towards (173, 68), 34 down and 3 right, giving about -5.04°.
    const QPointF along = drawsStraightTube() ? QPointF(95, -57) : QPointF(34, 3);
    return -std::atan2(along.y(), along.x()) * 180 / std::numbers::pi;
}

Path ThemedTonearm::fullTubePath(bool straight)
{
    Path p;
    p.move(tonearmDesign::pivot());
    if (straight) {
        p.line(tonearmDesign::stylus());
    } else {
        // The two curves meet at (144, 112), with handles at (164, 96) and (124, 128) lying 20
        // across and 16 down or up on opposite sides of it. Moving one without the other puts a
        // kink in the tube.
        p.curve({144, 112}, {173, 68}, {164, 96});
        p.curve(tonearmDesign::stylus(), {124, 128}, {118, 126});
    }
    return p;
}

Path ThemedTonearm::tubePath() const { return fullTubePath(isSmall || drawsStraightTube()); }

void ThemedTonearm::drawTube(GraphicsContext& ctx, double scale) const
{
    const Path path = tubePath();
    const double s = scale;
    if (isSmall) {
        // At the small scale of 0.78 this is about 3.81 wide under a tube of 2.81, which leaves a
        // dark rim of 0.5 on either side in place of the blurred shadow.
        ctx.stroke(path, Color::black().opacity(0.5), roundLine(1 + 3.6 * s));
    } else {
        GraphicsContext shadow = ctx;
        shadow.drawLayer([&](GraphicsContext& layer) {
            layer.addFilter(GraphicsContext::Filter::blur(1.4));
            layer.translateBy(2.5, 3);
            layer.stroke(path, Color::black().opacity(0.35), roundLine(5 * s));
        });
    }
    ctx.stroke(path, arm.tube, roundLine(3.6 * s));
    GraphicsContext highlight = ctx;
    // Shifts a copy, leaving ctx in place. At scale 1 the line is 0.9 wide and 0.9 to the left, so
    // it stays within the tube's half width of 1.8.
    highlight.translateBy(-0.9 * s, 0);
    highlight.stroke(path, Color::white().opacity(0.45), roundLine(0.9 * s));
}

View ThemedTonearm::tube(double scale) const
{
    const ThemedTonearm self = *this;
    return designFrame(Canvas([self, scale](GraphicsContext& ctx, QSizeF) { self.drawTube(ctx, scale); }));
}

const Path& ThemedTonearm::headshellOutline()
{
    static const Path outline = [] {
        Path p;
        p.lines({{-5, -3}, {5, -3}, {6, 9}, {-6, 9}});
        p.closeSubpath();
        return p;
    }();
    return outline;
}

QTransform ThemedTonearm::headshellTransform(double angle)
{
    const double theta = headshellOffset(tonearmDesign::pivot(), tonearmDesign::stylus(), tonearmDesign::recordCenter(), angle)
                       + tonearmDesign::straightTubeDegrees();
    QTransform t;
    t.translate(tonearmDesign::stylus().x(), tonearmDesign::stylus().y());
    // Qt applies the later call first: points turn about the local origin and then move to the
    // stylus. In the other order the plate would swing about the canvas corner.
    t.rotate(theta);
    return t;
}

void ThemedTonearm::drawHeadshell(GraphicsContext& ctx, const Path& outline, const QTransform& transform,
                                  const Path& lift) const
{
    const Path shell = outline.applying(transform);
    ctx.fill(shell, arm.headshell);
    ctx.stroke(shell, Color::black().opacity(0.3), StrokeStyle::withWidth(0.5));
    // Starts at y = 9, where the plate's wide end stops, so the cartridge continues the headshell
    // without a gap.
    const QRectF cartridgeRect(-3.6, 9, 7.2, 6);
    const Path cartridge = Path().addRoundedRect(cartridgeRect, 1, RoundedCornerStyle::continuous).applying(transform);
    ctx.fill(cartridge, arm.cartridge);
    if (isSmall) {
        ctx.stroke(cartridge, Color::black().opacity(0.5), StrokeStyle::withWidth(0.6));
        ctx.fill(Path().addRoundedRect({-2.4, 9.8, 4.8, 1.4}, 0.5, RoundedCornerStyle::continuous).applying(transform),
                 Color::white().opacity(0.35));
    }
    ctx.stroke(lift.applying(transform), arm.headshell, roundLine(1.4));
}

View ThemedTonearm::headshell(double angle) const
{
    const ThemedTonearm self = *this;
    const QTransform t = headshellTransform(angle);
    return designFrame(Canvas([self, t](GraphicsContext& ctx, QSizeF) {
        self.drawHeadshell(ctx, headshellOutline(), t, Path().lines({{5, 0}, {11, -2}}));
    }));
}
