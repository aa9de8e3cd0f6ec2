/*
 * Derives the record's angle from the clock, sanitizes its inputs and decides when it may turn,
 * using functions that share no state.
 */
#include "Player/Spin.h"

#include <algorithm>
#include <cmath>

namespace Spin {

double usablePeriod(std::optional<double> period)
{
    return period && std::isfinite(*period) && *period > 0 ? *period : Spin::period;
}

double angle(Date at, double period)
{
    // At 45 seconds with a period of 18, the remainder 9 gives 180 degrees; dates before 1970
    // leave a negative remainder, which normalized lifts.
    return normalized(std::fmod(at.timeIntervalSince1970(), period) / period * 360.0);
}

double normalized(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    // A tiny negative remainder raised by 360 rounds to 360 itself.
    return a >= 360.0 ? 0.0 : a;
}

int turns(double every, double perRecordTurn)
{
    const double n = std::round(perRecordTurn / every);
    const double cap = std::clamp(perRecordTurn, 1.0, 30.0);
    // Written as a negation so that NaN also ends up as one turn.
    if (!(n >= 1)) return 1;
    return int(std::min(n, std::floor(cap)));
}

bool shouldSpin(bool isPlaying, bool lowPower, bool reduceMotion) { return isPlaying && !lowPower && !reduceMotion; }

bool savesPower(bool lowPower, ThermalState thermal)
{
    return lowPower || thermal == ThermalState::serious || thermal == ThermalState::critical;
}

}  // namespace Spin
