/*
 * Runs real perl scripts behind the watchdog that AdapterProcess starts, and checks what reaches
 * the helper, how its output and status come back, and that it ends with its run. Tests that
 * launch a run attach a Watch first and then poll with waitFor, since the results may arrive on
 * other threads. The sweep tests go from made-up snapshots, through a scripted process table, to
 * real processes. They read /proc and need /usr/bin/perl.
 */
#include "NowPlaying/AdapterProcess.h"
#include "NowPlaying/HelperParts.h"

#include "NowPlayingTestProcesses.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <mutex>
#include <unistd.h>

using nowplayingtests::isGone;

namespace {

bool waitFor(const std::function<bool()>& condition, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        // Asks once more after the deadline, so a condition that came true during the last sleep
        // still counts.
        if (deadline.hasExpired()) return condition();
        QThread::msleep(5);
    }
    return true;
}

QStringList procStrings(qint64 pid, const char* file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(file)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    // The entries each end in a zero byte, so splitting "a\0b\0" as it stands would give a third,
    // empty string and upset the argument counts below. Only one byte goes, which keeps an empty
    // last argument.
    if (bytes.endsWith('\0')) bytes.chop(1);
    QStringList out;
    for (const QByteArray& part : bytes.split('\0')) out << QString::fromUtf8(part);
    return out;
}

QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    // The name may contain a folder, as in the orphan test at the end.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Setting $| makes perl flush after each print. Into a pipe it would otherwise hold the lines
    // back until its buffer fills or it exits, and a test waiting for the first line of a sleeping
    // script would time out. The file itself is flushed when f goes out of scope, before a caller
    // can launch the script.
    f.write("use strict; use warnings; $| = 1;\n" + body);
    return path;
}

// Collects a run's output and its end, from whatever thread they come.
struct Watch {
    // Guards the three fields below, which the handlers write while the test waits on them.
    std::mutex mutex;
    QByteArray output;
    bool atEnd = false;
    std::optional<HelperRun::Termination> termination;

    // The handlers keep the watch alive: the end may be reported after the test let go of the run.
    static std::shared_ptr<Watch> on(AdapterProcess& run)
    {
        auto watch = std::make_shared<Watch>();
        run.readOutput(
            [watch](const QByteArray& chunk) {
                std::lock_guard lock(watch->mutex);
                watch->output += chunk;
            },
            [watch] {
                std::lock_guard lock(watch->mutex);
                watch->atEnd = true;
            });
        run.setTerminationHandler([watch](HelperRun::Termination t) {
            std::lock_guard lock(watch->mutex);
            watch->termination = t;
        });
        return watch;
    }
    // Only finished lines: "a\nb" gives just a, and no output gives an empty list, because split
    // returns at least one part to remove.
    QList<QByteArray> lines()
    {
        std::lock_guard lock(mutex);
        QList<QByteArray> out = output.split('\n');
        out.removeLast();  // the unfinished rest
        return out;
    }
    bool ended()
    {
        std::lock_guard lock(mutex);
        return termination.has_value();
    }
    HelperRun::Termination result()
    {
        std::lock_guard lock(mutex);
        // Before the end is reported this gives a signal and -1, values that the checks on a
        // normal exit fail on.
        return termination.value_or(HelperRun::Termination{true, -1});
    }
};

}  // namespace

