/*
 * Takes NowPlayingTrigger through its life without a real process: a test run, then the stream,
 * restarts after growing delays, and the stop. World supplies the trigger's effects and records
 * its runs, sweeps and timers; a timer fires only when a test fires it, so delays of 300 s cost no
 * time. FakeRun hands output and endings to the handlers the trigger has set. The trigger may
 * react later than the call that caused it, so tests use waitUntil for what must happen and
 * settle() for what must not.
 */
#include "NowPlaying/NowPlayingTrigger.h"

#include "Logger.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <deque>
#include <mutex>

using testsupport::waitUntil;

namespace {

// A helper run that does what the test tells it. Ending it is reported like the watchdog's exit 1.
class FakeRun : public HelperRun {
public:
    explicit FakeRun(QStringList arguments) : arguments(std::move(arguments)) {}

    QStringList arguments;
    // Usually set through World::onMake, since the trigger launches a run as soon as it has made
    // it.
    bool launchFails = false;
    bool launched = false;
    int ends = 0;
    // When false, end() is only counted, and the test reports the ending itself at a moment of its
    // choice.
    bool endReports = true;

    void readOutput(OutputHandler c, EndOfOutput e) override
    {
        chunk = std::move(c);
        atEnd = std::move(e);
    }
    // From here on print() delivers nothing, even though the handlers are still set.
    void stopReadingOutput() override { reading = false; }
    void setTerminationHandler(TerminationHandler h) override { termination = std::move(h); }
    std::expected<void, QString> launch() override
    {
        if (launchFails) return std::unexpected(QStringLiteral("no"));
        launched = true;
        return {};
    }
    // Reports from within the call, so the trigger's termination handler runs before end()
    // returns.
    std::expected<void, QString> end() override
    {
        ++ends;
        if (endReports) terminate(1);
        return {};
    }

    void print(const QByteArray& bytes)
    {
        if (reading && chunk) chunk(bytes);
    }
    void close()
    {
        if (reading && atEnd) atEnd();
    }
    void terminate(int status, bool bySignal = false)
    {
        // The handler is taken out before it is called. An ending is thus reported once at most,
        // and whatever the handler holds is let go afterwards.
        if (auto h = std::exchange(termination, nullptr)) h({bySignal, status});
    }
    // The script, the framework and the test client come first, so the command has index 3 and its
    // options follow. With fewer arguments this is an empty string.
    QString command() const { return arguments.value(3); }

private:
    OutputHandler chunk;
    EndOfOutput atEnd;
    TerminationHandler termination;
    bool reading = true;
};

struct Timer {
    double seconds;
    std::function<void()> task;
};

// The trigger's world: runs made on request, a preparation that can be told to fail, and timers that
// fire only when the test says.
struct World {
    std::vector<std::shared_ptr<FakeRun>> runs;
    std::deque<Timer> timers;
    // Atomic, like the count below, so that prepare may run on another thread than the test's.
    std::atomic<bool> prepares{true};
    std::atomic<int> preparations{0};
    std::vector<QString> sweeps;
    // Called before the trigger gets the run, which is the last chance to make its launch fail.
    std::function<void(FakeRun&)> onMake;

    // The functions capture this World, so it must outlive the trigger that uses them.
    NowPlayingTrigger::Effects effects()
    {
        NowPlayingTrigger::Effects e;
        e.makeRun = [this](const QStringList& arguments) {
            auto run = std::make_shared<FakeRun>(arguments);
            if (onMake) onMake(*run);
            runs.push_back(run);
            return run;
        };
        e.prepare = [this](const NowPlayingParts& parts, const QString& copies) -> std::optional<NowPlayingParts> {
            ++preparations;
            if (!prepares) return std::nullopt;
            // Only works out the paths below the copies folder; no file is copied.
            return parts.in(copies);
        };
        e.sweep = [this](const QString& copies) { sweeps.push_back(copies); };
        e.after = [this](double seconds, std::function<void()> task) { timers.push_back({seconds, std::move(task)}); };
        // Marks the picture instead of scaling it: x at 64 pixels becomes jpeg64:x.
        e.labelSized = [](const QByteArray& picture, int maxPixels) -> std::optional<QByteArray> {
            return "jpeg" + QByteArray::number(maxPixels) + ":" + picture;
        };
        return e;
    }

