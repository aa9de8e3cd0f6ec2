#pragma once
// A point in time as seconds since 2001-01-01 00:00:00 UTC, the epoch of every stored date.

#include <QDateTime>

#include <compare>
#include <functional>

using TimeInterval = double;

class Date {
public:
    // Seconds between 1970-01-01 and 2001-01-01.
    static constexpr double unixEpochOffset = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(TimeInterval sinceReferenceDate) : seconds_(sinceReferenceDate) {}

    static constexpr Date fromTimeIntervalSinceReferenceDate(TimeInterval s) { return Date(s); }
    static constexpr Date fromTimeIntervalSince1970(TimeInterval s) { return Date(s - unixEpochOffset); }
    static Date fromQDateTime(const QDateTime& dt);

    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    // The current time from the process clock (see Clock below).
    static Date now();

    constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_; }
    constexpr TimeInterval timeIntervalSince1970() const { return seconds_ + unixEpochOffset; }
    constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    TimeInterval timeIntervalSinceNow() const { return seconds_ - now().seconds_; }
    constexpr Date addingTimeInterval(TimeInterval s) const { return Date(seconds_ + s); }
    QDateTime toQDateTime() const;  // UTC, millisecond precision

    constexpr Date operator+(TimeInterval s) const { return Date(seconds_ + s); }
    constexpr Date operator-(TimeInterval s) const { return Date(seconds_ - s); }
    constexpr TimeInterval operator-(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date& operator+=(TimeInterval s) { seconds_ += s; return *this; }
    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;

private:
    TimeInterval seconds_ = 0;
};

// The process clock behind Date::now(). Policies take the time as a parameter; only callers at the
// edge read the clock, and tests can replace it for a scope.
namespace Clock {
using Source = std::function<Date()>;
Date systemNow();
void setSource(Source source);  // empty restores the system clock
}  // namespace Clock

class ScopedClock {
public:
    explicit ScopedClock(Clock::Source source) { Clock::setSource(std::move(source)); }
    explicit ScopedClock(Date fixed) : ScopedClock([fixed] { return fixed; }) {}
    ~ScopedClock() { Clock::setSource({}); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};