TEST(AdapterProcess, RunsTheHelperBehindTheWatchdogWithOnlyThePathAndTheBus)
{
    QTemporaryDir dir;
    // Prints four lines: the arguments, the names in the environment, its own id with its process
    // group, and the id of a forked child. The child sleeps on, to show later that ending the run
    // reaches more than the helper itself.
    const QString script = writeScript(dir, "helper.pl", R"PERL(
print join("\x1f", @ARGV), "\n";
print join("\x1f", sort keys %ENV), "\n";
print "$$ ", getpgrp(), "\n";
my $kid = fork;
if (!$kid) { sleep 60; exit 0 }
print "$kid\n";
sleep 60;
)PERL");
    // The space in the second argument would show up as an extra field if the arguments passed
    // through a shell.
    const QStringList arguments{script, "/copies/Framework dir", "/copies/test", "stream", "--no-diff"};
    AdapterProcess run(arguments);
    const auto watch = Watch::on(run);
    ASSERT_TRUE(run.launch());
    ASSERT_TRUE(waitFor([&] { return watch->lines().size() >= 4; })) << watch->output.toStdString();
    const auto lines = watch->lines();

    EXPECT_EQ(QString::fromUtf8(lines[0]).split(QChar(0x1f)), arguments.mid(1));
    QStringList keys;
    // Entries have the form NAME=value; only the names are compared, sorted as the script sorts
    // them.
    for (const QString& e : AdapterProcess::environment()) keys << e.section('=', 0, 0);
    keys.sort();
    EXPECT_EQ(QString::fromUtf8(lines[1]).split(QChar(0x1f)), keys);
    EXPECT_TRUE(AdapterProcess::environment().startsWith("PATH=/usr/bin:/bin"));
    EXPECT_LE(keys.size(), 2);

    const qint64 watchdog = *run.processIdentifier();
    const QStringList argv = procStrings(watchdog, "cmdline");
    // Perl, -e, the watchdog's program and -- come before the helper's own arguments: 4 + 5 = 9
    // here.
    ASSERT_EQ(argv.size(), 4 + arguments.size());
    EXPECT_EQ(argv[0], "/usr/bin/perl");
    EXPECT_EQ(argv[1], "-e");
    EXPECT_EQ(argv[2], AdapterProcess::watchdogProgram());
    EXPECT_EQ(argv[3], "--");
    EXPECT_EQ(argv.mid(4), arguments);
    EXPECT_EQ(procStrings(watchdog, "environ"), AdapterProcess::environment());

    const QList<QByteArray> ids = lines[2].split(' ');
    const qint64 helper = ids[0].toLongLong();
    const qint64 grandchild = lines[3].toLongLong();
    EXPECT_EQ(ids[0], ids[1]) << "the helper leads a process group of its own";
    // The watchdog stays outside the helper's group, so a signal sent to that whole group does not
    // hit the watchdog too.
    EXPECT_NE(::getpgid(pid_t(watchdog)), pid_t(helper));

    ASSERT_TRUE(run.end());
    EXPECT_FALSE(run.end()) << "a second end finds the pipe closed";
    ASSERT_TRUE(waitFor([&] { return watch->ended(); }));
    EXPECT_FALSE(watch->result().bySignal);
    // On end() the watchdog exits by itself with 1, whatever the helper was doing.
    EXPECT_EQ(watch->result().status, 1);
    // The forked child has to go as well, though the watchdog did not start it directly.
    EXPECT_TRUE(waitFor([&] { return isGone(helper) && isGone(grandchild); }));
}

TEST(AdapterProcess, TheRunEndsWithTheHelpersStatus)
{
    QTemporaryDir dir;
    const struct {
        const char* body;
        // A helper killed by a signal is reported as 128 plus its number: 128 + 15 = 143 for TERM,
        // 128 + 9 = 137 for KILL. The watchdog itself exits normally with that value, which is why
        // bySignal stays false.
        int status;
    } cases[] = {
        {"exit 3;", 3},
        {"exit 0;", 0},
        {"kill 'TERM', $$; sleep 5;", 143},
        {"kill 'KILL', $$; sleep 5;", 137},
    };
    for (const auto& c : cases) {
        AdapterProcess run({writeScript(dir, "helper.pl", c.body), "f", "t", "test"});
        const auto watch = Watch::on(run);
        ASSERT_TRUE(run.launch());
        ASSERT_TRUE(waitFor([&] { return watch->ended(); })) << c.body;
        EXPECT_FALSE(watch->result().bySignal) << c.body;
        EXPECT_EQ(watch->result().status, c.status) << c.body;
    }
}

TEST(AdapterProcess, OutputArrivesWholeWithItsEnd)
{
    QTemporaryDir dir;
    // At 200000 bytes the middle is more than a Linux pipe holds by default, so it has to be read
    // in pieces, and the last line has no newline that could mark it as complete.
    AdapterProcess run({writeScript(dir, "helper.pl", R"(print "first\n"; print "x" x 200000; print "\nlast";)"), "f", "t", "get"});
    const auto watch = Watch::on(run);
    ASSERT_TRUE(run.launch());
    // Waits for the end of output and not for the termination, which is reported through a handler
    // of its own.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(watch->mutex);
        return watch->atEnd;
    }));
    // Taken only now: the condition above locks the same mutex, which can't be locked twice by one
    // thread.
    std::lock_guard lock(watch->mutex);
    EXPECT_EQ(watch->output, "first\n" + QByteArray(200000, 'x') + "\nlast");
}

