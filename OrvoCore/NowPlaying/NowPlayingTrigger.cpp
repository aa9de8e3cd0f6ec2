/*
 * Takes the helper through a test run and then a long stream run, with file preparation on the
 * thread pool before each. Stream lines are parsed on the reading thread and queued to the main
 * thread, where the state changes and the callbacks fire. A failed test or an ended stream is
 * tried again after a growing delay. Covers use separate short runs, allowed only while the stream
 * works, and share one reference picture. Delayed work checks the state again when it arrives,
 * because a stop or another start may have come in between.
 */
#include "NowPlaying/NowPlayingTrigger.h"

#include "Artwork/CoverArt.h"
#include "Logger.h"
#include "NowPlaying/AdapterProcess.h"
#include "NowPlaying/LineReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Every result of a helper run is applied on the main thread, in the order it was handed over.
void onMain(std::function<void()> task)
{
    // The queued connection defers the task even when the caller is already on the main thread, so
    // it never runs inside the call that posted it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void offMain(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

// Converting an infinity or NaN to an integer is undefined, so those are logged as 0.
long wholeSeconds(double seconds) { return std::isfinite(seconds) ? long(seconds) : 0; }

}  // namespace

NowPlayingTrigger::Effects NowPlayingTrigger::Effects::real()
{
    Effects e;
    e.makeRun = [](const QStringList& arguments) -> std::shared_ptr<HelperRun> {
        return std::make_shared<AdapterProcess>(arguments);
    };
    e.prepare = [](const Parts& parts, const QString& copies) { return copyParts(parts, copies); };
    e.sweep = [](const QString& copies) { AdapterProcess::killStale(copies); };
    e.after = [](double seconds, std::function<void()> task) {
        // The upper bound of one day gives 86,400,000 ms, which fits an int; a negative delay
        // becomes 0.
        const int ms = int(std::clamp(seconds, 0.0, 86'400.0) * 1000.0);
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), std::move(task));
    };
    e.labelSized = [](const QByteArray& picture, int maxPixels) { return labelSizedArtwork(picture, maxPixels); };
    return e;
}

NowPlayingTrigger::NowPlayingTrigger(Parts parts, QString copies, Callback browserChanged, Callback statusChanged,
                                     Effects effects)
    : parts_(std::move(parts)),
      copies_(std::move(copies)),
      browserChanged_(std::move(browserChanged)),
      statusChanged_(std::move(statusChanged)),
      effects_(std::move(effects))
{
}

// Releasing the runs closes their lifetime pipes, which ends the helpers.
NowPlayingTrigger::~NowPlayingTrigger() = default;

std::optional<NowPlayingTrigger::Parts> NowPlayingTrigger::bundledParts(const Bundle& bundle)
{
    const auto script = bundle.url(Parts::scriptBaseName(), Parts::scriptExtension());
    if (!script) return std::nullopt;
    const auto frameworks = bundle.url(Parts::frameworksFolder());
    if (!frameworks || !QFileInfo(*frameworks).isDir()) return std::nullopt;
    const QString framework = Parts::appending(*frameworks, Parts::frameworkName());
    if (!QFileInfo::exists(framework)) return std::nullopt;
    const auto testClient = bundle.url(Parts::testClientName(), QString(), Parts::helpersFolder());
    if (!testClient) return std::nullopt;
    return Parts{*script, framework, *testClient};
}

std::shared_ptr<NowPlayingTrigger> NowPlayingTrigger::create(const Bundle& bundle, const QString& copies,
                                                             Callback browserChanged, Callback statusChanged,
                                                             Effects effects)
{
    // Sweeping comes before the search for parts, so stale runs are dealt with even when nullptr
    // is returned.
    if (effects.sweep) effects.sweep(copies);
    const auto parts = bundledParts(bundle);
    if (!parts) return nullptr;
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr, since start() and cover() rely on weak_from_this() and shared_from_this().
    return std::shared_ptr<NowPlayingTrigger>(new NowPlayingTrigger(
        *parts, copies, std::move(browserChanged), std::move(statusChanged), std::move(effects)));
}

double NowPlayingTrigger::restartDelay(std::int64_t failures)
{
    // Counts of 0 and 1 both give 5 s; 2 gives 10 s, 6 gives 160 s, and 7 would give 320 s but is
    // cut to 300 s. The clamp keeps the power finite for huge counts.
    const std::int64_t exponent = std::clamp<std::int64_t>(failures - 1, 0, 62);
    return std::min(300.0, 5.0 * std::pow(2.0, double(exponent)));
}

