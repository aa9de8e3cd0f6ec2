/*
 * Checks how a line of helper output becomes a trigger and a piece of news, which dates are
 * accepted, and when a stored player state counts as off from the news. The filter tests feed
 * their lines in order into one filter, because its answer to a line depends on the flag the line
 * before it left. The news tests build AppNews by hand and pass in the dates, so their results
 * don't depend on the clock.
 */
#include "NowPlaying/AppNews+Polling.h"
#include "NowPlaying/NowPlayingFilter.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Takes bare members without the braces: "title":"A" becomes {"payload":{"title":"A"}}.
QString line(const QString& payloadMembers) { return QStringLiteral("{\"payload\":{%1}}").arg(payloadMembers); }

Date at(const char* iso) { return Date::fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

}  // namespace

TEST(NowPlayingFilter, TriggersOnBrowsersAndOnTheFirstLineAfterThem)
{
    // One filter takes these in order, so a row can't be moved alone. After Chrome the flag is
    // set, the garbage line leaves it, song B triggers because of it and clears it, and song C no
    // longer triggers. A parent bundle, where there is one, decides over the line's own: Firefox
    // under com.example is no browser.
    const struct {
        QString line;
        bool trigger;
        bool lastWasBrowser;
        bool hasNews;
    } steps[] = {
        {line(R"("bundleIdentifier":"com.spotify.client","title":"A")"), false, false, true},  // first line
        {line(R"("bundleIdentifier":"com.apple.Safari")"), true, true, false},
        {line(R"("bundleIdentifier":"com.apple.WebKit.WebContent","parentApplicationBundleIdentifier":"com.google.Chrome")"),
         true, true, false},
        {QStringLiteral("garbage"), false, true, false},  // no event: nothing changes
        {line(R"("bundleIdentifier":"com.spotify.client","title":"B")"), true, false, true},
        {line(R"("bundleIdentifier":"com.spotify.client","title":"C")"), false, false, true},
        {line(R"("bundleIdentifier":"com.brave.Browser")"), true, true, false},
        {line(R"("title":"no bundle")"), true, false, false},  // yields the old flag, leaves no news
        {line(R"("title":"no bundle")"), false, false, false},
        {line(R"("bundleIdentifier":"org.mozilla.firefox","parentApplicationBundleIdentifier":"com.example")"), false,
         false, true},
        {line(R"("bundleIdentifier":7,"parentApplicationBundleIdentifier":"company.thebrowser.Browser")"), true, true,
         false},
        {line(R"("bundleIdentifier":"com.microsoft.edgemac")"), true, true, false},
    };
    NowPlayingFilter filter;
    int i = 0;
    for (const auto& s : steps) {
        // This call moves the filter on, so the flag and the news are read after it.
        EXPECT_EQ(filter.triggers(s.line), s.trigger) << i << " " << s.line.toStdString();
        EXPECT_EQ(filter.lastWasBrowser(), s.lastWasBrowser) << i;
        EXPECT_EQ(filter.app().has_value(), s.hasNews) << i;
        ++i;
    }
}

