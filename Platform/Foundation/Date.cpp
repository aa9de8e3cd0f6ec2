/*
 * Converts between Date, QDateTime and the system clock, and holds the replaceable source behind
 * Date::now().
 */
#include "Date.h"

#include <QTimeZone>

#include <chrono>
#include <cmath>
#include <mutex>

namespace {
std::mutex g_clockMutex;
Clock::Source g_source;
}  // namespace

Date Clock::systemNow()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    return Date::fromTimeIntervalSince1970(double(ns) / 1e9);
}

void Clock::setSource(Source source)
{
    std::lock_guard lock(g_clockMutex);
    g_source = std::move(source);
}

Date Date::now()
{
    Clock::Source source;
    {
        std::lock_guard lock(g_clockMutex);
        // Copied under the lock but called after its release, so a source may itself use
        // Date::now() or setSource() without deadlocking.
        source = g_source;
    }
    return source ? source() : Clock::systemNow();
}

Date Date::fromQDateTime(const QDateTime& dt)
{
    return fromTimeIntervalSince1970(double(dt.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toQDateTime() const
{
    // Rounds to the nearest millisecond, where a plain cast would cut 1.9996 s to 1999 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(timeIntervalSince1970() * 1000.0)), Qt::UTC);
}