    std::vector<std::shared_ptr<FakeRun>> runsOf(const char* command) const
    {
        std::vector<std::shared_ptr<FakeRun>> out;
        for (const auto& r : runs)
            if (r->command() == QLatin1StringView(command)) out.push_back(r);
        return out;
    }
    std::shared_ptr<FakeRun> last(const char* command) const
    {
        const auto all = runsOf(command);
        return all.empty() ? nullptr : all.back();
    }
    // Fires the oldest pending timer of the given length.
    bool fire(double seconds)
    {
        for (auto it = timers.begin(); it != timers.end(); ++it)
            if (it->seconds == seconds) {
                // The task is moved out and its timer removed before it runs, because it may set a
                // new timer, and that would make the iterator invalid.
                auto task = std::move(it->task);
                timers.erase(it);
                task();
                return true;
            }
        return false;
    }
    // Fires the timer set last.
    double fireLast()
    {
        // There must be a timer pending. It is removed before its task runs, so a timer set by the
        // task stays in the list.
        Timer t = std::move(timers.back());
        timers.pop_back();
        t.task();
        return t.seconds;
    }
    std::vector<double> pendingDelays() const
    {
        std::vector<double> out;
        for (const auto& t : timers) out.push_back(t.seconds);
        return out;
    }
};

// A resource folder with the helper's three files, any of which can be left out.
struct FakeBundle {
    QTemporaryDir dir;
    explicit FakeBundle(bool script = true, bool frameworks = true, bool framework = true, bool testClient = true)
    {
        if (script) touch("nowplaying-helper.pl");
        if (frameworks) QDir(dir.path()).mkpath("Frameworks");
        // This also creates the Frameworks folder, so a bundle without that folder needs both
        // flags false.
        if (framework) {
            QDir(dir.path()).mkpath("Frameworks/NowPlayingReader.framework");
            touch("Frameworks/NowPlayingReader.framework/nowplaying-reader");
        }
        if (testClient) {
            QDir(dir.path()).mkpath("Helpers");
            touch("Helpers/nowplaying-test");
        }
    }
    // Returns nothing because ASSERT_TRUE leaves the function with a plain return.
    void touch(const QString& name)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    Bundle bundle() const { return Bundle(dir.path(), {}); }
};

struct Counts {
    int browserChanged = 0;
    int statusChanged = 0;
};

// The order of the members matters: the trigger is created last, from the files, the world and the
// copies path, and is destroyed first, while what its functions refer to still exists.
struct Fixture {
    FakeBundle files;
    World world;
    Counts counts;
    QString copies = files.dir.filePath("copies");
    std::shared_ptr<NowPlayingTrigger> trigger = NowPlayingTrigger::create(
        files.bundle(), copies, [this] { ++counts.browserChanged; }, [this] { ++counts.statusChanged; },
        world.effects());

    // The count starts at 1, so awaitRun("stream", 2) gives the second stream. After 2 s without
    // it the result is null, which callers have to check.
    std::shared_ptr<FakeRun> awaitRun(const char* command, size_t count)
    {
        waitUntil([&] { return world.runsOf(command).size() >= count; }, 2000);
        const auto all = world.runsOf(command);
        return all.size() >= count ? all[count - 1] : nullptr;
    }
    // The condition never holds, so this waits the full 30 ms, long enough for pending work to
    // show itself.
    void settle() { QCoreApplication::processEvents(); waitUntil([] { return false; }, 30); }