TEST(NowPlayingFilter, LinesThatAreNoEventsChangeNothing)
{
    NowPlayingFilter filter;
    // Puts news into the filter first; with an empty one, a bad line that wiped the news would go
    // unnoticed.
    filter.triggers(line(R"("bundleIdentifier":"com.spotify.client","title":"A")"));
    const auto before = filter.app();
    for (const char* bad : {"", "{", "[]", "[{\"payload\":{}}]", "{\"payload\":[]}", "{\"payload\":\"x\"}",
                            "{\"other\":{}}", "\"payload\"", "42"}) {
        EXPECT_FALSE(filter.triggers(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(filter.app(), before) << bad;
        EXPECT_FALSE(filter.lastWasBrowser()) << bad;
    }
}

TEST(NowPlayingFilter, NewsCarriesTheFiveMembers)
{
    NowPlayingFilter filter;
    filter.triggers(line(R"("bundleIdentifier":"com.spotify.client","title":"Song","playing":true,)"
                         R"("elapsedTime":12.5,"timestamp":"2025-03-01T12:00:05Z","artist":"ignored")"));
    ASSERT_TRUE(filter.app());
    const AppNews& news = *filter.app();
    EXPECT_EQ(news.bundleID, QStringLiteral("com.spotify.client"));
    EXPECT_EQ(news.title, QStringLiteral("Song"));
    EXPECT_TRUE(news.isPlaying);
    EXPECT_EQ(news.elapsed, 12.5);
    EXPECT_EQ(news.date, at("2025-03-01T12:00:05Z"));

    // Members of the wrong kind count as missing.
    filter.triggers(line(R"("bundleIdentifier":"x","title":3,"playing":"yes","elapsedTime":"1","timestamp":5)"));
    ASSERT_TRUE(filter.app());
    // The bundle alone is enough for news: playing falls back to false, the other three stay
    // empty.
    EXPECT_EQ(*filter.app(), (AppNews{QStringLiteral("x"), std::nullopt, false, std::nullopt, std::nullopt}));
}

TEST(NowPlayingDates, AcceptsDateTimesWithAZoneOnly)
{
    EXPECT_EQ(NowPlayingDates::parse(QStringLiteral("2025-03-01T12:00:05Z")), at("2025-03-01T12:00:05Z"));
    // 13:00:05 at an offset of one hour is 12:00:05 in UTC.
    EXPECT_EQ(NowPlayingDates::parse(QStringLiteral("2025-03-01T13:00:05+01:00")), at("2025-03-01T12:00:05Z"));
    EXPECT_EQ(NowPlayingDates::parse(QStringLiteral("2025-03-01T12:00:05.250Z")),
              at("2025-03-01T12:00:05Z").addingTimeInterval(0.25));
    // Among the refused are a missing time, a missing zone, a month 13, an hour 25 and a space
    // where the T belongs.
    for (const char* bad : {"2025-03-01", "2025-03-01T12:00:05", "yesterday", "", "2025-13-01T12:00:05Z",
                            "2025-03-01 12:00:05Z", "2025-03-01T25:00:05Z"})
        EXPECT_FALSE(NowPlayingDates::parse(QString::fromLatin1(bad))) << bad;
}

TEST(AppNews, PositionProjectsOnlyWhilePlaying)
{
    const Date read = at("2025-03-01T12:00:00Z");
    AppNews news{QStringLiteral("com.spotify.client"), QStringLiteral("Song"), true, 10.0, read};
    // 10 s at the report and the 5 s since then make 15.
    EXPECT_EQ(news.position(read + 5), 15.0);
    EXPECT_EQ(news.position(read - 5), 10.0);  // a date before the report does not go back
    news.isPlaying = false;
    EXPECT_EQ(news.position(read + 5), 10.0);
    // Even a paused track, which would stand at 10 whatever the date, has no position without one.
    news.date.reset();
    EXPECT_EQ(news.position(read + 5), std::nullopt);
    news.date = read;
    news.elapsed.reset();
    EXPECT_EQ(news.position(read + 5), std::nullopt);
}

TEST(AppNews, PollingComparesTheProjectedPosition)
{
    const Date now = at("2025-03-01T12:00:00Z");
    PlayerState state = PlayerState::notPlaying();
    state.player = MusicPlayer::spotify;
    state.title = QStringLiteral("Song");
    state.isPlaying = true;
    // The progress is dated now, so the state stands at 15 s and only the news has to be
    // projected.
    state.progress = TrackProgress{200, 15, now};
    // Reported 10 s in, 5 s ago: 15 s now, where the state is.
    AppNews news{QStringLiteral("com.spotify.client"), QStringLiteral("Song"), true, 10.0, now - 5};
    // The cases here fix no exact tolerance: a gap of 0 s passes, one of 5 s does not.
    EXPECT_FALSE(Polling::isOff(state, news, now));
    // Reported 10 s in just now: 5 s away from the stored 15 s.
    news.date = now;
    EXPECT_TRUE(Polling::isOff(state, news, now));
    news.date = now - 5;
    news.isPlaying = false;  // a paused report does not advance: 10 against 15
    EXPECT_TRUE(Polling::isOff(state, news, now));
}
