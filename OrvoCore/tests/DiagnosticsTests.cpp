/*
 * Checks the plain text report for support and the sources that feed it. DiagnosticsInput is
 * filled with facts about the system, players, widgets, crash files and log, and
 * Diagnostics::report turns it into lines in a fixed order, hiding long identifiers as it does so.
 * DiagnosticsSources gathers the crash file names, the system version and the recent log lines.
 * The log tests work on state that Logger shares across the process, so lines logged by other
 * tests may be present too.
 */
#include "Support/Diagnostics.h"
#include "Support/DiagnosticsSources.h"
#include "Support/SupportConfig.h"

#include "Logger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QDate>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <sys/time.h>

namespace {

// The smallest input the tests start from: players, widgets, crash files and log lines are left
// empty for a test to fill in.
DiagnosticsInput input()
{
    DiagnosticsInput in;
    in.appVersion = "1.2";
    in.build = "45";
    in.macOS = "6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))";
    in.loginItem = "enabled";
    return in;
}

}  // namespace

TEST(DiagnosticsReport, LinesInOrder)
{
    DiagnosticsInput in = input();
    // The three flags are installed, running and denied, so a true in last place is the bad case.
    // YouTube Music is filled in first here, yet Spotify comes first in the report.
    in.players[MusicPlayer::youTubeMusic] = {false, true, true};
    in.players[MusicPlayer::spotify] = {true, true, false};
    in.placedKinds = {"turntable", "compact"};
    in.crashFiles = {"rudodor.1000.crash"};
    in.logLines = {"12:00:01 latency skip seen after 120 ms", "12:00:02 <private>"};
    EXPECT_EQ(Diagnostics::report(in),
              "Rudodor 1.2 (45)\n"
              "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))\n"
              "Open at Login: enabled\n"
              "Spotify: installed, running, allowed\n"
              "YouTube Music: not installed, running, denied\n"
              "Widgets placed: turntable, compact\n"
              "Crash reports: rudodor.1000.crash\n"
              "Log, last 30 minutes:\n"
              "12:00:01 latency skip seen after 120 ms\n"
              "12:00:02 <private>");
}

// Without players their lines are left out altogether, while empty widget and crash lists print
// "none". The log heading remains as the last line, with no line end after it.
TEST(DiagnosticsReport, EmptyListsAndNoPlayers)
{
    const QStringList lines = Diagnostics::report(input()).split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], "Open at Login: enabled");
    EXPECT_EQ(lines[3], "Widgets placed: none");
    EXPECT_EQ(lines[4], "Crash reports: none");
    EXPECT_EQ(lines.last(), "Log, last 30 minutes:");
}

// A run of 20 or more hexadecimal digits and hyphens, in either case, is replaced as a whole.
// Spaces, colons and full stops end a run, which is why a date with its time stays readable: its
// longest piece, 2024-05-01, has 10 characters.
TEST(DiagnosticsReport, RedactsLongHexadecimalRuns)
{
    const struct {
        QString line;
        QString shown;
    } cases[] = {
        {"track 3F2504E0-4F89-11D3-9A0C-0305E82C3301 seen", "track ‹redacted› seen"},
        {"token 3f2504e0-4f89-11d3-9a0c-0305e82c3301", "token ‹redacted›"},
        {"id 0123456789abcdef012", "id 0123456789abcdef012"},    // 19 characters stay
        {"id 0123456789abcdef0123", "id ‹redacted›"},             // 20 go
        {"2024-05-01 12:00:00.123", "2024-05-01 12:00:00.123"},   // dates stay
        {"a 0123456789ABCDEF0123 b FEDCBA9876543210FEDC", "a ‹redacted› b ‹redacted›"},
        {"aaaaaaaaaa", "aaaaaaaaaa"},
    };
    for (const auto& c : cases) {
        DiagnosticsInput in = input();
        in.logLines = {c.line};
        EXPECT_EQ(Diagnostics::report(in).split('\n').last(), c.shown) << c.line.toStdString();
    }

    // A run never crosses a line end.
    DiagnosticsInput in = input();
    // The two halves have 10 characters each and would reach the limit of 20 if the line end
    // between them were ignored.
    in.logLines = {"end 0123456789", "abcdef0123 start"};
    EXPECT_TRUE(Diagnostics::report(in).endsWith("end 0123456789\nabcdef0123 start"));
    // Redaction covers the whole report, not only the log.
    in = input();
    // The 32-character part goes, but the 16-digit time after it is too short to be hidden, and
    // the full stops keep the parts from joining into one run.
    in.crashFiles = {"core.rudodor.1000.0123456789abcdef0123456789abcdef.77.1714000000000000.zst"};
    EXPECT_EQ(Diagnostics::report(in).split('\n')[4], "Crash reports: core.rudodor.1000.‹redacted›.77.1714000000000000.zst");
}