    // Started, tested and streaming.
    std::shared_ptr<FakeRun> stream()
    {
        trigger->start();
        const auto test = awaitRun("test", 1);
        if (!test) return nullptr;
        // Status 0 passes the test and leads to the stream. The test's 10 s limit stays among the
        // timers, which is why later checks count one more than the restart.
        test->terminate(0);
        return awaitRun("stream", 1);
    }
};

// The newline is part of the line: without it the trigger would go on waiting for the rest.
const QByteArray browserLine = R"({"payload":{"bundleIdentifier":"com.google.Chrome"}})" "\n";
const QByteArray spotifyLine =
    R"({"payload":{"bundleIdentifier":"com.spotify.client","title":"Song","playing":true}})" "\n";

}  // namespace

TEST(NowPlayingTrigger, NeedsAllThreeFilesButSweepsFirstInAnyCase)
{
    const struct {
        bool script, frameworks, framework, testClient, made;
    } cases[] = {
        {true, true, true, true, true},    {false, true, true, true, false}, {true, false, false, true, false},
        {true, true, false, true, false},  {true, true, true, false, false},
    };
    for (const auto& c : cases) {
        FakeBundle files(c.script, c.frameworks, c.framework, c.testClient);
        World world;
        const auto trigger = NowPlayingTrigger::create(files.bundle(), "/copies", {}, {}, world.effects());
        EXPECT_EQ(trigger != nullptr, c.made);
        // One sweep in each case, also where no trigger is made, so leftover runs are dealt with
        // even when files are lacking.
        EXPECT_EQ(world.sweeps, std::vector<QString>{"/copies"});
        if (trigger) {
            EXPECT_EQ(trigger->parts().script, files.dir.filePath("nowplaying-helper.pl"));
            EXPECT_EQ(trigger->parts().framework, files.dir.filePath("Frameworks/NowPlayingReader.framework"));
            EXPECT_EQ(trigger->parts().testClient, files.dir.filePath("Helpers/nowplaying-test"));
        }
    }
}

TEST(NowPlayingTrigger, BackOffDelays)
{
    // Indexed by the number of failures: 0 and 1 both give 5 s, then the delay doubles. After 160
    // it would be 320, which is cut to 300.
    const double restart[] = {5, 5, 10, 20, 40, 80, 160, 300, 300, 300};
    for (int failures = 0; failures < 10; ++failures)
        EXPECT_EQ(NowPlayingTrigger::restartDelay(failures), restart[failures]) << failures;
    EXPECT_EQ(NowPlayingTrigger::restartDelay(-3), 5);
    // A huge count must end at the cap too and not overflow while doubling.
    EXPECT_EQ(NowPlayingTrigger::restartDelay(std::numeric_limits<std::int64_t>::max()), 300);
    EXPECT_EQ(NowPlayingTrigger::testRetryDelay(6), 160);
    EXPECT_EQ(NowPlayingTrigger::testRetryDelay(1), 5);
    // The seventh failure is the last, so there is no delay to give.
    EXPECT_EQ(NowPlayingTrigger::testRetryDelay(7), std::nullopt);
}

TEST(NowPlayingTrigger, StartsOneTestAndThenTheStreamFromTheCopies)
{
    Fixture f;
    ASSERT_TRUE(f.trigger);
    f.trigger->start();
    f.trigger->start();  // a second start while the first prepares
    const auto test = f.awaitRun("test", 1);
    ASSERT_TRUE(test);
    f.trigger->start();  // and while the test runs
    f.settle();
    EXPECT_EQ(f.world.runsOf("test").size(), 1u);
    const NowPlayingParts copied = f.trigger->parts().in(f.copies);
    // The run must use the copies and not the bundle's own files.
    EXPECT_EQ(test->arguments, copied.arguments({"test"}));
    EXPECT_TRUE(f.trigger->isTesting());
    // This is the time limit of the running test; nothing else is pending.
    EXPECT_EQ(f.world.pendingDelays(), std::vector<double>{10});

    test->terminate(0);
    const auto stream = f.awaitRun("stream", 1);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->arguments, copied.arguments({"stream", "--no-diff", "--no-artwork", "--debounce=200"}));
    EXPECT_TRUE(f.trigger->isWorking());
    // The one change so far is that the trigger now works; the test phase did not report any.
    EXPECT_EQ(f.counts.statusChanged, 1);
    EXPECT_FALSE(f.trigger->isTesting());

    // The test's time limit passing after it ended changes nothing.
    EXPECT_TRUE(f.world.fire(10));
    EXPECT_EQ(test->ends, 0);
}

