#pragma once
// The now-playing driver of the main program: follows the players (their change notices, polls and
// the now-playing helper), folds every reading into "state.json" of the shared folder, performs the
// widgets' playback commands, fetches covers, colours and album notes, keeps the listening log, and
// asks the desktop widgets to reload. One instance per process, on the main thread. Every platform
// effect comes in through Effects so that the whole of it runs in tests under virtual time.

#include "Commands/Pacer.h"
#include "Commands/PlaybackCommand.h"
#include "Date.h"
#include "Log/ListeningLog.h"
#include "Log/PlayTracker.h"
#include "Net/HttpFetch.h"
#include "Notes/AlbumNotes.h"
#include "ObserverToken.h"
#include "Player/MusicPlayer.h"
#include "Player/PlayerState.h"
#include "Setup/SetupCount.h"
#include "Store/SharedStore.h"
#include "Timing/Polling.h"
#include "Widgets/WidgetReloads.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CommandReceiver;
class DistributedNotifying;
class NotificationCenter;
class NowPlayingTrigger;
class PlayerServices;
class PowerSource;
class ScheduledTimer;
class Scheduler;
class UserDefaults;
class WidgetCenter;
class WindowList;
class WorkspaceEvents;

// Delivers the players' change notices ("com.spotify.client.PlaybackStateChanged" and kin) with the
// user info a reading expects. Lives while the observer runs.
class PlayerChangeNotices {
public:
    using Handler = std::function<void(const QString& notificationName, const QVariantMap& userInfo)>;
    virtual ~PlayerChangeNotices() = default;
};

class PlayerObserver : public std::enable_shared_from_this<PlayerObserver> {
public:
    struct Effects {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<PlayerServices> players;
        std::shared_ptr<WidgetCenter> widgets;
        std::shared_ptr<PowerSource> power;
        std::shared_ptr<WorkspaceEvents> workspace;
        std::shared_ptr<WindowList> windows;
        DistributedNotifying* distributed = nullptr;  // the players' notices and the widgets' commands
        NotificationCenter* local = nullptr;          // the in-process centre
        UserDefaults* defaults = nullptr;             // the main program's settings
        // The widget host's process, whose windows are the desktop widgets.
        std::function<std::optional<qint64>()> widgetHostPID;
        // The players' change notices from the players themselves; may give nothing.
        std::function<std::unique_ptr<PlayerChangeNotices>(PlayerChangeNotices::Handler)> makeChangeNotices;
        // Whether the players can be read yet, and a way to hear once they can (on the main thread).
        // Without them the players are readable from the start.
        std::function<bool()> playersReady;
        std::function<void(std::function<void()> then)> whenPlayersReady;
        // The now-playing helper's driver; nothing when it cannot be set up.
        std::function<std::shared_ptr<NowPlayingTrigger>(const QString& copies, std::function<void()> browserChanged,
                                                         std::function<void()> statusChanged)>
            makeTrigger;
        // Process ids of the running copies of the main program, and this one's.
        std::function<std::vector<qint32>()> runningCopies;
        qint32 ownPID = 0;
        // The single and album-notes lookups' fetch (iTunes Search).
        HttpFetch singlesFetch;
        HttpFetch albumNotesFetch;
        // Work off the main thread whose result comes back to it.
        std::function<void(std::function<void()> work, std::function<void()> then)> offMain;
        // The setup-count sender.
        std::function<void(SetupCount)> sendSetupCount;
        // Shows the Automation explanation for newly refused players.
        std::function<void(const std::set<MusicPlayer>&)> explainAutomation;
        // Whether a theme id names a cassette deck (the theme catalogue's answer; false for unknown ids).
        std::function<bool(const QString& themeID)> isCassetteTheme;

        // The real ones: session bus, system bus, the main loop, the process table.
        static Effects live();
    };

    // The reasons a change is announced with.
    static constexpr const char* largeWidgetKind = "OrvoLargeWidget";

