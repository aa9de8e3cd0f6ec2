#pragma once
// The record's turn in step with the shared now-playing state: whether it turns at all, the clock-hand
// rotation that turns it against the wall clock without redraws, and otherwise the angle at which it
// holds still. Also the environment values through which hosts ask a record to hold still, to keep
// turning in Low Power Mode or to be flattened into one bitmap, and the process-wide switch that
// stops every record.

#include "Player/PlayerState.h"

#include <ClockHandRotation.h>
#include <Environment.h>
#include <EnvironmentValues.h>
#include <View.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

class PowerSource;

inline const views::EnvironmentKey<bool> holdsRecordStill{false};
inline const views::EnvironmentKey<bool> spinsInLowPower{false};
inline const views::EnvironmentKey<bool> flattensRecord{false};

// True in the widget host; the main program turns it off at launch, share renders for their duration.
bool isDodazSpinEnabled();
void setDodazSpinEnabled(bool enabled);

// What decides whether a record holds still, in the order the rules are tested.
struct SpinConditions {
    bool holdsRecordStill = false;
    views::WidgetRenderingMode renderingMode = views::WidgetRenderingMode::fullColor;
    bool isPlaying = false;
    bool reduceMotion = false;
    bool lowPowerMode = false;
    bool spinsInLowPower = false;
};
bool holdsStill(const SpinConditions& conditions);

// Whether the system runs in its power-saving mode, asked at each evaluation. Tests and hosts may
// replace the question; the default follows the power-profiles daemon's "power-saver" profile, as the
// player observer does.
using LowPowerQuery = std::function<bool()>;
void setLowPowerQuery(LowPowerQuery query);
bool isLowPowerModeOn();
// A question answered from a power source's Low Power Mode, as its change handler (which this takes
// over) last reported it; safe to ask from any thread.
LowPowerQuery lowPowerQuery(std::shared_ptr<PowerSource> source);

// The clock-hand rotation's description: a full turn every `period` seconds about the centre, on the
// wall clock of the given time zone.
QJsonObject clockHandDescription(double period, const QString& timeZoneID);
QByteArray clockHandJSON(double period, const QString& timeZoneID);

// How the record is turned for a state and a visible-turn period: the whole turns per shared-clock
// period, the period of the clock-hand rotation (when it turns) and the fixed angle in degrees.
struct SpinPlan {
    int turns = 1;
    std::optional<double> clockPeriod;  // set when the record turns with the clock
    double angle = 0;                   // degrees, applied about the centre
};
SpinPlan spinPlan(const PlayerState& state, double period, bool holdsStill, bool enabled, bool clockAvailable);

// The wall-clock rotation for a full turn every `period` seconds in the current time zone, built from
// its four-key description; nothing when the description does not decode.
std::optional<views::ClockHandRotation> clockHandEffect(double period);

// The content turned as `state` asks, for a visible turn every `period` seconds: with the clock while
// it plays and may turn, else held at its angle of the state's last update.
views::View dodazSpin(const views::View& content, const PlayerState& state, double period);