std::optional<double> NowPlayingTrigger::testRetryDelay(std::int64_t failures)
{
    // The sixth failure still earns a retry after 160 s; the seventh ends the retries.
    if (failures > 6) return std::nullopt;
    return restartDelay(failures);
}

// ---- Published state ----

void NowPlayingTrigger::setWorking(bool value)
{
    if (isWorking_ == value) return;
    isWorking_ = value;
    if (statusChanged_) statusChanged_();
}

void NowPlayingTrigger::setBrowserIsNowPlaying(bool value)
{
    if (browserIsNowPlaying_ == value) return;
    browserIsNowPlaying_ = value;
    if (statusChanged_) statusChanged_();
}

void NowPlayingTrigger::setApp(const std::optional<AppNews>& value)
{
    if (app_ == value) return;
    app_ = value;
    if (statusChanged_) statusChanged_();
}

// ---- Starting, testing, streaming ----

void NowPlayingTrigger::start()
{
    // Two calls can both pass this check while the files are being prepared, so the callback tests
    // test_ and stream_ again and only the first one launches.
    if (stopped_ || test_ || stream_) return;
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    prepareCopies([weak](std::optional<Parts> prepared) {
        const auto self = weak.lock();
        if (!self || !prepared || self->test_ || self->stream_) return;
        self->runTest(*prepared);
    });
}

void NowPlayingTrigger::prepareCopies(std::function<void(std::optional<Parts>)> done)
{
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    // The worker gets copies of the paths and the function, so it does not touch the trigger's
    // members off the main thread. If the trigger is gone by the time the result arrives, done is
    // not called.
    offMain([weak, parts = parts_, copies = copies_, prepare = effects_.prepare, done = std::move(done)]() mutable {
        std::optional<Parts> prepared = prepare ? prepare(parts, copies) : std::nullopt;
        onMain([weak, prepared = std::move(prepared), done = std::move(done)] {
            const auto self = weak.lock();
            if (!self) return;
            if (!prepared) Logger::latency().error("%{public}s not run: its files don't check out", helperName);
            // A stop during preparation is reported as no files, which spares the callers a check
            // of their own.
            done(self->stopped_ ? std::nullopt : prepared);
        });
    });
}

void NowPlayingTrigger::runTest(const Parts& prepared)
{
    const auto run = effects_.makeRun(prepared.arguments({QStringLiteral("test")}));
    if (!run) return;
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    run->setTerminationHandler([weak](HelperRun::Termination termination) {
        const bool succeeded = termination.succeeded();
        onMain([weak, succeeded] {
            if (const auto self = weak.lock()) self->testEnded(succeeded);
        });
    });
    if (!run->launch()) return;  // stays idle until started again
    // Setting this after launch() is early enough even for a helper that exits at once, because
    // testEnded() is queued and cannot run before this method returns.
    test_ = run;
    std::weak_ptr<HelperRun> weakRun = run;
    effects_.after(testTimeLimit, [weak, weakRun] {
        const auto self = weak.lock();
        const auto run = weakRun.lock();
        // Comparing the run keeps an old timer from ending a later test.
        if (self && run && self->test_ == run) (void)run->end();
    });
}

void NowPlayingTrigger::testEnded(bool succeeded)
{
    if (stopped_) return;
    test_.reset();
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    if (succeeded) {
        // The files are prepared again here, so the stream starts from copies checked after the
        // test rather than before it.
        prepareCopies([weak](std::optional<Parts> prepared) {
            const auto self = weak.lock();
            if (self && prepared && !self->stream_) self->startStream(*prepared);
        });
        return;
    }
    ++testFailures_;
    if (const auto delay = testRetryDelay(testFailures_)) {
        Logger::latency().error("%{public}s test failed; again in %ld s", helperName, wholeSeconds(*delay));
        // The retry goes through start(), so it prepares the files and runs the whole test again.
        effects_.after(*delay, [weak] {
            const auto self = weak.lock();
            if (self && !self->stopped_) self->start();
        });
        return;
    }
    Logger::latency().error("%{public}s test failed: YouTube Music stays on the 1 s probe", helperName);
}