    PlayerObserver(SharedStore store, Effects effects);
    ~PlayerObserver();
    PlayerObserver(const PlayerObserver&) = delete;
    PlayerObserver& operator=(const PlayerObserver&) = delete;

    // Registers the observers, creates the coverage timer, starts the now-playing helper and reads
    // every player. Once per process.
    void start();
    // Stops the now-playing helper; the last running copy leaves the shared folder as "not running".
    void finish();
    // `then` runs once the first reading of every player has been published (at once, queued, when
    // it has been already; directly where the players are readable from the start).
    void whenFirstRead(std::function<void()> then);

    // Set by the full-screen turntable; a change reschedules the timers and checks the coverage.
    bool fullScreenShows() const { return fullScreenShows_; }
    void setFullScreenShows(bool shows);
    // Set by the live wallpaper, which reschedules the timers itself.
    bool wallpaperShows() const { return wallpaperShows_; }
    void setWallpaperShows(bool shows) { wallpaperShows_ = shows; }
    // Runs on every announced change, before the widgets are asked to reload.
    void addChangeCallback(std::function<void()> callback) { onChange_.push_back(std::move(callback)); }

    // A playback command from a widget, an intent or the full-screen page.
    void perform(const PlaybackCommand& command);
    // Reads every player now (after an Automation answer, for instance).
    void readNow();
    // Low Power Mode or the power source changed.
    void powerStateChanged();
    // The deck options were saved elsewhere in the program.
    void deckOptionsChanged();
    // Announces a change that is not a reading, for the shell's widget repair.
    void changed(const QString& reason, Date at);
    void rescheduleTimers(const PlayerState& state);

    // ---- What the shell and tests look at ----
    const SharedStore& store() const { return store_; }
    const std::shared_ptr<PlayerServices>& players() const { return effects_.players; }
    const std::optional<PlayerState>& published() const { return published_; }
    bool isAway() const { return isAway_; }
    const std::optional<std::set<QString>>& placedKinds() const { return placedKinds_; }
    bool commandsAreListened() const;
    const std::shared_ptr<NowPlayingTrigger>& trigger() const { return trigger_; }
    // The timers now running (absent when stopped).
    std::optional<TimeInterval> pollInterval() const;
    std::optional<TimeInterval> positionCheckInterval() const;
    bool hasArmReload() const;
    bool hasHeldReload() const;

    // The four in-process notification names the program's windows and controllers exchange.
    static QString playerStateChangedNotification();    // "com.brovik.rudodor.playerStateChanged"
    static QString deckOptionsChangedNotification();    // "com.brovik.rudodor.deckOptionsChanged"
    static QString automationAnsweredNotification();    // "com.brovik.rudodor.automationAnswered"
    static QString listeningHistoryClearedNotification();  // "com.brovik.rudodor.listeningHistoryCleared"

    // Whether a reading of this player is allowed now: reading asks nobody, the welcome was seen, or
    // the player answered the Automation question during this launch.
    bool isReadable(MusicPlayer player) const;
    // Whether every player may be read whatever it answered: reading asks nobody or the welcome was seen.
    bool readsEveryPlayer() const;

    // ---- Steps (public so that the scenario tests can drive them one by one) ----
    void playerNotified(const QVariantMap& userInfo, MusicPlayer player);
    void report(const PlaybackInfo& info, MusicPlayer player);
    void apply(PlaybackInfo info, MusicPlayer player);
    void pollTick(bool triggered);
    void publish(const PlaybackInfo& info, MusicPlayer player);
    void checkPosition(PositionCheck::Reason cause);
    void checkDesktopCovered();
    void enterAway();
    void leaveAway();
    void systemWoke();
    void applicationTerminated(const QString& bundleID);
    void mediaPlayerChanged();

private:
    // ---- Readings, pacing, merging ----
    void flushReports();
    std::optional<std::pair<MusicPlayer, PlaybackInfo>> otherPlayerReading(MusicPlayer player);
    bool youTubeMusicReadable();
    void scheduleTriggeredRead();
    void triggerStatusChanged();
    void syncRefusals();
    void confirmAutomation(MusicPlayer player);
    void playerQuit(MusicPlayer player);
    bool catchUpAfterAway();
    void reloadListeningLog();