TEST(NowPlayingTrigger, AFailingTestIsTriedSevenTimesInAll)
{
    Fixture f;
    f.trigger->start();
    std::vector<double> delays;
    for (size_t attempt = 1; attempt <= 7; ++attempt) {
        const auto test = f.awaitRun("test", attempt);
        ASSERT_TRUE(test) << attempt;
        // Each test leaves its unfired 10 s limit behind, so the list grows with every attempt and
        // is measured afresh.
        const size_t timers = f.world.timers.size();
        if (attempt % 2) test->terminate(3);
        else test->terminate(15, true);  // ended by a signal counts alike
        waitUntil([&] { return f.trigger->testFailures() == std::int64_t(attempt); }, 2000);
        ASSERT_EQ(f.trigger->testFailures(), std::int64_t(attempt));
        if (attempt == 7) {
            EXPECT_EQ(f.world.timers.size(), timers);  // no further try
            break;
        }
        ASSERT_EQ(f.world.timers.size(), timers + 1);
        // The retry was set after the test's limit, so the last timer is the one to fire.
        delays.push_back(f.world.fireLast());
    }
    // Six delays lie between seven tries.
    EXPECT_EQ(delays, (std::vector<double>{5, 10, 20, 40, 80, 160}));
    f.settle();
    EXPECT_EQ(f.world.runsOf("test").size(), 7u);
    EXPECT_TRUE(f.world.runsOf("stream").empty());
    const QStringList lines = Logger::recentLines(20);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith("test failed: YouTube Music stays on the 1 s probe")) << lines.last().toStdString();
    EXPECT_FALSE(lines.filter("test failed; again in 160 s").isEmpty());
}

TEST(NowPlayingTrigger, ATestStillRunningAfterTenSecondsIsEndedAndCountsAsFailed)
{
    Fixture f;
    f.trigger->start();
    const auto test = f.awaitRun("test", 1);
    ASSERT_TRUE(test);
    // Firing the limit makes the trigger end the run, and the fake answers with exit 1, the same
    // path as a test that fails by itself.
    ASSERT_TRUE(f.world.fire(10));
    EXPECT_EQ(test->ends, 1);
    waitUntil([&] { return f.trigger->testFailures() == 1; }, 2000);
    // The limit and the ending it causes count as one failure together.
    EXPECT_EQ(f.trigger->testFailures(), 1);
    EXPECT_FALSE(f.trigger->isTesting());
}

TEST(NowPlayingTrigger, FilesThatDoNotCheckOutLeaveItIdle)
{
    Fixture f;
    f.world.prepares = false;
    f.trigger->start();
    // Waits for the preparation itself, since it leaves no run behind that could be awaited.
    waitUntil([&] { return f.world.preparations == 1; }, 2000);
    f.settle();
    EXPECT_TRUE(f.world.runs.empty());
    EXPECT_TRUE(f.world.timers.empty());
    EXPECT_TRUE(Logger::recentLines(5).last().endsWith("Now-playing helper not run: its files don't check out"));

    // A test that cannot even be launched is dropped without a word.
    f.world.prepares = true;
    f.world.onMake = [](FakeRun& run) { run.launchFails = true; };
    // The failed preparation left the trigger idle, so it can be started again.
    f.trigger->start();
    f.awaitRun("test", 1);
    f.settle();
    EXPECT_FALSE(f.trigger->isTesting());
    // Unlike a test that ran and failed, this one sets no retry, and no time limit either.
    EXPECT_TRUE(f.world.timers.empty());
}

