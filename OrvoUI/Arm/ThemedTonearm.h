#pragma once
// The tonearm of a themed deck, drawn as vectors in the theme's arm colours on the design canvas.
// Three forms: a linear-tracking carriage on rails (linear themes at full size), the small widget's
// swinging arm over a bearing ring, and the full-size pivoting arm, whose fixed base and swinging
// part show on their own deck layers and which a resting scene can lock on its rest.

#include "Arm/TonearmMotion.h"
#include "Canvas.h"
#include "Deck/DesignCanvas.h"
#include "Theme/Theme.h"
#include "View.h"

#include <QPointF>
#include <QString>
#include <QTransform>

#include <optional>

struct ThemedTonearm {
    Theme::Arm arm;
    PlayerState state;
    bool isLocked = false;  // the resting scene parks the arm under a lock
    QPointF pivot{170, 34};  // anchor of every rotation, in design points
    QPointF center{84, 85};  // record centre; only the linear arm reads it

    // What the view reads from the environment.
    DeckCustomization::Options options;
    bool movesTonearm = false;
    std::optional<Date> timelineDate;
    bool reduceMotion = false;
    bool isSmall = false;
    DeckLayer layer = DeckLayer::all;

    // The environment values the arm reads, taken into its own properties.
    ThemedTonearm reading(const views::Environment& env) const;
    // The arm as it stands when evaluated: at the timeline date, else at the frame's date, else now.
    views::View body(const views::Environment& env) const;
    // The arm for the properties as they stand, evaluated at `now`; 356 × 170, top-left aligned.
    views::View drawing(Date now) const;

    TonearmMotion motion() const { return {state, options, isSmall, movesTonearm, timelineDate}; }
    double armAngle(Date now) const { return motion().armAngle(now); }
    std::optional<double> shownFraction(Date now) const { return motion().shownFraction(now); }
    // No animation under reduce motion.
    std::optional<views::Animation> animation() const;

    // --- Composition ----------------------------------------------------------------------------
    // The form: linear carriage, or the pivoting arm (small or full).
    views::View content(Date now) const;
    views::View pivotingArm(Date now, double angle) const;
    views::View smallArm(double angle) const;
    views::View smallTube() const;
    views::View fullArm(Date now, double angle) const;
    views::View armBase(Date now) const;
    views::View swingingArm(double angle) const;
    views::View tubeAssembly() const;
    // Turns a 356 × 170 part by `angle` degrees about the pivot, gliding to a new angle.
    views::View turned(const views::View& part, double angle) const;
    // A piece that never changes with the song, kept as a still under `slot` when the host flattens.
    static views::View still(const views::View& content, const QString& slot);

    // Whether the full-size tube is the straight one (else the S-curve), from the theme's style
    // and the deck's arm shape; a linear style counts as curved.
    bool drawsStraightTube() const;
    // The counterweight's turn (degrees) that puts it opposite the full-size tube.
    double counterweightTurn() const;
    // The tube's centre line from the design pivot to the design stylus point: the small widget's
    // is always straight.
    views::Path tubePath() const;
    // The full-size tube's centre line in its drawn pose, in design points.
    static views::Path fullTubePath(bool straight);
    // Shadow, body and highlight strokes of the tube, widths scaled by `scale`.
    views::View tube(double scale) const;
    void drawTube(views::GraphicsContext& ctx, double scale) const;

    // The headshell plate, built once: a trapezoid widening away from the tube.
    static const views::Path& headshellOutline();
    // Local headshell points to design points for the arm at `angle`: at the design stylus point,
    // turned to lie along the groove.
    static QTransform headshellTransform(double angle);
    views::View headshell(double angle) const;
    void drawHeadshell(views::GraphicsContext& ctx, const views::Path& outline, const QTransform& transform,
                       const views::Path& lift) const;

    // --- Drawn pieces (placed unturned; the composition turns the counterweights and the block) ----
    views::View counterweightPiece() const;
    views::View pivotPiece() const;
    void liftLeverCanvas(views::GraphicsContext& ctx) const;
    views::View smallCounterweightPiece() const;
    views::View smallPivotBlock() const;

    // --- Linear-tracking arm ------------------------------------------------------------------
    // Rails of `railLength` from just right of the centre, the end block, and the carriage moved
    // right by `carriageX`, gliding to a new place.
    views::View linearArm(double railLength, double carriageX) const;
    // The carriage at horizontal offset 0.
    views::View linearCarriage() const;

    // --- Arm lock -------------------------------------------------------------------------------
    // Lock-frame points (origin on the tube at 62 % of its length, +y along the tube towards the
    // headshell) to design points, for the tube turned by `angle` degrees about the pivot.
    QTransform lockTransform(double angle) const;
    // The clamp on the deck under the tube and the latch bar across it, at the arm's angle at `now`.
    void lockClampCanvas(views::GraphicsContext& ctx, Date now) const;
    void lockLatchCanvas(views::GraphicsContext& ctx, Date now) const;
};

// A line with round caps, as tubes are stroked.
views::StrokeStyle roundLine(double width);

// The design points the tube and headshell are drawn from, whatever pivot a caller passes.
namespace tonearmDesign {
constexpr QPointF pivot() { return {170, 34}; }
constexpr QPointF stylus() { return {113, 129}; }
constexpr QPointF recordCenter() { return {84, 85}; }
// The straight tube's direction from straight down, in degrees (atan2(57, 95)).
constexpr double straightTubeDegrees() { return 30.963756532073518; }
constexpr double straightTubeRadians() { return 0.5404195002705842; }
}  // namespace tonearmDesign

// The shared sheen of the carriage's rails, built once.
const views::LinearGradient& railGradient();

// A blurred black copy of `path`, moved by (dx, dy), in a layer of its own so the blur and the move
// touch nothing else.
void drawSoftShadow(views::GraphicsContext& ctx, const views::Path& path, double blur, double dx, double dy,
                    double opacity);

// A small lift lever in its slot: the handle stands at the slot's lower end while the arm is lowered
// onto the record. `metal` needs two colours at least; with fewer only the slot is drawn.
void drawLiftLever(views::GraphicsContext& ctx, const QRectF& rect, const std::vector<views::Color>& metal,
                   bool isLowered);

// The metal ring round a small arm's pivot, measured from the width of the frame it fills.
struct BearingRing {
    std::vector<views::Color> metal;

    views::View body() const;
};
