#pragma once
// The tonearm of a themed deck, drawn as vectors in the theme's arm colours on the design canvas.
// This header holds the linear-tracking arm (rails, end block and a sliding carriage) and the arm
// lock a resting scene puts over a parked pivoting arm (a clamp under the tube, a latch across it).

#include "Arm/TonearmMotion.h"
#include "Canvas.h"
#include "Theme/Theme.h"
#include "View.h"

#include <QPointF>
#include <QTransform>

#include <optional>

struct ThemedTonearm {
    Theme::Arm arm;
    PlayerState state;
    bool isLocked = false;
    QPointF pivot{170, 34};
    QPointF center{84, 85};

    // What the view reads from the environment.
    DeckCustomization::Options options;
    bool movesTonearm = false;
    std::optional<Date> timelineDate;
    bool reduceMotion = false;
    bool isSmall = false;

    // Takes the environment values the arm reads.
    ThemedTonearm reading(const views::Environment& env) const;

    TonearmMotion motion() const { return {state, options, isSmall, movesTonearm, timelineDate}; }
    double armAngle(Date now) const { return motion().armAngle(now); }
    std::optional<double> shownFraction(Date now) const { return motion().shownFraction(now); }

    // The linear-tracking arm laid out absolutely on the design canvas: rails of `railLength` from
    // just right of the centre, the end block, and the carriage moved right by `carriageX`.
    views::View linearArm(double railLength, double carriageX) const;
    // The carriage at horizontal offset 0.
    views::View linearCarriage() const;

    // Whether the full-size tube is the straight one (else the S-curve), from the theme's style
    // and the deck's arm shape.
    bool drawsStraightTube() const;
    // The full-size tube's centre line in its drawn pose, in design points.
    static views::Path fullTubePath(bool straight);

    // Lock-frame points (origin on the tube at 62 % of its length, +y along the tube towards the
    // headshell) to design points, for the tube turned by `angle` degrees about the pivot.
    QTransform lockTransform(double angle) const;
    // The clamp on the deck under the tube and the latch bar across it, at the arm's angle at `now`.
    void lockClampCanvas(views::GraphicsContext& ctx, Date now) const;
    void lockLatchCanvas(views::GraphicsContext& ctx, Date now) const;
};

// The shared sheen of the carriage's rails, built once.
const views::LinearGradient& railGradient();

// A blurred black copy of `path`, moved by (dx, dy), in a layer of its own so the blur and the move
// touch nothing else.
void drawSoftShadow(views::GraphicsContext& ctx, const views::Path& path, double blur, double dx, double dy,
                    double opacity);
