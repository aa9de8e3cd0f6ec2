/*
 * Pins down Date as a count of seconds from the start of 2001 in UTC, its conversions to Unix time
 * and QDateTime, its arithmetic, and the clock that tests can fix.
 */
#include "Date.h"

#include <gtest/gtest.h>

#include <QTimeZone>

TEST(Date, ReferenceDateIsTheStartOf2001InUtc)
{
    EXPECT_EQ(Date::fromTimeIntervalSince1970(978307200.0), Date(0));
    EXPECT_EQ(Date(0).toQDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // One day and one second: 86400 + 1.
    EXPECT_EQ(Date::fromQDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1), QTimeZone::utc())), Date(86401));
    // A local time converts by its offset, not by its wall-clock reading.
    const QDateTime plusTwo(QDate(2001, 1, 1), QTime(2, 0), QTimeZone(7200));
    EXPECT_EQ(Date::fromQDateTime(plusTwo), Date(0));
}

TEST(Date, QDateTimeRoundTripKeepsMilliseconds)
{
    const Date d(756'000'123.456);
    // Near 7.56e8 neighbouring doubles lie about 1.2e-7 apart, so exact equality would ask too
    // much.
    EXPECT_NEAR(Date::fromQDateTime(d.toQDateTime()).timeIntervalSinceReferenceDate(), 756'000'123.456, 1e-6);
    // Before the reference date the fraction still counts backwards: 978307200000 - 1500 ms.
    EXPECT_EQ(Date(-1.5).toQDateTime().toMSecsSinceEpoch(), 978307198500);
}

TEST(Date, ArithmeticAndOrder)
{
    const Date a(100);
    EXPECT_EQ(a + 5.5, Date(105.5));
    EXPECT_EQ(a - 5, Date(95));
    EXPECT_DOUBLE_EQ((a + 5) - a, 5);
    EXPECT_DOUBLE_EQ(a.timeIntervalSince(Date(40)), 60);
    EXPECT_EQ(a.addingTimeInterval(-100), Date(0));
    EXPECT_LT(Date::distantPast(), Date(-1e9));
    EXPECT_GT(Date::distantFuture(), Date(1e10));
    EXPECT_DOUBLE_EQ(Date(1).timeIntervalSince1970(), 978307201.0);
}

TEST(Date, ScopedClockFixesNowForItsScopeOnly)
{
    const Date before = Date::now();
    {
        ScopedClock clock(Date(42));
        EXPECT_EQ(Date::now(), Date(42));
        // Measured from the fixed clock: 50 - 42.
        EXPECT_DOUBLE_EQ(Date(50).timeIntervalSinceNow(), 8);
    }
    const Date after = Date::now();
    EXPECT_GE(after, before);
    // Five seconds leave room for a slow run.
    EXPECT_NEAR(after.timeIntervalSince(Clock::systemNow()), 0, 5);
}
