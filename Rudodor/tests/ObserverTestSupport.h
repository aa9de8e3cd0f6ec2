/*
 * Replaces the observer's surroundings with doubles that a test can fill in beforehand and inspect
 * afterwards. A typical test sets the tables in ScriptedPlayers, starts an observer through
 * ObserverTest, advances the scheduler and compares the stored state or the recorded calls. Reads
 * return at once, while command and artwork completions are queued and released by answerCommand
 * and answerArtwork, which lets a test act while a request is still open. ProcessNamed is
 * independent of the fixture and lasts for its own scope.
 */
#pragma once
// A player observer over scripted players, a temporary shared folder and virtual time.

#include "PlayerObserver.h"
#include "PlayerServices.h"
#include "ManualScheduler.h"

#include "NotificationCenter.h"
#include "PowerSource.h"
#include "TestDistributedNotificationCenter.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"
#include "WindowCoverage.h"
#include "WorkspaceEvents.h"

#include <QColor>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <deque>
#include <map>
#include <set>

// Players that answer from tables; commands and covers wait until the test answers them.
class ScriptedPlayers final : public PlayerServices {
public:
    // A player without an entry gives nullopt. This table and `running` are independent, so a
    // player can run with no song, or have a song without counting as running.
    std::map<MusicPlayer, PlaybackInfo> current;
    std::set<MusicPlayer> running;
    std::map<MusicPlayer, Modes> modes;
    std::map<MusicPlayer, Progress> progressOf;
    std::map<MusicPlayer, Position> positionOf;
    std::set<QString> inStore;  // track ids of catalogue tracks (all when empty)
    MusicPlayer preferredPlayer = MusicPlayer::spotify;
    bool mayHaveChanged = false;
    bool asksConsent = true;  // as where reading a player needs the user's consent

    int currentInfoCalls = 0;
    int modesAndProgressCalls = 0;
    std::vector<MusicPlayer> modesAndProgressOf;
    int positionCalls = 0;
    std::vector<std::pair<MusicPlayer, PlaybackCommand>> performed;
    std::deque<std::function<void(bool)>> pendingCommands;
    std::vector<QString> artworkAsked;
    std::deque<ArtworkCompletion> pendingArtwork;

    std::optional<PlaybackInfo> currentInfo(MusicPlayer player, bool) override
    {
        ++currentInfoCalls;
        const auto it = current.find(player);
        if (it == current.end()) return std::nullopt;
        return it->second;
    }
    // Both halves come from the single-value lookups, so either can be missing alone. Direct calls
    // to those lookups are not counted.
    std::pair<std::optional<Modes>, std::optional<Progress>> modesAndProgress(MusicPlayer player) override
    {
        ++modesAndProgressCalls;
        modesAndProgressOf.push_back(player);
        return {playbackModes(player), progress(player)};
    }
    std::optional<Modes> playbackModes(MusicPlayer player) override
    {
        const auto it = modes.find(player);
        return it == modes.end() ? std::nullopt : std::optional<Modes>(it->second);
    }
    std::optional<Progress> progress(MusicPlayer player) override
    {
        const auto it = progressOf.find(player);
        return it == progressOf.end() ? std::nullopt : std::optional<Progress>(it->second);
    }
    std::optional<Position> position(MusicPlayer player) override
    {
        ++positionCalls;
        const auto it = positionOf.find(player);
        return it == positionOf.end() ? std::nullopt : std::optional<Position>(it->second);
    }
    bool isInStore(MusicPlayer, const QString& trackID) override { return inStore.empty() || inStore.contains(trackID); }
    bool isRunning(MusicPlayer player) override { return running.contains(player); }
    // preferredPlayer decides only when there is no last used player.
    MusicPlayer preferred(std::optional<MusicPlayer> lastUsed) override { return lastUsed.value_or(preferredPlayer); }
    void perform(MusicPlayer player, const PlaybackCommand& command, std::function<void(bool)> done) override
    {
        performed.emplace_back(player, command);
        pendingCommands.push_back(std::move(done));
    }
    void artwork(MusicPlayer, const QString& trackID, int, ArtworkCompletion done) override
    {
        artworkAsked.push_back(trackID);
        pendingArtwork.push_back(std::move(done));
    }
    // Unlike commands and artwork, consent is answered before this call returns, so `done` runs
    // inside the caller's stack.
    void checkAutomation(MusicPlayer player, bool, std::function<void(bool)> done) override
    {
        MusicPlayers::noteAnswered(player);
        done(true);
    }
    bool youTubeMusicMayHaveChanged() override { return mayHaveChanged; }
    bool readingAsksConsent() override { return asksConsent; }

