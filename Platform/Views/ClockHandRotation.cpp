/*
 * Turns a JSON description into a clock hand's rotation and back, and computes the hand's angle at
 * a date. decode parses bytes and hands the object to fromJSON, which gives up at the first value
 * that does not hold, so a rotation it returns has a finite positive period and a zone Qt knows.
 * angle checks both again, because the fields are public and can be set without fromJSON.
 */
#include "ClockHandRotation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace views {

std::optional<ClockHandRotation> ClockHandRotation::fromJSON(const QJsonObject& json)
{
    const QJsonValue anchor = json.value("anchor");
    const QJsonValue period = json.value("period");
    const QJsonValue zone = json.value("timeZone");
    const QJsonValue idealized = json.value("honorIdealizedDate");
    if (!anchor.isArray() || !period.isDouble() || !zone.isObject() || !idealized.isBool()) return std::nullopt;
    const QJsonArray point = anchor.toArray();
    if (point.size() != 2 || !point[0].isDouble() || !point[1].isDouble()) return std::nullopt;
    ClockHandRotation r;
    r.anchor = {point[0].toDouble(), point[1].toDouble()};
    r.period = period.toDouble();
    if (!std::isfinite(r.anchor.x) || !std::isfinite(r.anchor.y) || !std::isfinite(r.period) || r.period <= 0) return std::nullopt;
    const QJsonValue id = zone.toObject().value("identifier");
    if (!id.isString() || !QTimeZone(id.toString().toUtf8()).isValid()) return std::nullopt;
    r.timeZoneIdentifier = id.toString();
    r.honorIdealizedDate = idealized.toBool();
    return r;
}

std::optional<ClockHandRotation> ClockHandRotation::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return fromJSON(doc.object());
}

QJsonObject ClockHandRotation::toJSON() const
{
    return QJsonObject{
        {"anchor", QJsonArray{anchor.x, anchor.y}},
        {"period", period},
        {"timeZone", QJsonObject{{"identifier", timeZoneIdentifier}}},
        {"honorIdealizedDate", honorIdealizedDate},
    };
}

QByteArray ClockHandRotation::encoded() const { return QJsonDocument(toJSON()).toJson(QJsonDocument::Compact); }

double ClockHandRotation::angle(Date at) const
{
    if (!(period > 0) || !std::isfinite(period)) return 0;
    const QTimeZone zone(timeZoneIdentifier.toUtf8());
    const double offset = zone.isValid() ? zone.offsetFromUtc(at.toQDateTime()) : 0;
    // With a period of 60 and an offset of 3600, second 15 gives fmod(3615, 60) = 15, a quarter
    // turn, 90 degrees.
    double a = std::fmod(at.timeIntervalSince1970() + offset, period) / period * 360.0;
    // fmod keeps the sign of its dividend: 15 seconds before 1970 at offset 0 gives -90, which
    // becomes 270.
    if (a < 0) a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, so it is folded to 0.
    return a >= 360.0 ? 0.0 : a;
}

}  // namespace views
