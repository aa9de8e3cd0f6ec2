#pragma once
// Runs the now-playing helper and turns its event stream into news for the player observer: a call
// whenever a browser is (or just stopped being) what plays, so the YouTube Music tab is read exactly
// then; the latest news of any other application; and whether the stream runs at all. Also reads the
// current item's cover through the helper. Lives on the main thread.

#include "Bundle.h"
#include "Date.h"
#include "NowPlaying/AppNews.h"
#include "NowPlaying/HelperIntegrity.h"
#include "NowPlaying/HelperParts.h"
#include "NowPlaying/HelperRun.h"
#include "NowPlaying/NowPlayingCover.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NowPlayingTrigger : public std::enable_shared_from_this<NowPlayingTrigger> {
public:
    using Parts = NowPlayingParts;
    using Callback = std::function<void()>;
    using CoverCompletion = std::function<void(std::optional<QByteArray> jpeg)>;
    using OutputCompletion = std::function<void(std::optional<QByteArray> output)>;

    // What the trigger needs of the system, passed in so its rules run without processes or timers.
    struct Effects {
        std::function<std::shared_ptr<HelperRun>(const QStringList& arguments)> makeRun;
        // Copies and checks the files; blocks, runs off the main thread.
        std::function<std::optional<Parts>(const Parts& bundled, const QString& copies)> prepare;
        // Ends helper runs an earlier copy of the program left behind.
        std::function<void(const QString& copies)> sweep;
        // Runs `task` on the main thread once `seconds` have passed on the monotonic clock.
        std::function<void(double seconds, std::function<void()> task)> after;
        // A JPEG of the picture at most `maxPixels` on its longer side; off the main thread.
        std::function<std::optional<QByteArray>(const QByteArray& picture, int maxPixels)> labelSized;

        // The real helper processes, the shipped integrity values, timers on the main event loop.
        static Effects real();
    };

    static constexpr const char* helperName = "Now-playing helper";
    static constexpr double testTimeLimit = 10;
    static constexpr double getTimeLimit = 1;
    static constexpr qsizetype getOutputLimit = 8'000'000;
    static constexpr int coverPixels = 300;
    static constexpr double coverRetryPause = 0.2;

    // Sweeps stale helper runs from `copies`, then finds the helper's files in the bundle; nothing when
    // one of them is missing.
    static std::shared_ptr<NowPlayingTrigger> create(const Bundle& bundle, const QString& copies,
                                                     Callback browserChanged, Callback statusChanged,
                                                     Effects effects = Effects::real());
    // The helper's files among the bundle's resources: the script, the framework folder in the
    // private frameworks folder, and the test program among the helpers.
    static std::optional<Parts> bundledParts(const Bundle& bundle);

    // Starts the helper unless stopped or a test or stream already runs; the work goes on in tasks.
    void start();
    // Ends every helper run; the trigger never starts again.
    void stop();

    bool isWorking() const { return isWorking_; }
    const std::optional<AppNews>& app() const { return app_; }
    bool browserIsNowPlaying() const { return browserIsNowPlaying_; }
    bool coversBrowsers() const { return isWorking_ && browserIsNowPlaying_; }

    // The cover of the track a player plays, as a JPEG of at most 300 pixels, read through the helper;
    // nothing when the helper shows another track or a picture left over from the album before.
    // `done` runs on the main thread.
    void cover(const QString& bundleID, const QString& title, const QString& artist,
               const std::optional<QString>& album, CoverCompletion done);
    void forgetCover() { covers_.forget(); }
    // One "get" run of the prepared helper: its output, or nothing past 8,000,000 bytes or when it
    // cannot start. Killed after 1 s. `done` runs on the main thread.
    void runGet(const Parts& prepared, OutputCompletion done);

    // Seconds before the stream starts again after `failures` short runs: 5, doubling, at most 300.
    static double restartDelay(std::int64_t failures);
    // The same for a failed test; nothing after six failures.
    static std::optional<double> testRetryDelay(std::int64_t failures);

    // Makes sure `copies` holds exact copies of the bundle's files that pass checks(), copying them
    // afresh when they differ; yields the copies' places. Blocks; one preparation at a time.
    static std::optional<Parts> copyParts(const Parts& parts, const QString& copies,
                                          const HelperIntegrity& integrity = HelperIntegrity::shipped());
    // The script's digest, and the digest of every file of the framework folder and of the test program.
    static bool checks(const Parts& parts, const HelperIntegrity& integrity = HelperIntegrity::shipped());

    const Parts& parts() const { return parts_; }
    const QString& copies() const { return copies_; }
    std::int64_t failures() const { return failures_; }
    std::int64_t testFailures() const { return testFailures_; }
    bool isStopped() const { return stopped_; }
    bool isTesting() const { return test_ != nullptr; }
    bool isStreaming() const { return stream_ != nullptr; }
    std::size_t runningGets() const { return gets_.size(); }
    const NowPlayingCover& covers() const { return covers_; }

    ~NowPlayingTrigger();
    NowPlayingTrigger(const NowPlayingTrigger&) = delete;
    NowPlayingTrigger& operator=(const NowPlayingTrigger&) = delete;

private:
    NowPlayingTrigger(Parts parts, QString copies, Callback browserChanged, Callback statusChanged, Effects effects);

    struct CoverRequest {
        QString bundleID, title, artist;
        std::optional<QString> album;
        bool hadReference = false;
        int attempts = 0;
    };

    void setWorking(bool value);
    void setBrowserIsNowPlaying(bool value);
    void setApp(const std::optional<AppNews>& value);

    void prepareCopies(std::function<void(std::optional<Parts>)> done);
    void runTest(const Parts& prepared);
    void testEnded(bool succeeded);
    void startStream(const Parts& prepared);
    void applyLine(bool trigger, bool browser, const std::optional<AppNews>& news);
    void streamEnded(double seconds);
    void readCover(const Parts& prepared, CoverRequest request, CoverCompletion done);

    bool isWorking_ = false;
    bool browserIsNowPlaying_ = false;
    std::optional<AppNews> app_;
    Parts parts_;
    QString copies_;
    Callback browserChanged_;
    Callback statusChanged_;
    std::shared_ptr<HelperRun> test_;
    std::shared_ptr<HelperRun> stream_;
    std::vector<std::shared_ptr<HelperRun>> gets_;
    std::int64_t failures_ = 0;
    std::int64_t testFailures_ = 0;
    bool stopped_ = false;
    NowPlayingCover covers_;
    Effects effects_;
};
