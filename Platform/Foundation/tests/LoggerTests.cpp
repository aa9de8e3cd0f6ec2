/*
 * Covers the path of a log message from format string to file: formatting with its privacy
 * markers, the level filter, the written line, rolling over and reading back. Format tests call
 * the formatter directly and touch no file. File tests redirect the log into a temporary folder
 * and then check both the raw bytes and what recentLines returns. The log file and its settings
 * are shared by all Logger objects, so separate loggers and threads meet in one file.
 */
#include "Logger.h"

#include "ScopedLogFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

template <class... Args>
QString format(const char* f, const Args&... args)
{
    // C++ has no arrays of length zero, so a call without arguments needs its own branch.
    if constexpr (sizeof...(Args) == 0) {
        return Logger::formatMessage(f, {});
    } else {
        const LogArgument a[] = {LogArgument(args)...};
        return Logger::formatMessage(f, a);
    }
}

QByteArray logContentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// UTC time with milliseconds, level, category, message. A category may contain only lower-case
// letters here, so choose test categories accordingly.
const QRegularExpression linePattern(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (debug|info|notice|error|fault) \[[a-z]+\] .*$)");

TEST(LoggerFormat, PrivacyFollowsTheMarkersAndTheArgumentKind)
{
    struct Case {
        QString got;
        QString want;
    };
    // Without a marker text is hidden and numbers are shown; a marker overrides either. Some rows
    // are less obvious: %.*f takes its precision, 2, from the arguments. 2.25 lies exactly between
    // two results and rounds to the even digit, giving 002.2 at width 5. A conversion with no
    // argument left prints <missing>, and an unknown one such as %q is copied as it stands. Line
    // breaks and control characters are escaped so that one message stays one line.
    const Case cases[] = {
        {format("play/pause %{public}s %ld ms after press", "Spotify", 240L), "play/pause Spotify 240 ms after press"},
        {format("Couldn't save state: %s", QString("/home/ana/x")), "Couldn't save state: <private>"},
        {format("reloaded: %{private}s", std::string("https://music")), "reloaded: <private>"},
        {format("%{public}@ / %@", QString("a"), QString("b")), "a / <private>"},
        {format("%d entries, %{private}ld bytes", 3, 99L), "3 entries, <private> bytes"},
        {format("%{ public , bool}d", true), "true"},
        {format("window visible %{bool}d, %{BOOL}d", false, 1), "window visible false, YES"},
        {format("%f × %f pt", 1.5, 2), "1.500000 × 2.000000 pt"},
        {format("revealed in %.*f s%{public}s", 2, 1.23456, ""), "revealed in 1.23 s"},
        {format("%{public}.2f", 3.14159), "3.14"},
        {format("occlusion %lu %x %X %o", 7UL, 255, 255, 8), "occlusion 7 ff FF 10"},
        {format("[%5d|%-4d|%05.1f]", 42, 7, 2.25), "[   42|7   |002.2]"},
        {format("[%{public}-4s|%{public}4s]", "ab", "ab"), "[ab  |  ab]"},
        {format("%{public}.3s", "abcdef"), "abc"},
        {format("100%% done%s"), "100% done<missing>"},
        {format("%{public}s", static_cast<const char*>(nullptr)), "(null)"},
        {format("%q and %", 1), "%q and %"},
        {format("line %{public}s", "one\ntwo\r\x01"), "line one\\ntwo\\r\\u0001"},
        {format("ünïcode %{public}s", "ß"), "ünïcode ß"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(LoggerFormat, MaskHashIsStableWithinTheProcessAndHidesTheValue)
{
    const QString a1 = format("shows %{private,mask.hash}s", "Blue Train");
    const QString a2 = format("shows %{private,mask.hash}s", QString("Blue Train"));
    const QString b = format("shows %{private,mask.hash}s", "Kind of Blue");
    // Eight Base64 characters stand in for the value: enough to see that two lines mean the same
    // thing without showing what it is.
    EXPECT_TRUE(QRegularExpression(R"(^shows <mask\.hash: '[A-Za-z0-9+/]{8}'>$)").match(a1).hasMatch()) << a1.toStdString();
    // The same text must hash alike whether it arrives as a C string or as a QString.
    EXPECT_EQ(a1, a2);
    EXPECT_NE(a1, b);
    EXPECT_FALSE(a1.contains("Blue"));
}

class LoggerFile : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath("logs/rudodor.log"); }
    // Must stay above scoped_: the initialiser below uses this folder, and members are destroyed
    // in reverse order, so the redirection ends before the folder is deleted.
    QTemporaryDir dir_;
    ScopedLogFile scoped_{dir_.filePath("logs/rudodor.log")};
};

TEST_F(LoggerFile, PrivateValuesNeverReachTheFile)
{
    const Logger log("test");
    log.notice("Now playing %{public}s by %s", "Spotify", "Secret Artist");
    log.error("Couldn't save state: %{private}s", QString("/home/secret/state.json"));
    log.info("full screen shows %{private,mask.hash}s", "Secret Album");

    const QByteArray file = logContentsOf(path());
    EXPECT_TRUE(file.contains("Now playing Spotify by <private>"));
    EXPECT_TRUE(file.contains("Couldn't save state: <private>"));
    // The capitalised check covers the artist and the album, the lower-case one the path in the
    // error message.
    EXPECT_FALSE(file.contains("Secret"));
    EXPECT_FALSE(file.contains("secret"));

    const QStringList lines = Logger::recentLines(10);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) EXPECT_TRUE(linePattern.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].contains(" notice [test] "));
    EXPECT_TRUE(lines[1].contains(" error [test] "));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // The mask 07777 also takes in the set-id and sticky bits, so none of those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(LoggerFile, DebugLinesAreDroppedUnlessAskedFor)
{
    const Logger log("test");
    log.debug("hidden %d", 1);
    log.info("shown %d", 2);
    // Changes the level for loggers that already exist: log was made before this call. The line
    // dropped earlier does not come back.
    Logger::setMinimumLevel(Logger::Level::debug);
    log.debug("shown %d", 3);
    const QStringList lines = Logger::recentLines(10);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("shown 2"));
    EXPECT_TRUE(lines[1].endsWith("shown 3"));
}

