#pragma once
// The classic look's tonearm: a pivoting arm drawn only from shapes, strokes and gradients over the
// record, every length a share of the record's diameter so it scales with it. Plain silver, glass
// (translucent white for tinted widget rendering), polished chrome for the frost, prism, nightglow
// and sorbet looks, and a shorter arm over a bearing ring on the small widget.

#include "Arm/TonearmMotion.h"
#include "Deck/DesignCanvas.h"
#include "Options/DeckOptionEnums.h"
#include "Path.h"
#include "ShapeStyle.h"
#include "View.h"

#include <QPointF>

#include <array>
#include <optional>
#include <vector>

struct TonearmView {
    double recordSize = 0;  // R
    PlayerState state;
    bool isGlass = false;

    // What the view reads from the environment.
    bool movesTonearm = false;
    std::optional<Date> timelineDate;
    DeckCustomization::Options options;
    bool reduceMotion = false;
    bool isSmall = false;
    ClassicLook look = ClassicLook::classic;
    DeckLayer layer = DeckLayer::all;

    TonearmView reading(const views::Environment& env) const;

    // Degrees; 0 hangs straight down from the pivot, positive swings over the record.
    double armAngle(Date now) const;
    bool drawsCurvedTube() const { return options.armShape == ArmShape::curved && !isSmall; }
    // Chrome for the four polished looks, unless drawn as glass.
    bool isPolished() const;
    views::ShapeStyle tubeStyle() const;

    // Geometry, in points from the top-leading corner of the record's frame.
    QPointF pivotPoint() const;
    double tubeLength() const;
    double tubeWidth() const;
    QSizeF headshellSize() const;
    // The S-shaped tube turned so its chord runs down the arm frame's centre line.
    views::Path curvedTubePath() const;

    // The arm as it stands when evaluated: at the timeline date, else at the frame's date, else now.
    views::View body(const views::Environment& env) const;
    // The drawing for the properties as they stand, at `now`.
    views::View drawing(Date now) const;

    views::View tube() const;
    views::View headshell(double angle) const;
    views::View pivotGroup() const;
};

// The arm's shadow, applied before the rotation: the plain arm's shadow turns with it, the polished
// arm's two shadows are turned back so they fall down and right on screen at every angle.
views::View ArmShadow(const views::View& content, bool isGlass, bool isPolished, double recordSize, double angle);

// One stroke of the classic arm's curved tube, shifted across the arm by `dx`, over the whole path
// or the stretch between two fractions of its length.
struct CurvedTubeStroke {
    views::ShapeStyle style;
    views::StrokeStyle line;
    double dx = 0;
    std::optional<std::pair<double, double>> trim = std::nullopt;
};
// The strokes in order, in the arm frame's own coordinates.
views::View curvedTubeStrokes(const views::Path& path, std::vector<CurvedTubeStroke> strokes);

// --- Polished pieces ------------------------------------------------------------------------------

const views::LinearGradient& armChromeGradient();
const views::LinearGradient& armCollarGradient();

struct CollarBand {
    double y = 0;  // from the pivot down the tube
    double height = 0;
};
std::array<CollarBand, 2> collarBands(double recordSize, bool isSmall);

// Thin bright line down the chrome tube.
views::View tubeHighlight(double recordSize, double tubeLength, double tubeWidth);
// Two dark bands on the straight tube, just below the pivot and just above the headshell.
views::View collars(double recordSize, bool isSmall, double tubeLength, double tubeWidth);
// The curved tube's strokes and its collars as dark stretches of the curve.
views::View polishedCurvedTube(const views::Path& path, double recordSize, double tubeLength, double tubeWidth);
views::View polishedHeadshell(double recordSize);
views::View polishedPivot(double recordSize, bool isSmall, QPointF pivot);
