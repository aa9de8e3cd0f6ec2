#pragma once
// A rotation driven by the wall clock, the way a clock's hand turns: a full clockwise turn every
// `period` seconds about `anchor`, read from the local time of a time zone, so a view turns
// continuously without being rebuilt. It comes from a four-key JSON description:
//     {"anchor": [0.5, 0.5], "period": 6, "timeZone": {"identifier": "Europe/Paris"},
//      "honorIdealizedDate": false}
// and is applied with View::clockHandRotationEffect; a description that does not decode gives
// no effect.

#include "Geometry.h"

#include <Date.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace views {

struct ClockHandRotation {
    UnitPoint anchor = UnitPoint::center();
    double period = 60;  // seconds per turn, greater than 0
    QString timeZoneIdentifier;
    bool honorIdealizedDate = false;

    // Every key is required: "anchor" two finite numbers, "period" a finite number above 0,
    // "timeZone" an object whose "identifier" names a known zone, "honorIdealizedDate" a Boolean.
    static std::optional<ClockHandRotation> fromJSON(const QJsonObject& json);
    static std::optional<ClockHandRotation> decode(const QByteArray& json);
    QJsonObject toJSON() const;
    QByteArray encoded() const;

    // The hand's angle at a date, degrees clockwise on screen in 0..<360: the local time of the
    // zone (seconds since 1970 plus the zone's offset then) modulo the period, as a fraction of
    // a turn.
    double angle(Date at) const;

    bool operator==(const ClockHandRotation&) const = default;
};

}  // namespace views