TEST(NowPlayingTrigger, AStreamThatEndsIsStartedAgainWithBackOff)
{
    Fixture f;
    // The clock stands still during the loop, so each stream counts as having run for 0 s and the
    // failures add up.
    Date now = Date::fromTimeIntervalSince1970(1'700'000'000);
    ScopedClock clock([&] { return now; });
    auto stream = f.stream();
    ASSERT_TRUE(stream);

    std::vector<double> delays;
    for (size_t run = 1; run <= 9; ++run) {
        stream->terminate(1);
        waitUntil([&] { return !f.trigger->isStreaming(); }, 2000);
        ASSERT_EQ(f.world.timers.size(), 2u);  // the test's spent limit and the restart
        // The restart is the newer of the two timers; the spent limit stays, which keeps the count
        // at 2 in each round.
        delays.push_back(f.world.fireLast());
        stream = f.awaitRun("stream", run + 1);
        ASSERT_TRUE(stream);
    }
    // The first failure waits 5 s, the seventh reaches the cap of 300.
    EXPECT_EQ(delays, (std::vector<double>{5, 10, 20, 40, 80, 160, 300, 300, 300}));
    EXPECT_EQ(f.world.runsOf("test").size(), 1u);  // the test is not run again

    now = now + 61;  // a run of a minute or more starts the back-off anew
    stream->terminate(0);
    waitUntil([&] { return !f.trigger->isStreaming(); }, 2000);
    // 1 and not 10: the nine short runs are forgotten, and the 61 s run is the first failure of a
    // new series.
    EXPECT_EQ(f.trigger->failures(), 1);
    EXPECT_EQ(f.world.timers.back().seconds, 5);
    EXPECT_TRUE(Logger::recentLines(5).last().endsWith("stream ended after 61 s; again in 5 s"));

    // A stream that cannot be launched counts as one that ended at once.
    f.world.onMake = [](FakeRun& run) { run.launchFails = true; };
    f.world.fireLast();
    waitUntil([&] { return f.trigger->failures() == 2; }, 2000);
    EXPECT_EQ(f.trigger->failures(), 2);
    EXPECT_FALSE(f.trigger->isWorking());
    // The second failure in the new series doubles the delay from 5 to 10 s.
    EXPECT_EQ(f.world.timers.back().seconds, 10);
}

TEST(NowPlayingTrigger, StreamLinesDriveTheBrowserCallAndTheNews)
{
    Fixture f;
    const auto stream = f.stream();
    ASSERT_TRUE(stream);
    ASSERT_EQ(f.counts.statusChanged, 1);

    // The first 20 bytes hold no newline, so they have to be kept until the rest arrives.
    stream->print(browserLine.left(20));
    f.settle();
    EXPECT_EQ(f.counts.browserChanged, 0);
    stream->print(browserLine.mid(20));
    waitUntil([&] { return f.counts.browserChanged == 1; }, 2000);
    EXPECT_TRUE(f.trigger->coversBrowsers());
    // One change for working, one for the browser flag.
    EXPECT_EQ(f.counts.statusChanged, 2);

    stream->print(browserLine);  // every browser event is passed on
    waitUntil([&] { return f.counts.browserChanged == 2; }, 2000);
    EXPECT_EQ(f.counts.statusChanged, 2);

    stream->print(spotifyLine);  // the browser stopped being what plays: once more
    waitUntil([&] { return f.counts.browserChanged == 3; }, 2000);
    EXPECT_FALSE(f.trigger->coversBrowsers());
    ASSERT_TRUE(f.trigger->app());
    EXPECT_EQ(f.trigger->app()->title, QStringLiteral("Song"));
    EXPECT_EQ(f.counts.statusChanged, 4);  // browser flag, then news

    // Both lines arrive in one chunk and have to be taken apart.
    stream->print(spotifyLine + spotifyLine);  // identical news changes nothing
    f.settle();
    EXPECT_EQ(f.counts.browserChanged, 3);
    EXPECT_EQ(f.counts.statusChanged, 4);

    stream->terminate(1);  // news, then the working flag
    waitUntil([&] { return !f.trigger->isWorking(); }, 2000);
    // 4 + 2: the news is cleared and the trigger stops working, each reported on its own.
    EXPECT_EQ(f.counts.statusChanged, 6);
    EXPECT_FALSE(f.trigger->app());
}

TEST(NowPlayingTrigger, AStreamEndingWhileABrowserPlaysClearsTheFlagFirst)
{
    Fixture f;
    const auto stream = f.stream();
    ASSERT_TRUE(stream);
    stream->print(browserLine);
    waitUntil([&] { return f.trigger->coversBrowsers(); }, 2000);
    const int before = f.counts.statusChanged;
    stream->terminate(1);
    waitUntil([&] { return !f.trigger->isWorking(); }, 2000);
    // One change for the browser flag and one for working; a browser line leaves no news that
    // would add a third.
    EXPECT_EQ(f.counts.statusChanged, before + 2);
    EXPECT_FALSE(f.trigger->browserIsNowPlaying());
}

TEST(NowPlayingTrigger, StopEndsEverythingAndNothingStartsAgain)
{
    Fixture f;
    const auto stream = f.stream();
    ASSERT_TRUE(stream);
    // Keeps the run from reporting its ending inside stop(), so the state between the two can be
    // looked at.
    stream->endReports = false;
    f.trigger->stop();
    EXPECT_EQ(stream->ends, 1);
    EXPECT_TRUE(f.trigger->isStopped());

    stream->terminate(1);
    waitUntil([&] { return !f.trigger->isWorking(); }, 2000);
    EXPECT_FALSE(f.trigger->isStreaming());
    // Only the test's spent limit is left.
    EXPECT_EQ(f.world.pendingDelays(), std::vector<double>{10});  // no restart was scheduled

    f.trigger->start();
    f.settle();
    // The one test and the one stream from before the stop; the later start() made no run.
    EXPECT_EQ(f.world.runs.size(), 2u);
}

TEST(NowPlayingTrigger, ABackOffThatEndsAfterStopStartsNothing)
{
    Fixture f;
    auto stream = f.stream();
    ASSERT_TRUE(stream);
    stream->terminate(1);
    // The restart has joined the test's limit once there are two timers.
    waitUntil([&] { return f.world.timers.size() == 2; }, 2000);
    f.trigger->stop();
    // The pending timer outlives the stop, so its task has to notice by itself that the trigger
    // has stopped.
    ASSERT_TRUE(f.world.fire(5));
    f.settle();
    EXPECT_EQ(f.world.runsOf("stream").size(), 1u);

    // The same for a test retry.
    Fixture g;
    g.trigger->start();
    const auto test = g.awaitRun("test", 1);
    ASSERT_TRUE(test);
    test->terminate(1);
    waitUntil([&] { return g.trigger->testFailures() == 1; }, 2000);
    g.trigger->stop();
    // The 5 s timer is the retry; the 10 s limit of the ended test is left alone.
    ASSERT_TRUE(g.world.fire(5));
    g.settle();
    EXPECT_EQ(g.world.runsOf("test").size(), 1u);
}

TEST(NowPlayingTrigger, ReleasingTheTriggerLetsItsRunsGo)
{
    Fixture f;
    const auto stream = f.stream();
    ASSERT_TRUE(stream);
    std::weak_ptr<NowPlayingTrigger> weak = f.trigger;
    f.trigger.reset();
    // The test's limit is still pending and the stream still has its handlers, so neither may own
    // the trigger, or it would live on here.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(stream.use_count(), 2);  // the test's and the world's: the trigger holds it no more
    stream->print(browserLine);  // lines and the end arrive for nobody
    stream->terminate(1);
    f.settle();
    EXPECT_EQ(f.counts.browserChanged, 0);
}
