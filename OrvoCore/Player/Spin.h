#pragma once
// The record's spin as a function of the wall clock, so every process holding the same state draws
// the same angle without exchanging messages.

#include "Date.h"

#include <optional>

// How hot the machine runs, as the system reports it.
enum class ThermalState { nominal, fair, serious, critical };

namespace Spin {

// The default time of one record turn, in seconds.
inline constexpr double period = 18;

// A period the angle can be worked out with: positive and finite. Anything else (a zero or negative
// period read from a damaged or foreign file) turns at the default, so no angle ever comes out NaN.
double usablePeriod(std::optional<double> period);
// The clock angle of a date: where a record turning at `period` since 1970 stands, 0..<360 degrees.
double angle(Date at, double period);
// Degrees brought into 0..<360.
double normalized(double degrees);
// Whole turns of the clock-hand effect for one turn of the record, at least 1 and at most 30.
int turns(double every, double perRecordTurn);
bool shouldSpin(bool isPlaying, bool lowPower, bool reduceMotion);
bool savesPower(bool lowPower, ThermalState thermal);

}  // namespace Spin