TEST(AdapterProcess, ReleasingTheRunEndsTheHelper)
{
    QTemporaryDir dir;
    const QString script = writeScript(dir, "helper.pl", R"(print "$$\n"; sleep 60;)");
    qint64 helper = 0;
    {
        // There is no end() in this test. Leaving the block destroys the run, and that alone must
        // end the helper.
        AdapterProcess run({script, "f", "t", "stream"});
        const auto watch = Watch::on(run);
        ASSERT_TRUE(run.launch());
        ASSERT_TRUE(waitFor([&] { return !watch->lines().isEmpty(); }));
        helper = watch->lines()[0].toLongLong();
        ASSERT_GT(helper, 1);
        EXPECT_FALSE(isGone(helper));
        run.stopReadingOutput();  // the watch goes away with the run
    }
    EXPECT_TRUE(waitFor([&] { return isGone(helper); }));
}

// How often a process has gone to sleep and woken since it started.
qint64 wakeUps(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    // The kernel adds to this counter each time the process gives up the processor to wait. The
    // prefix is 24 characters long, and the similar nonvoluntary line does not start with it.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLongLong();
    return -1;
}

TEST(AdapterProcess, AnIdleWatchdogSleepsUntilThePipeOrTheHelperWakesIt)
{
    QTemporaryDir dir;
    AdapterProcess run({writeScript(dir, "helper.pl", R"(print "$$\n"; sleep 2; exit 4;)"), "f", "t", "stream"});
    const auto watch = Watch::on(run);
    ASSERT_TRUE(run.launch());
    ASSERT_TRUE(waitFor([&] { return !watch->lines().isEmpty(); }));
    const qint64 watchdog = *run.processIdentifier();
    const qint64 before = wakeUps(watchdog);
    ASSERT_GE(before, 0);
    // The helper sleeps for 2 s, so this second lies within its quiet time. A watchdog polling
    // every 100 ms would wake about ten times, where two are allowed.
    QThread::msleep(1000);
    EXPECT_LE(wakeUps(watchdog) - before, 2) << "the watchdog polled instead of waiting";

    // The helper's own end still reaches the watchdog at once.
    ASSERT_TRUE(waitFor([&] { return watch->ended(); }, 2500));
    EXPECT_EQ(watch->result().status, 4);
}

TEST(AdapterProcess, ARunThatCannotStartItsThreadsReportsFailure)
{
    QTemporaryDir dir;
    // A failed launch delivers no output, so the helper leaves its id in a file instead.
    const QString pidFile = dir.filePath("pid");
    const QString script = writeScript(dir, "helper.pl", QByteArray(R"(open(my $f, '>', ')") + pidFile.toUtf8() +
                                                            R"(') or die; print $f $$; close $f; print "answer\n"; sleep 60;)");
    // The first refusal hits the output reader, the second the waiter of a helper already started.
    for (const int allowed : {0, 1}) {
        // An id left from the round before would make the check below look at the wrong process.
        QFile::remove(pidFile);
        // Shared, so that copies of the function keep one count.
        auto started = std::make_shared<int>(0);
        AdapterProcess run({script, "f", "t", "get"}, [allowed, started](std::function<void()> work) {
            // With 0 allowed the first thread is refused; with 1 the first starts and the second
            // is refused.
            if (*started >= allowed) return false;
            ++*started;
            return AdapterProcess::startDetachedThread(std::move(work));
        });
        const auto watch = Watch::on(run);
        EXPECT_FALSE(run.launch()) << allowed;
        // Leaves time for a report that must not come; checking at once could miss a late one.
        QThread::msleep(200);
        {
            std::lock_guard lock(watch->mutex);
            EXPECT_FALSE(watch->termination.has_value()) << allowed;
            EXPECT_FALSE(watch->atEnd) << allowed;
            EXPECT_TRUE(watch->output.isEmpty()) << allowed;
        }
        QFile f(pidFile);
        // The helper may never have started, or been ended before it wrote its id. Then there is
        // no file and nothing left to check.
        if (f.open(QIODevice::ReadOnly)) {
            const qint64 helper = f.readAll().toLongLong();
            EXPECT_TRUE(waitFor([&] { return isGone(helper); })) << allowed;
        }
    }
}

// ---- The sweep ----

