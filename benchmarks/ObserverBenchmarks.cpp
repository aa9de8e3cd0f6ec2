// From a reading handed to the player observer to "state.json" replaced on disk, for a track change.

#include "PlayerObserver.h"
#include "PlayerServices.h"
#include "ManualScheduler.h"

#include "Logger.h"
#include "NotificationCenter.h"
#include "PowerSource.h"
#include "TestDistributedNotificationCenter.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"
#include "WindowCoverage.h"
#include "WorkspaceEvents.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A player that answers at once and has no cover to give.
class InstantPlayers final : public PlayerServices {
public:
    std::optional<PlaybackInfo> currentInfo(MusicPlayer, bool) override { return std::nullopt; }
    std::pair<std::optional<Modes>, std::optional<Progress>> modesAndProgress(MusicPlayer) override
    {
        // Hands back whatever id the loop stored last, so the progress names the same track as the
        // reading being published.
        return {Modes{false, true}, Progress{trackID, 240, 12}};
    }
    std::optional<Modes> playbackModes(MusicPlayer) override { return Modes{}; }
    std::optional<Progress> progress(MusicPlayer) override { return std::nullopt; }
    std::optional<Position> position(MusicPlayer) override { return std::nullopt; }
    bool isInStore(MusicPlayer, const QString&) override { return false; }
    bool isRunning(MusicPlayer) override { return false; }
    MusicPlayer preferred(std::optional<MusicPlayer> lastUsed) override { return lastUsed.value_or(MusicPlayer::spotify); }
    void perform(MusicPlayer, const PlaybackCommand&, std::function<void(bool)> done) override { done(true); }
    // The completion runs before this call returns and gets an empty optional, which is not the
    // same as an empty byte array.
    void artwork(MusicPlayer, const QString&, int, ArtworkCompletion done) override { done(std::optional<QByteArray>{}); }
    void checkAutomation(MusicPlayer, bool, std::function<void(bool)> done) override { done(true); }
    bool youTubeMusicMayHaveChanged() override { return false; }
    bool readingAsksConsent() override { return false; }

    // Written by the loop before each publish and read by modesAndProgress.
    QString trackID;
};

void BM_PublishTrackChangeToStateFile(benchmark::State& state)
{
    // Declared first and so destroyed last: the folder is deleted only after the locals below that
    // were given paths inside it.
    QTemporaryDir folder;
    const SharedStore store(folder.path());
    store.setHasSeenWelcome(true);
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.json")));
    Logger::setLogFilePath(folder.filePath(QStringLiteral("bench.log")));
    Logger::setWritesToStandardError(false);
    TestDistributedNotificationCenter distributed;
    NotificationCenter local;
    auto players = std::make_shared<InstantPlayers>();
    auto scheduler = std::make_shared<ManualScheduler>(Date(800'000'000));

    PlayerObserver::Effects e;
    e.scheduler = scheduler;
    e.players = players;
    e.widgets = std::make_shared<TestWidgetCenter>();
    e.power = std::make_shared<TestPowerSource>();
    e.workspace = std::make_shared<TestWorkspaceEvents>();
    e.windows = std::make_shared<TestWindowList>();
    // These three are plain pointers to locals. They are declared before the observer, so they are
    // still alive when its handle here is released.
    e.distributed = &distributed;
    e.local = &local;
    e.defaults = &defaults;
    // Both steps run in turn on the calling thread, so work sent this way is finished, and counted
    // in the measured time, before offMain returns.
    e.offMain = [](std::function<void()> work, std::function<void()> then) {
        work();
        then();
    };
    // The effects are moved from here, so set every one of them above this line.
    const auto observer = std::make_shared<PlayerObserver>(store, std::move(e));
    observer->start();

    int n = 0;
    for (auto _ : state) {
        PlaybackInfo info;
        info.status = PlaybackInfo::Status::playing;
        // The id is new on every pass ("spotify:track:1", then "spotify:track:2"), which makes
        // each publish a track change. It goes to the player before publish is called, so an
        // answer asked for during the publish already carries it.
        players->trackID = QStringLiteral("spotify:track:%1").arg(++n);
        info.trackID = players->trackID;
        info.title = QStringLiteral("Song %1").arg(n);
        info.artist = QStringLiteral("Artist");
        // Albums run in a cycle of seven: track 7 gives "Album 0" and track 8 "Album 1", so
        // neighbouring tracks never share one.
        info.album = QStringLiteral("Album %1").arg(n % 7);
        observer->publish(info, MusicPlayer::spotify);
        // Reading the file back falls inside the timed part, so the figure covers one publish and
        // one load.
        if (store.load()->trackID != players->trackID) state.SkipWithError("state.json was not replaced");
        state.PauseTiming();
        scheduler->advance(2.0);  // lets the coalescer and the late-cover check settle between changes
        state.ResumeTiming();
    }
    // The logger's settings belong to the whole program and would outlast this function, leaving
    // later benchmarks with a log path in a deleted folder.
    Logger::setWritesToStandardError(std::nullopt);
    Logger::setLogFilePath({});
}

}  // namespace

// Wall-clock time is reported because time spent waiting on the disk would not show up in CPU
// time.
BENCHMARK(BM_PublishTrackChangeToStateFile)->Unit(benchmark::kMillisecond)->UseRealTime();
