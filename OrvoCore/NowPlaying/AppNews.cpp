#include "NowPlaying/AppNews.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

std::optional<double> AppNews::position(Date at) const
{
    if (!elapsed || !date) return std::nullopt;
    if (!isPlaying) return *elapsed;
    const double since = at.timeIntervalSince(*date);
    return *elapsed + (std::isfinite(since) && since > 0 ? since : 0.0);
}

namespace NowPlayingDates {

std::optional<Date> parse(const QString& text)
{
    // Qt's reader also takes a bare date or a time without zone (read as local time); neither names a moment.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,9})?(Z|[+-]\\d{2}:?\\d{2})$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return Date::fromQDateTime(moment);
}

}  // namespace NowPlayingDates