    // At least one command must be waiting, because front() on an empty deque is undefined. The
    // oldest command is answered first. Its completion leaves the queue before it runs, so it may
    // issue another command without disturbing the one being answered.
    void answerCommand(bool accepted)
    {
        auto done = std::move(pendingCommands.front());
        pendingCommands.pop_front();
        done(accepted);
    }
    void answerArtwork(ArtworkResult result)
    {
        auto done = std::move(pendingArtwork.front());
        pendingArtwork.pop_front();
        done(std::move(result));
    }
};

// Names this process like the browser for the length of a test: Chromium's media sessions are told
// from other programs' by the process that owns them.
class ProcessNamed {
public:
    // prctl names the calling thread, so the object must be created and destroyed on the same one.
    // Linux keeps at most 15 characters of the name.
    explicit ProcessNamed(const char* name)
    {
        ::prctl(PR_GET_NAME, previous_);
        ::prctl(PR_SET_NAME, name);
    }
    ~ProcessNamed() { ::prctl(PR_SET_NAME, previous_); }

private:
    // PR_GET_NAME writes up to 16 bytes including the terminator, so the last zeroed byte stays
    // untouched.
    char previous_[17] = {};
};

// A small JPEG cover of one colour.
QByteArray coverJPEG(QColor color = QColor(200, 40, 40), int side = 120);

PlaybackInfo reading(PlaybackInfo::Status status, const QString& trackID, const QString& title,
                     const QString& artist = QStringLiteral("Artist"),
                     std::optional<QString> album = QStringLiteral("Album"));

class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and starts the observer (a fresh one each call).
    std::shared_ptr<PlayerObserver> startObserver(bool start = true);
    // Reads the store afresh on each call; a load that gives nothing counts as not playing.
    PlayerState stored() const { return store.load().value_or(PlayerState::notPlaying()); }
    void advance(TimeInterval seconds) { scheduler->advance(seconds); }
    // The reasons of the widget reloads logged so far, oldest first.
    QStringList reloadReasons() const;

    QTemporaryDir folder;
    SharedStore store;
    std::shared_ptr<ManualScheduler> scheduler;
    std::shared_ptr<ScriptedPlayers> players = std::make_shared<ScriptedPlayers>();
    std::shared_ptr<TestWidgetCenter> widgets = std::make_shared<TestWidgetCenter>();
    std::shared_ptr<TestPowerSource> power = std::make_shared<TestPowerSource>();
    std::shared_ptr<TestWorkspaceEvents> workspace = std::make_shared<TestWorkspaceEvents>();
    std::shared_ptr<TestWindowList> windows = std::make_shared<TestWindowList>();
    TestDistributedNotificationCenter distributed;
    NotificationCenter local;
    std::unique_ptr<UserDefaults> defaults;
    // Matches the ownPID set in startObserver, so by default the observer sees just its own copy.
    // This list and widgetHost are passed as lambdas that read them when called, so a test can
    // change either after the start.
    std::vector<qint32> copies{4242};
    std::optional<qint64> widgetHost = 777;
    std::vector<QUrl> singlesAsked;
    std::vector<QUrl> notesAsked;
    std::map<QString, QByteArray> answers;  // by URL path + query fragment
    std::vector<SetupCount> setupCounts;
    std::vector<std::set<MusicPlayer>> explained;
    // Declared last so that it is released before the members it was given pointers to, even if
    // TearDown has not reset it.
    std::shared_ptr<PlayerObserver> observer;
};
