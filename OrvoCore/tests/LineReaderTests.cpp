/*
 * Feeds LineReader chunks of bytes as a stream would deliver them and records each report it
 * makes. The reader collects bytes until a line feed, then calls back with a trigger flag, a
 * browser flag and optional news about an application. The browser flag carries over from line to
 * line, so the tests depend on the order of the input.
 */
#include "NowPlaying/LineReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Report {
    bool trigger;
    bool browser;
    std::optional<AppNews> app;
};

struct Recorder {
    std::vector<Report> reports;
    // The callback captures this, so a Recorder must stay where it was made; a copied or moved one
    // would still report to the old object.
    LineReader reader{[this](bool t, bool b, const std::optional<AppNews>& a) { reports.push_back({t, b, a}); }};
};

const QByteArray safari = R"({"payload":{"bundleIdentifier":"com.apple.Safari"}})";
const QByteArray spotify = R"({"payload":{"bundleIdentifier":"com.spotify.client","title":"Song"}})";

}  // namespace

TEST(LineReader, ReportsEachLineOnceItsLineFeedArrives)
{
    Recorder r;
    r.reader.consume(safari.left(10));
    r.reader.consume(safari.mid(10, 20));
    EXPECT_TRUE(r.reports.empty());
    // This chunk ends the first line and begins the second, so the reader has to keep what follows
    // the line feed.
    r.reader.consume(safari.mid(30) + "\n" + spotify.left(5));
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_TRUE(r.reports[0].trigger);
    EXPECT_TRUE(r.reports[0].browser);

    r.reader.consume(spotify.mid(5) + "\n");
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_TRUE(r.reports[1].trigger);
    EXPECT_FALSE(r.reports[1].browser);
    ASSERT_TRUE(r.reports[1].app);
    EXPECT_EQ(r.reports[1].app->title, QStringLiteral("Song"));
}

TEST(LineReader, TwoLinesInOneChunkComeInOrderAndAnUnendedLineWaits)
{
    Recorder r;
    r.reader.consume(spotify + "\n" + safari + "\n" + spotify);
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_FALSE(r.reports[0].browser);
    EXPECT_TRUE(r.reports[1].browser);
    // The last line has no line feed yet: nothing until it comes, however long the wait.
    r.reader.consume("");
    EXPECT_EQ(r.reports.size(), 2u);
    r.reader.consume("\n");
    ASSERT_EQ(r.reports.size(), 3u);
    EXPECT_TRUE(r.reports[2].trigger);
}

TEST(LineReader, EveryLineIsReportedEvenWhenItChangesNothing)
{
    Recorder r;
    // Five lines, the empty one included. The first sets the browser flag; the other four contain
    // nothing usable and repeat it without a trigger.
    r.reader.consume(safari + "\nnot json\n\n[1,2]\n" + R"({"other":1})" + "\n");
    ASSERT_EQ(r.reports.size(), 5u);
    for (size_t i = 1; i < r.reports.size(); ++i) {
        EXPECT_FALSE(r.reports[i].trigger) << i;
        EXPECT_TRUE(r.reports[i].browser) << i;  // the unchanged flag
        EXPECT_FALSE(r.reports[i].app) << i;
    }
}

TEST(LineReader, CarriageReturnStaysInTheLineAndBadUtf8IsReplaced)
{
    Recorder r;
    r.reader.consume(spotify + "\r\n");
    ASSERT_EQ(r.reports.size(), 1u);
    ASSERT_TRUE(r.reports[0].app);  // JSON takes the carriage return as white space
    // The byte 0xff is never valid in UTF-8. It becomes U+FFFD and the line is still read as JSON.
    r.reader.consume(R"({"payload":{"bundleIdentifier":"x","title":"a)" + QByteArray("\xff") + R"(b"}})" + "\n");
    ASSERT_EQ(r.reports.size(), 2u);
    ASSERT_TRUE(r.reports[1].app);
    EXPECT_EQ(r.reports[1].app->title, QString(QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b")));
}

TEST(LineReader, DropsAnOverlongUnfinishedLine)
{
    Recorder r;
    r.reader.consume(QByteArray(LineReader::maximumLineLength, 'x'));
    r.reader.consume("x");  // one byte past the limit: dropped
    // Had the long run of x been kept, this line would be joined to it and fail to parse; the app
    // in the report shows a fresh start.
    r.reader.consume(spotify + "\n");
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_TRUE(r.reports[0].app);

    Recorder kept;
    // One byte below the limit the line is kept, and its line feed still brings a report.
    kept.reader.consume(QByteArray(LineReader::maximumLineLength - 1, ' '));
    kept.reader.consume("\n");
    EXPECT_EQ(kept.reports.size(), 1u);
}
