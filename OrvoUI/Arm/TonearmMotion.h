#pragma once
// Where a themed deck's tonearm stands: parked beside the record while nothing plays, over the
// lead-in when a song starts, near the label when it ends. Pure rules of the player state, the deck
// options, the small-widget flag and a date; they draw nothing.

#include "Animation.h"
#include "Date.h"
#include "Environment.h"
#include "Options/DeckCustomization.h"
#include "Player/PlayerState.h"
#include "Player/TonearmSweep.h"
#include "ShapeStyle.h"

#include <optional>
#include <vector>

// The moment a drawing represents; none stands for the time the view is evaluated.
inline const views::EnvironmentKey<std::optional<Date>> timelineDate{std::nullopt};
// Whether the arm follows the song; when it does not, a playing deck's arm stands at the stored
// arm position.
inline const views::EnvironmentKey<bool> movesTonearm{false};

// The arm pose of a themed tonearm, from what the arm view reads.
struct TonearmMotion {
    const PlayerState& state;
    const DeckCustomization::Options& options;
    bool isSmall = false;       // drawn in the small widget
    bool movesTonearm = false;  // the environment's movesTonearm
    std::optional<Date> timelineDate;

    // The share of the song the arm shows: only while the arm follows a playing song with a usable
    // progress, evaluated at the timeline date or else `now`.
    std::optional<double> shownFraction(Date now) const;
    // The pivoting arm's rotation in degrees (positive towards the label; 0 is the drawn pose).
    double armAngle(Date now) const;
};

// A share of a sweep as the arms use it: below 0, or not a number, counts as 0; above 1 as 1.
double clampedFraction(double x);

// The small widget's pivoting sweeps, for an LP and a seven-inch single.
constexpr TonearmSweep smallPivoting() { return {-3.7, 10.5}; }
constexpr TonearmSweep smallPivotingSingle() { return {14, 22}; }

// A linear-tracking carriage's travel in design points from the record centre rightwards: 74 while
// parked, 65 → 32 over a song with the standard label.
double carriageTravel(const PlayerState& state, const DeckCustomization::Options& options,
                      std::optional<double> fraction);

// The one ease-out of 0.4 s with which every tonearm moves (callers pass none instead under
// reduce motion). Made once per process.
const views::Animation& tonearmAnimation();

// The arm's gradient stops pair colours with locations: `gradientStops` in Surfaces/RestingMat.h.