namespace {

const QString copies = QStringLiteral("/home/u/.local/share/group/now-playing-helper");

// The default parent is 1, the first process, which adopts orphans where no subreaper does. The
// interpreter's path goes in front of the arguments, as in a real command line.
AdapterProcess::Snapshot helperRun(QStringList arguments, qint32 parent = 1)
{
    AdapterProcess::Snapshot s;
    s.pid = 4000;
    s.parent = parent;
    s.user = ::getuid();
    s.startedSeconds = 1'700'000'000;
    s.startedMicroseconds = 250'000;
    s.executable = QStringLiteral("/usr/bin/perl");
    s.arguments = QStringList{"/usr/bin/perl"} + arguments;
    return s;
}

QStringList copiedRun(const char* command)
{
    return NowPlayingParts::named(copies).arguments({QString::fromLatin1(command)});
}

// Builds the process that the helper names as its parent. The helper's own interpreter path is
// dropped first, since interpreterArguments takes the arguments from the script on.
AdapterProcess::Snapshot watchdogOf(const AdapterProcess::Snapshot& helper)
{
    AdapterProcess::Snapshot w = helper;
    w.pid = helper.parent;
    w.parent = 900;
    w.arguments = QStringList{"/usr/bin/perl"} + AdapterProcess::interpreterArguments(helper.arguments.mid(1));
    return w;
}

}  // namespace

TEST(AdapterProcessSweep, RecognisesOrphanedRunsOfTheCopies)
{
    const AdapterProcess::Snapshot stream = helperRun(copiedRun("stream"));
    // Changes a copy, so each case differs from the orphaned stream only in what it names.
    auto with = [&](auto change) {
        AdapterProcess::Snapshot s = stream;
        change(s);
        return s;
    };
    const struct {
        const char* name;
        AdapterProcess::Snapshot snapshot;
        // Empty when the parent is not a process that can be read as an interpreter; the run then
        // counts as orphaned, whatever its parent's id.
        std::optional<AdapterProcess::Snapshot> parent;
        bool stale;
    } cases[] = {
        {"orphaned stream", stream, std::nullopt, true},
        {"orphaned get", helperRun(copiedRun("get")), std::nullopt, true},
        {"orphaned test", helperRun(copiedRun("test")), std::nullopt, true},
        {"with options", helperRun(copiedRun("stream") + QStringList{"--no-diff"}), std::nullopt, true},
        {"adopted by a subreaper", with([](auto& s) { s.parent = 1234; }), std::nullopt, true},
        {"under its live watchdog", with([](auto& s) { s.parent = 1234; }),
         watchdogOf(with([](auto& s) { s.parent = 1234; })), false},
        {"under another perl", with([](auto& s) { s.parent = 1234; }),
         with([](auto& s) {
             // This parent has the right id and is perl, but runs another program than the
             // watchdog's, so it does not protect the run.
             s.pid = 1234;
             s.arguments = {"/usr/bin/perl", "-e", "sleep 9", "--"};
         }),
         true},
        {"the bundle's files", helperRun(NowPlayingParts::named("/usr/share/rudodor").arguments({"stream"})), std::nullopt,
         false},
        {"another command", helperRun(copiedRun("play")), std::nullopt, false},
        {"another user", with([](auto& s) { s.user = ::getuid() + 1; }), std::nullopt, false},
        {"another executable", with([](auto& s) { s.executable = "/usr/bin/python3"; }), std::nullopt, false},
        {"four arguments", helperRun(copiedRun("stream").mid(0, 3)), std::nullopt, false},
        {"the first process", with([](auto& s) { s.pid = 1; }), std::nullopt, false},
    };
    // A full run has at least five arguments: perl, the script, the framework, the test client and
    // the command. The case with four lacks the command.
    for (const auto& c : cases) EXPECT_EQ(AdapterProcess::isStale(c.snapshot, copies, c.parent), c.stale) << c.name;
}

TEST(AdapterProcessSweep, KillsOnlyWhatASecondLookFindsUnchanged)
{
    std::map<qint32, std::vector<AdapterProcess::Snapshot>> looks;  // successive readings per id
    auto orphan = [](qint32 pid) {
        AdapterProcess::Snapshot s = helperRun(copiedRun("stream"));
        s.pid = pid;
        return s;
    };
    looks[10] = {orphan(10), orphan(10)};
    AdapterProcess::Snapshot reused = orphan(11);
    // One microsecond in the start time is enough to make this a different process that was given
    // the same id.
    reused.startedMicroseconds += 1;
    looks[11] = {orphan(11), reused};
    looks[12] = {orphan(12)};  // gone at the second look
    AdapterProcess::Snapshot watched = orphan(13);
    watched.parent = 20;
    looks[13] = {watched, watched};
    // Process 20 is on the list itself and is also the parent of 13, so it gets more readings than
    // the others.
    looks[20] = {watchdogOf(watched), watchdogOf(watched), watchdogOf(watched)};

    std::vector<qint32> killed;
    AdapterProcess::ProcessTable table;
    // 99 has no readings at all, like a process that ended between the listing and the first look.
    table.pids = [] { return std::vector<qint32>{10, 11, 12, 13, 20, 99}; };
    // Each call uses up one reading, and an id that has run out of them counts as gone.
    table.snapshot = [&](qint32 pid) -> std::optional<AdapterProcess::Snapshot> {
        auto& list = looks[pid];
        if (list.empty()) return std::nullopt;
        auto s = list.front();
        list.erase(list.begin());
        return s;
    };
    table.kill = [&](qint32 pid) { killed.push_back(pid); };
    AdapterProcess::killStale(copies, table);
    // 11 changed between its looks, 12 vanished, 13 has its watchdog, 20 is no helper run and 99
    // was never there.
    EXPECT_EQ(killed, std::vector<qint32>{10});
}

