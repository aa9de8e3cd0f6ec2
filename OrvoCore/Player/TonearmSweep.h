#pragma once
// The tonearm's travel over the playing surface: degrees for a pivoting arm, the carriage's travel
// in drawing units for a linear-tracking one.

#include "Options/DeckOptionEnums.h"

#include <QPointF>

#include <optional>

struct TonearmSweep {
    double start = 0;  // over the first groove
    double end = 0;    // over the last groove

    static constexpr TonearmSweep pivoting() { return {-3.7, 14.1}; }
    static constexpr TonearmSweep carriage() { return {31, -2}; }
    static constexpr TonearmSweep pivotingSingle() { return {10.7, 15.9}; }
    static constexpr TonearmSweep carriageSingle() { return {5.2, -5}; }
    static constexpr TonearmSweep classicSingle() { return {33, 40}; }

    // The arm's value at a share of the sweep (clamped to 0...1).
    double value(double at) const;
    // The share of the sweep a value stands at; not clamped.
    double fraction(double of) const;
    // Where a parked arm stands: at `position` along the sweep when given, else at `usual` brought into the sweep.
    double fixedValue(std::optional<double> position, double usual) const;
    // The sweep ending earlier for a large label.
    TonearmSweep reaching(LabelSize labelSize) const;

    constexpr bool operator==(const TonearmSweep&) const = default;
};

// The degrees by which the headshell turns against the arm tube so the cartridge lies along the
// groove; 0 when the arm is perpendicular to the radius at the stylus.
double headshellOffset(QPointF pivot, QPointF stylus, QPointF center, double armAngle);
