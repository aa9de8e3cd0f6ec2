/*
 * Turns player state, deck options and a date into an arm angle or a carriage offset. Parked poses
 * are settled first; otherwise a sweep is chosen for the record and poseOn places the arm on it,
 * preferring the song's progress to the stored position.
 */
#include "Arm/TonearmMotion.h"

#include "Notes/Singles.h"

#include <algorithm>
#include <cmath>

double clampedFraction(double x)
{
    // NaN needs its own test, since it fails x < 0 and std::min would return it.
    if (std::isnan(x) || x < 0) return 0;
    return std::min(x, 1.0);
}

namespace {

// The arm at a shown fraction, else at the stored position, else where the sweep passes 0.
double poseOn(TonearmSweep sweep, std::optional<double> fraction, std::optional<double> armPosition)
{
    double x;
    if (fraction)
        x = *fraction;
    else if (armPosition)
        x = *armPosition;
    else
        x = sweep.fraction(0);
    return sweep.value(clampedFraction(x));
}

}  // namespace

std::optional<double> TonearmMotion::shownFraction(Date now) const
{
    // An empty result, here or from fractionPlayed, sends poseOn to the stored position.
    if (!movesTonearm || !state.isPlaying) return std::nullopt;
    return state.fractionPlayed(timelineDate.value_or(now));
}

double TonearmMotion::armAngle(Date now) const
{
    if (!state.isPlaying) return isSmall ? -14 : -20;
    TonearmSweep sweep;
    if (drawsSingle(options, state))
        sweep = isSmall ? smallPivotingSingle() : TonearmSweep::pivotingSingle();
    else
        sweep = isSmall ? smallPivoting() : TonearmSweep::pivoting().reaching(options.labelSize);
    return poseOn(sweep, shownFraction(now), options.armPosition);
}

double carriageTravel(const PlayerState& state, const DeckCustomization::Options& options, std::optional<double> fraction)
{
    // Already the full travel, so the 34 below is not added.
    if (!state.isPlaying) return 74;
    const TonearmSweep sweep = drawsSingle(options, state) ? TonearmSweep::carriageSingle()
                                                           : TonearmSweep::carriage().reaching(options.labelSize);
    return 34 + poseOn(sweep, fraction, options.armPosition);
}

const views::Animation& tonearmAnimation()
{
    static const views::Animation animation = views::Animation::timingCurve(views::UnitCurve::easeOut(), 0.4);
    return animation;
}