TEST_F(LoggerFile, RollsOverIntoOneOlderFile)
{
    Logger::setMaximumFileSize(2048);
    const Logger log("test");
    // A line takes about 67 bytes, so 200 of them make some 13 KB. At 2048 bytes a file holds
    // around 30, which forces several rollovers and not just one.
    for (int i = 0; i < 200; ++i) log.notice("line %d of the rolling test", i);

    EXPECT_LE(QFileInfo(path()).size(), 2048);
    EXPECT_TRUE(QFileInfo::exists(path() + ".1"));
    // Only one older file is kept, so each rollover discards the lines of the one before.
    EXPECT_FALSE(QFileInfo::exists(path() + ".2"));

    const QStringList lines = Logger::recentLines(1000);
    // Right after a rollover the current file may hold a single line, but the older one still has
    // about 30.
    ASSERT_GT(lines.size(), 20);
    EXPECT_TRUE(lines.last().endsWith("line 199 of the rolling test"));
    // Oldest first and without gaps across the two files.
    const int first = lines.first().section(' ', -5, -5).toInt();
    // The number in the oldest surviving line, fifth word from its end, sets the start; each later
    // line must count up by one.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("line %1 of the rolling test").arg(first + i))) << lines[i].toStdString();

    const QStringList lastThree = Logger::recentLines(3);
    // A small limit keeps the newest lines, still with the oldest of them first.
    EXPECT_EQ(lastThree, lines.mid(lines.size() - 3));
    EXPECT_TRUE(Logger::recentLines(0).isEmpty());
}

TEST_F(LoggerFile, RecentLinesSinceADate)
{
    const Logger log("test");
    log.notice("early");
    EXPECT_EQ(Logger::recentLines(10, Clock::systemNow() - 60).size(), 1);
    // A starting point in the future excludes even the line just written.
    EXPECT_TRUE(Logger::recentLines(10, Clock::systemNow() + 60).isEmpty());
}

TEST_F(LoggerFile, LinesFromManyThreadsStayWhole)
{
    constexpr int threads = 4, perThread = 250;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            // Each thread has its own Logger, so whatever keeps lines whole must be shared between
            // objects, not held in each.
            const Logger log("threads");
            for (int i = 0; i < perThread; ++i) log.notice("thread %d line %d %{public}s", t, i, "payload payload payload");
        });
    // All writers must be done before the log is read, or the count below would vary.
    for (auto& w : workers) w.join();

    const QStringList lines = Logger::recentLines(10'000);
    // 4 × 250 = 1000 lines of about 84 bytes. They must all fit in the files kept, since lines
    // lost to rolling over would fail here too.
    ASSERT_EQ(lines.size(), threads * perThread);
    for (const QString& line : lines)
        ASSERT_TRUE(linePattern.match(line).hasMatch() && line.endsWith("payload payload payload")) << line.toStdString();
}

TEST(Logger, SubsystemAndSharedLatencyLogger)
{
    EXPECT_EQ(Logger::subsystem(), "com.brovik.rudodor");
    EXPECT_STREQ(Logger::latency().category(), "latency");
    // The same object must come back on each call, not an equal copy.
    EXPECT_EQ(&Logger::latency(), &Logger::latency());
    // The file is named after the application, so programs with different names write to different
    // logs.
    EXPECT_TRUE(Logger::defaultLogFilePath().endsWith("/rudodor/logs/" + QCoreApplication::applicationName() + ".log"));
}

}  // namespace