void NowPlayingTrigger::startStream(const Parts& prepared)
{
    // Each line must describe the whole item, since the filter replaces its news from a single
    // event; pictures are left out because covers come from "get" runs.
    const auto run = effects_.makeRun(prepared.arguments(
        {QStringLiteral("stream"), QStringLiteral("--no-diff"), QStringLiteral("--no-artwork"),
         QStringLiteral("--debounce=200")}));
    // A run that cannot start counts as one of 0 s, so it takes the same growing delay as a stream
    // that dies at once.
    if (!run) return streamEnded(0);
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    auto reader = std::make_shared<LineReader>(
        [weak](bool trigger, bool browser, const std::optional<AppNews>& news) {
            // The news is a reference into the filter, which the next line overwrites, so the
            // queued task captures a copy.
            onMain([weak, trigger, browser, news] {
                if (const auto self = weak.lock()) self->applyLine(trigger, browser, news);
            });
        });
    run->readOutput([reader](const QByteArray& chunk) { reader->consume(chunk); });
    const Date launched = Date::now();
    std::weak_ptr<HelperRun> weakRun = run;
    run->setTerminationHandler([weak, weakRun, launched](HelperRun::Termination) {
        // The run is held weakly because it keeps this handler; a strong pointer would make a
        // cycle. Lines queued before the end are applied before streamEnded() clears the state.
        if (const auto r = weakRun.lock()) r->stopReadingOutput();
        const double seconds = Date::now().timeIntervalSince(launched);
        onMain([weak, seconds] {
            if (const auto self = weak.lock()) self->streamEnded(seconds);
        });
    });
    if (!run->launch()) return streamEnded(0);
    stream_ = run;
    setWorking(true);
}

void NowPlayingTrigger::applyLine(bool trigger, bool browser, const std::optional<AppNews>& news)
{
    // Both values are set before browserChanged_ is called, so that callback sees the state of the
    // line that caused it.
    setBrowserIsNowPlaying(browser);
    setApp(news);
    if (trigger && browserChanged_) browserChanged_();
}

void NowPlayingTrigger::streamEnded(double seconds)
{
    // Clearing comes before the stop check, so a stopped trigger also ends up not working and
    // without news.
    stream_.reset();
    setBrowserIsNowPlaying(false);
    setApp(std::nullopt);
    setWorking(false);
    if (stopped_) return;

    // A run of at least 60 s starts the count over. After four short runs a fifth one waits 80 s,
    // but a run of 90 s in its place waits only 5 s.
    failures_ = seconds >= 60 ? 1 : failures_ + 1;
    const double delay = restartDelay(failures_);
    Logger::latency().error("%{public}s stream ended after %ld s; again in %ld s", helperName, wholeSeconds(seconds),
                            wholeSeconds(delay));
    std::weak_ptr<NowPlayingTrigger> weak = weak_from_this();
    effects_.after(delay, [weak] {
        const auto self = weak.lock();
        if (!self || self->stopped_ || self->stream_) return;
        self->prepareCopies([weak](std::optional<Parts> prepared) {
            const auto self = weak.lock();
            if (self && prepared && !self->stream_) self->startStream(*prepared);
        });
    });
}

void NowPlayingTrigger::stop()
{
    // Set before the runs are ended, so the endings this causes do not schedule a restart.
    stopped_ = true;
    if (test_) (void)test_->end();
    if (stream_) (void)stream_->end();
    // Finished runs are erased from gets_ in a queued task, so the list does not change during
    // this loop.
    for (const auto& get : gets_) (void)get->end();
}

// ---- Covers ----

void NowPlayingTrigger::cover(const QString& bundleID, const QString& title, const QString& artist,
                              const std::optional<QString>& album, CoverCompletion done)
{
    if (!isWorking_) {
        covers_.forget();
        return done(std::nullopt);
    }
    CoverRequest request{bundleID, title, artist, album, false, 0};
    // The strong pointer inside the callback keeps the trigger alive through preparation, so the
    // weak pointer in prepareCopies() still locks and done gets its answer.
    prepareCopies([self = shared_from_this(), request, done = std::move(done)](std::optional<Parts> prepared) mutable {
        if (!prepared) {
            self->covers_.forget();
            return done(std::nullopt);
        }
        // Taken before the first reading, because that reading itself creates a reference when
        // there is none.
        request.hadReference = self->covers_.hasReference();
        self->readCover(*prepared, std::move(request), std::move(done));
    });
}