    // ---- Commands ----
    void rewriteState(const QString& reason);
    void readModes(MusicPlayer player);
    void explainRefusal(MusicPlayer player);

    // ---- Changes, reloads, timers ----
    void reloadWidgets(const QString& reason, Date changeDate);
    void reloadLargeWidget();
    void reschedulePoll(const PlayerState& state);
    bool triggerReportsPlayer(const PlayerState& state) const;
    void refreshPlacedKinds();
    void queryPlacedKinds();
    void scheduleArmReload();
    bool tracksSong(const DeckCustomization::Options& options) const;
    bool isCassetteDeck() const;
    bool lowPower() const;
    bool widgetPlaced() const { return !placedKinds_ || !placedKinds_->empty(); }

    // ---- Covers ----
    bool fetchCoverIfNeeded(const PlayerState& state, MusicPlayer player, Date at);
    void showWithoutCover(const QString& trackID, Date at);
    void fetchCover(const QString& trackID, MusicPlayer player, std::function<void()> completion);
    void saveCover(const QString& trackID, const QByteArray& data, bool pictureDisc, std::function<void()> completion);
    void coverFetchEnded(const QString& trackID, Date at);

    // ---- Singles, notes, the listening log ----
    void lookUpSingle(const PlayerState& state);
    void lookUpAlbumNotes(const PlayerState& state);
    void recordPlay(const PlayerState& state);
    ListeningLog& log();
    PlayTracker& tracker();

    // ---- Coverage ----
    bool desktopWidgetsHidden() const;

    bool writeState(const PlayerState& state) const;
    std::weak_ptr<PlayerObserver> weak() { return weak_from_this(); }

    SharedStore store_;
    Effects effects_;

    std::vector<ObserverToken> observers_;
    std::unique_ptr<CommandReceiver> commandReceiver_;
    std::unique_ptr<PlayerChangeNotices> changeNotices_;
    std::optional<PlayerState> published_;
    std::shared_ptr<ScheduledTimer> positionCheck_;
    std::shared_ptr<ScheduledTimer> coverCheck_;
    std::optional<Date> widgetsHiddenSince_;
    std::shared_ptr<ScheduledTimer> poll_;
    std::shared_ptr<ScheduledTimer> armReload_;
    Date lastReload_ = Date::distantPast();
    ReloadCoalescer reloadSpacing_;
    std::shared_ptr<ScheduledTimer> heldReload_;
    bool heldUndoesPress_ = false;
    bool isAway_ = false;
    bool reloadPending_ = false;
    std::optional<QString> awayTrack_;
    ControlReloads controls_;
    PositionCheckBackoff checkBackoff_;
    std::optional<std::set<QString>> placedKinds_;
    Date kindsAskedAt_ = Date::distantPast();
    std::set<MusicPlayer> confirming_;
    std::optional<QString> coverless_;
    std::optional<QString> shownWithoutCover_;
    std::optional<QString> coverFetching_;
    std::optional<QString> station_;
    std::optional<ListeningLog> log_;
    std::optional<PlayTracker> tracker_;
    CommandFilter commands_;
    Pacer reportPacer_{0.25};
    std::map<MusicPlayer, PlaybackInfo> pendingReports_;
    std::shared_ptr<NowPlayingTrigger> trigger_;
    bool positionNewsPending_ = false;
    Date lastTriggeredRead_ = Date::distantPast();
    bool triggeredReadPending_ = false;
    bool playersReadPending_ = false;
    Date youTubeMusicResumesAt_ = Date::distantPast();
    Date lastYouTubeMusicSearch_ = Date::distantPast();
    bool wallpaperShows_ = false;
    bool fullScreenShows_ = false;
    std::vector<std::function<void()>> onChange_;
    bool started_ = false;
    bool finished_ = false;
};