TEST(AdapterProcessSweep, ReadsProcessesFromTheTable)
{
    QTemporaryDir dir;
    const QString script = writeScript(dir, "helper.pl", R"(print "$$\n"; sleep 60;)");
    AdapterProcess run({script, "f", "t", "stream"});
    const auto watch = Watch::on(run);
    ASSERT_TRUE(run.launch());
    ASSERT_TRUE(waitFor([&] { return !watch->lines().isEmpty(); }));
    const qint32 helper = qint32(watch->lines()[0].toLongLong());
    const qint32 watchdog = qint32(*run.processIdentifier());

    const auto h = AdapterProcess::Snapshot::read(helper);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->parent, watchdog);
    EXPECT_EQ(h->user, ::getuid());
    EXPECT_EQ(h->executable, "/usr/bin/perl");
    EXPECT_EQ(h->arguments, (QStringList{"/usr/bin/perl", script, "f", "t", "stream"}));
    EXPECT_NEAR(double(h->startedSeconds), double(::time(nullptr)), 60);
    // Two readings of a living process must be equal, start time included, or the second look of
    // the sweep would spare every orphan.
    EXPECT_EQ(AdapterProcess::Snapshot::read(helper), h);
    const auto w = AdapterProcess::Snapshot::read(watchdog);
    ASSERT_TRUE(w);
    EXPECT_TRUE(AdapterProcess::isWatchdogOf(*w, *h));

    EXPECT_FALSE(AdapterProcess::Snapshot::read(qint32(::getpid()))) << "not an interpreter";
    EXPECT_FALSE(AdapterProcess::Snapshot::read(1));
    run.end();
}

TEST(AdapterProcessSweep, EndsAnOrphanedRunAndLeavesAWatchedOneAlone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("now-playing-helper");
    const NowPlayingParts parts = NowPlayingParts::named(folder);
    // The script takes the name and place that the parts expect, since the sweep knows a run by
    // its arguments.
    writeScript(dir, "now-playing-helper/" + NowPlayingParts::lastPathComponent(parts.script), R"(print "$$\n"; sleep 60;)");

    AdapterProcess watched(parts.arguments({"stream"}));
    const auto watch = Watch::on(watched);
    ASSERT_TRUE(watched.launch());
    ASSERT_TRUE(waitFor([&] { return !watch->lines().isEmpty(); }));
    const qint64 watchedHelper = watch->lines()[0].toLongLong();

    // Started detached, the run is an orphan from the start; this process adopts it, as a session
    // manager would, so its parent is neither the first process nor a watchdog.
    nowplayingtests::Subreaper adopter;
    qint64 orphan = 0;
    ASSERT_TRUE(QProcess::startDetached("/usr/bin/perl", parts.arguments({"get"}), QString(), &orphan));
    // Handed over at once, so the orphan is waited for even if a check below ends the test early.
    adopter.reap(orphan);
    ASSERT_TRUE(waitFor([&] {
        const auto s = AdapterProcess::Snapshot::read(qint32(orphan));
        // Right after the start the process may not be perl yet, and the sweep would pass over it.
        // Five arguments are perl, the script, the framework, the test client and get.
        return s && s->arguments.size() == 5;
    }));
    EXPECT_EQ(AdapterProcess::Snapshot::read(qint32(orphan))->parent, ::getpid());

    // This goes through the real process table; the temporary folder keeps runs from other folders
    // out of it.
    AdapterProcess::killStale(folder);
    EXPECT_TRUE(waitFor([&] { return isGone(orphan); }));
    // This helper runs from the same folder as the orphan, and only its live watchdog tells the
    // two apart.
    EXPECT_FALSE(isGone(watchedHelper));

    // If the sweep missed the orphan, it would otherwise sleep on for up to a minute.
    if (!isGone(orphan)) ::kill(pid_t(orphan), SIGKILL);
    watched.end();
    EXPECT_TRUE(waitFor([&] { return isGone(watchedHelper); }));
}