void NowPlayingTrigger::readCover(const Parts& prepared, CoverRequest request, CoverCompletion done)
{
    // Checked again on each attempt, since the stream may have ended during preparation or the
    // retry pause.
    if (!isWorking_ || stopped_) {
        covers_.forget();
        return done(std::nullopt);
    }
    runGet(prepared, [self = shared_from_this(), prepared, request, done = std::move(done)](
                         std::optional<QByteArray> output) mutable {
        if (!output) {
            self->covers_.forget();
            return done(std::nullopt);
        }
        const auto picture =
            self->covers_.cover(*output, request.bundleID, request.title, request.artist, request.album);
        if (picture) {
            // Scaling runs on the pool to keep the main thread free, and the result returns there
            // for done.
            offMain([labelSized = self->effects_.labelSized, picture = *picture, done = std::move(done)]() mutable {
                std::optional<QByteArray> jpeg = labelSized ? labelSized(picture, coverPixels) : std::nullopt;
                onMain([jpeg = std::move(jpeg), done = std::move(done)] { done(jpeg); });
            });
            return;
        }
        // With an earlier reference there are up to three readings, 0.2 s apart, to let the player
        // catch up. Without one there is a single reading, since a second would compare a possibly
        // left-over picture only with itself.
        if (request.attempts == (request.hadReference ? 2 : 0)) return done(std::nullopt);
        ++request.attempts;
        self->effects_.after(coverRetryPause, [self, prepared, request, done = std::move(done)]() mutable {
            self->readCover(prepared, std::move(request), std::move(done));
        });
    });
}

void NowPlayingTrigger::runGet(const Parts& prepared, OutputCompletion done)
{
    const auto run = effects_.makeRun(prepared.arguments({QStringLiteral("get")}));
    if (!run) return done(std::nullopt);

    // Filled on the reading thread until end of file or one byte past the limit, then handed over once.
    struct Reading {
        std::mutex mutex;
        QByteArray bytes;
        bool finished = false;
        bool cancelled = false;  // the time limit no longer applies
    };
    auto reading = std::make_shared<Reading>();
    std::weak_ptr<HelperRun> weakRun = run;
    auto completion = std::make_shared<OutputCompletion>(std::move(done));
    // The run keeps this function as its read callback, so it is captured weakly; the strong
    // pointer to the trigger lasts until the callbacks are released.
    auto finish = [self = shared_from_this(), reading, weakRun, completion]() {
        QByteArray bytes;
        {
            std::lock_guard lock(reading->mutex);
            // Reaching the limit and reaching end of file can both lead here, and only the first
            // may hand over the bytes.
            if (reading->finished) return;
            reading->finished = true;
            bytes = std::move(reading->bytes);
        }
        onMain([self, reading, weakRun, bytes = std::move(bytes), completion] {
            reading->cancelled = true;
            if (const auto run = weakRun.lock()) {
                (void)run->end();
                std::erase(self->gets_, run);
            }
            // Exactly 8,000,000 bytes are still accepted. Empty output is passed on as empty
            // bytes, not as nothing.
            if (bytes.size() > getOutputLimit) return (*completion)(std::nullopt);
            (*completion)(bytes);
        });
    };
    run->readOutput(
        [reading, weakRun, finish](const QByteArray& chunk) {
            bool full = false;
            {
                std::lock_guard lock(reading->mutex);
                // Keeps one byte past the limit as the sign of overflow: with 7,999,990 bytes
                // held, a chunk of 100 adds 11 and makes the reading full.
                reading->bytes.append(chunk.left(getOutputLimit + 1 - reading->bytes.size()));
                full = reading->bytes.size() > getOutputLimit;
            }
            if (!full) return;
            if (const auto r = weakRun.lock()) r->stopReadingOutput();
            finish();
        },
        finish);
    if (!run->launch()) {
        std::lock_guard lock(reading->mutex);
        // Marks the reading as done, so an end of file arriving later does not call the completion
        // a second time.
        reading->finished = true;
        return (*completion)(std::nullopt);
    }
    // The erase in finish is queued to the main thread, so it cannot come before this insertion
    // even when the output ends at once.
    gets_.push_back(run);
    effects_.after(getTimeLimit, [reading, weakRun] {
        // Both this timer and the task that sets the flag run on the main thread, so it is read
        // without the lock.
        if (reading->cancelled) return;
        if (const auto run = weakRun.lock()) (void)run->end();
    });
}