// Checks the form of the settings, so the address itself can change without touching this test.
TEST(SupportConfig, Settings)
{
    EXPECT_TRUE(SupportConfig::email().contains('@'));
    EXPECT_EQ(SupportConfig::helpURL().path(), "/help");
    EXPECT_EQ(SupportConfig::helpURL().scheme(), "https");
}

namespace {
// The time is set after closing, since opening or writing the file later would stamp it anew. It
// is kept in whole seconds. The fatal checks need a function returning void, and they leave this
// helper but not the test that called it.
void makeFile(const QString& path, Date modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct timeval times[2] = {{time_t(modified.timeIntervalSince1970()), 0}, {time_t(modified.timeIntervalSince1970()), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}
}  // namespace

// Two naming schemes are read. A .crash file carries the program's path with underscores for
// slashes, then the user id; a core file has the program and user id between full stops. Both must
// match one of our programs and the given user.
TEST(DiagnosticsSources, CrashReportsOfOurProgramsByNameWithoutFolders)
{
    QTemporaryDir dir;
    const QString crash = dir.filePath("crash"), cores = dir.filePath("cores");
    QDir().mkpath(crash);
    QDir().mkpath(cores);
    const Date now(700'000'000);
    const uid_t uid = 1000;
    makeFile(crash + "/_home_ana_bin_rudodor.1000.crash", now - 3600);
    makeFile(crash + "/_usr_bin_rudodor-widgets.1000.crash", now - 7200);
    makeFile(crash + "/_usr_bin_rudodor.1001.crash", now - 60);            // another user
    makeFile(crash + "/_usr_bin_firefox.1000.crash", now - 60);            // another program
    makeFile(crash + "/_usr_bin_Rudodor.1000.crash", now - 60);            // not our executable's name
    makeFile(crash + "/_usr_bin_rudodor-saver.1000.crash", now - 40 * 86400);  // old ones count too
    makeFile(cores + "/core.rudodor-saver.1000.0123456789abcdef0123456789abcdef.4242.1699999000000000.zst", now - 10);
    // The program's name has to match as a whole: rudodorx merely begins like one of ours.
    makeFile(cores + "/core.rudodorx.1000.0123456789abcdef0123456789abcdef.4243.1699999000000000.zst", now - 10);
    makeFile(cores + "/core.rudodor.1001.0123456789abcdef0123456789abcdef.4244.1699999000000000.zst", now - 10);

    // Plain ascending order of the names, whatever their age; the home folder's path never shows.
    const QStringList names = DiagnosticsSources::crashReportNames(uid, crash, cores);
    // The path in front of the program's name is cut off, so "_home_ana_bin_rudodor.1000.crash"
    // shows as "rudodor.1000.crash". A hyphen sorts before a full stop, which puts rudodor-saver
    // and rudodor-widgets ahead of rudodor.
    EXPECT_EQ(names, (QStringList{"core.rudodor-saver.1000.0123456789abcdef0123456789abcdef.4242.1699999000000000.zst",
                                  "rudodor-saver.1000.crash", "rudodor-widgets.1000.crash", "rudodor.1000.crash"}));
    EXPECT_FALSE(names.join(' ').contains("ana"));
    // Folders that don't exist give an empty list, not a failure.
    EXPECT_TRUE(DiagnosticsSources::crashReportNames(uid, dir.filePath("none"), dir.filePath("none")).isEmpty());
}

// Missing numbers are filled with 0, as in "5.15" to "5.15.0", and a fourth one is dropped. Text
// without a leading number gives 0.0.0. The last check uses the kernel this test runs on.
TEST(DiagnosticsSources, SystemVersionIsThreeNumbers)
{
    const struct {
        const char* version;
        const char* shown;
    } cases[] = {{"6.1.0-18-amd64", "6.1.0"}, {"6.8.12+bpo-amd64", "6.8.12"}, {"5.15", "5.15.0"}, {"6", "6.0.0"},
                 {"4.19.0.5-rt", "4.19.0"}, {"", "0.0.0"}, {"unknown", "0.0.0"}};
    for (const auto& c : cases) EXPECT_EQ(DiagnosticsSources::threeNumbers(c.version), c.shown) << c.version;
    EXPECT_EQ(DiagnosticsSources::macOSVersionText(), DiagnosticsSources::threeNumbers(QSysInfo::kernelVersion()));
}

// The report from what this process logged: only its own lines of the last 30 minutes, in its own
// words, private values hidden and identifiers redacted.
TEST(DiagnosticsSources, RecentLogLinesComeFromThisProcessOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("test.log");
    {
        // An earlier run's lines in the same file, stamped now: they are not this process's.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Being stamped now, this line falls inside the 30 minutes, so the time alone would not
        // keep it out of the result.
        f.write((Date::now().toQDateTime().toString(Qt::ISODateWithMs) + " notice [latency] earlier run line\n").toUtf8());
    }
    Logger::setLogFilePath(file);
    const Logger log("welcome-probe");
    // An argument marked public is logged as it is; a plain %s becomes <private>, so the secret
    // title must not turn up anywhere in the lines.
    log.notice("Diagnostics probe %{public}s for %s", "visible", "secret-title");
    log.error("Track %{public}s failed", "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    const QStringList lines = DiagnosticsSources::recentLogLines(Date::now());
    // The path is changed back before the first fatal check below, so a failure there can't leave
    // the logger pointing into the temporary folder once that is deleted.
    Logger::setLogFilePath(QString());

    ASSERT_GE(lines.size(), 2);
    EXPECT_FALSE(lines.join('\n').contains("earlier run line"));
    // Counted from the end, because earlier tests in the same process may have logged lines of
    // their own: the error is last and the notice just before it.
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" welcome-probe: Diagnostics probe visible for <private>")) << lines[lines.size() - 2].toStdString();
    EXPECT_FALSE(lines.join('\n').contains("secret-title"));
    // The line starts with the time of day with its seconds, no date.
    EXPECT_TRUE(QRegularExpression("^\\d{1,2}[:.]\\d{2}[:.]\\d{2}").match(lines.last()).hasMatch()) << lines.last().toStdString();
    EXPECT_FALSE(lines.last().contains(QString::number(QDate::currentDate().year())));

    DiagnosticsInput in = input();
    in.logLines = lines;
    const QString text = Diagnostics::report(in);
    // The identifier was logged as public, so hiding it depends on the redaction in the report and
    // not on the logger.
    EXPECT_TRUE(text.contains("welcome-probe: Track ‹redacted› failed"));
    EXPECT_FALSE(text.contains("3F2504E0"));
    // Nothing from before the window.
    EXPECT_TRUE(DiagnosticsSources::recentLogLines(Date::now() + 3600).isEmpty());
}

TEST(DiagnosticsSources, TheRingKeepsTheNewestLines)
{
    const Logger log("ring-probe");
    for (int i = 0; i < Logger::recentEntryCapacity + 5; ++i) log.info("ring line %ld", i);
    const std::vector<LogEntry> entries = Logger::recentEntries();
    // Fatal, because front() and back() below must not be called on an empty vector.
    ASSERT_EQ(int(entries.size()), Logger::recentEntryCapacity);
    EXPECT_EQ(entries.front().message, "ring line 5");
    EXPECT_EQ(entries.back().message, QString("ring line %1").arg(Logger::recentEntryCapacity + 4));
    EXPECT_EQ(entries.back().category, "ring-probe");
    // Entries run from oldest to newest; equal dates are allowed, since lines logged this quickly
    // can share one.
    for (std::size_t i = 1; i < entries.size(); ++i) ASSERT_FALSE(entries[i].date < entries[i - 1].date);
}
