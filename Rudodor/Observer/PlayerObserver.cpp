/*
 * Wires the observer to its event sources and turns each event into a reading, a timer change or
 * an announcement. start() runs once, connects the sources and ends with the first readings;
 * finish() stops the helper and, for the last running copy, saves a stopped state. The handlers
 * share the saved state in store_, which they load afresh, treating a missing one as not playing
 * or returning early. Callbacks registered here hold a weak reference, so an event that arrives
 * after the observer is gone does nothing. Going away and coming back form a pair: enterAway()
 * quiets the timers, and leaveAway() reads, catches up on covers and lookups, then decides whether
 * widgets need a reload.
 */
#include "PlayerObserver.h"

#include "Commands/CommandReceiver.h"
#include "DistributedNotifying.h"
#include "Automation.h"
#include "Host/HostApp.h"
#include "System/LinuxWorkspace.h"
#include "Logger.h"
#include "NotificationCenter.h"
#include "NowPlaying/NowPlayingTrigger.h"
#include "PlayerServices.h"
#include "PowerSource.h"
#include "Scheduler.h"
#include "WidgetCenter.h"
#include "WindowCoverage.h"
#include "WorkspaceEvents.h"

#include <QDir>

PlayerObserver::PlayerObserver(SharedStore store, Effects effects) : store_(std::move(store)), effects_(std::move(effects)) {}

PlayerObserver::~PlayerObserver()
{
    // A timer that was never scheduled is a null pointer, hence the check before invalidating.
    for (auto* timer : {&positionCheck_, &coverCheck_, &poll_, &armReload_, &heldReload_})
        if (*timer) (*timer)->invalidate();
}

bool PlayerObserver::commandsAreListened() const { return commandReceiver_ && commandReceiver_->isListening(); }

QString PlayerObserver::playerStateChangedNotification() { return QStringLiteral("com.brovik.rudodor.playerStateChanged"); }
QString PlayerObserver::deckOptionsChangedNotification() { return QStringLiteral("com.brovik.rudodor.deckOptionsChanged"); }
QString PlayerObserver::automationAnsweredNotification() { return QStringLiteral("com.brovik.rudodor.automationAnswered"); }
QString PlayerObserver::listeningHistoryClearedNotification()
{
    return QStringLiteral("com.brovik.rudodor.listeningHistoryCleared");
}

// The welcome's gate exists so that no consent prompt appears before the welcome explains it; where
// reading a player asks nobody, there is nothing to wait for.
bool PlayerObserver::readsEveryPlayer() const { return !effects_.players->readingAsksConsent() || store_.hasSeenWelcome(); }

bool PlayerObserver::isReadable(MusicPlayer player) const
{
    return readsEveryPlayer() || MusicPlayers::answeredAutomation().contains(player);
}

std::optional<TimeInterval> PlayerObserver::pollInterval() const
{
    // An invalidated timer can still be held here, so the pointer alone doesn't tell whether
    // polling runs.
    if (!poll_ || !poll_->isValid()) return std::nullopt;
    return poll_->interval();
}

std::optional<TimeInterval> PlayerObserver::positionCheckInterval() const
{
    if (!positionCheck_ || !positionCheck_->isValid()) return std::nullopt;
    return positionCheck_->interval();
}

bool PlayerObserver::hasArmReload() const { return armReload_ && armReload_->isValid(); }
bool PlayerObserver::hasHeldReload() const { return heldReload_ && heldReload_->isValid(); }

void PlayerObserver::setFullScreenShows(bool shows)
{
    // Setting the same value again must not reschedule the timers. The flag is stored before the
    // calls below, so they already see the new value.
    if (shows == fullScreenShows_) return;
    fullScreenShows_ = shows;
    rescheduleTimers(store_.load().value_or(PlayerState::notPlaying()));
    checkDesktopCovered();
}

bool PlayerObserver::writeState(const PlayerState& state) const { return store_.save(state).has_value(); }

ListeningLog& PlayerObserver::log()
{
    // Loaded on first use and then kept in memory; only reloadListeningLog() in this code replaces
    // the copy.
    if (!log_) log_ = store_.loadListeningLog();
    return *log_;
}

PlayTracker& PlayerObserver::tracker()
{
    // Seeded once from the log's lastCounted, so the first call may also load the log.
    if (!tracker_) tracker_ = PlayTracker(log().lastCounted);
    return *tracker_;
}

// ---- Start ----

void PlayerObserver::start()
{
    // A second pass would register every handler and the coverage timer twice.
    if (started_) return;
    started_ = true;
    // weak() is empty unless a shared_ptr owns the observer; started any other way, every callback
    // below would find nothing and return.
    const auto self = weak();

    // 1. A fresh launch begins running, present and uncovered.
    store_.clearHostQuit();
    // These flags live in the store and outlast the process, so values left by a run that ended
    // without finish() are reset before any event can set them.
    store_.setDesktopCovered(false);
    store_.setHostAway(false);

    // 2. The players' change notices.
    const auto notified = [self](const QString& name, const QVariantMap& userInfo) {
        auto observer = self.lock();
        if (!observer) return;
        // One handler serves both notice sources and finds the player by comparing names. A player
        // with no notice name gives an empty optional, which equals no name and is passed over.
        for (MusicPlayer player : json::allCases<MusicPlayer>())
            if (playbackChanged(player) == name) observer->playerNotified(userInfo, player);
    };
    if (effects_.distributed)
        for (MusicPlayer player : json::allCases<MusicPlayer>())
            if (const auto name = playbackChanged(player))
                observers_.push_back(effects_.distributed->addObserver(
                    *name, [notified](const Notification& note) { notified(note.name, note.userInfo); }));
    if (effects_.makeChangeNotices) changeNotices_ = effects_.makeChangeNotices(notified);

    // 3. Playback commands under this launch's token, delivered to our bus name only.
    if (effects_.distributed) {
        // Without a token no receiver is made, and commandsAreListened() stays false.
        if (const auto token = store_.launchCommandToken()) {
            // A failure to take the name is only logged and the receiver is built all the same, so
            // a receiver that exists is no proof that the name was taken.
            if (auto registered = effects_.distributed->registerService(PlaybackCommand::receiverBusName()); !registered)
                Logger::latency().error("Couldn't take the command bus name: %{public}s", describe(registered.error()));
            commandReceiver_ = std::make_unique<CommandReceiver>(*effects_.distributed, *token,
                                                                 [self](const PlaybackCommand& command) {
                                                                     if (auto o = self.lock()) o->perform(command);
                                                                 });
        }
    }

    // 4, 7, 8, 10-12. The desktop session's events.
    if (effects_.workspace) {
        std::vector<WatchedApplication> watched;
        for (MusicPlayer player : json::allCases<MusicPlayer>())
            if (const auto id = bundleID(player)) watched.push_back({*id, {}});
        for (Browser browser : json::allCases<Browser>()) watched.push_back({bundleID(browser), {}});
        // Must run before the shared Chromium entry is added below: the loop replaces the prefixes
        // of applications it knows and could overwrite the ones given there.
        for (WatchedApplication& app : watched)
            if (const auto known = linuxApplication(app.bundleID)) app.busNamePrefixes = known->busNamePrefixes;
        // Chromium-based browsers share one media-player name; a tab that goes counts as the browser's.
        watched.push_back({bundleID(Browser::chrome), {QStringLiteral("org.mpris.MediaPlayer2.chromium")}});
        effects_.workspace->watch(std::move(watched));

        // Wraps a member function without arguments in a weak callback. The call goes through
        // o.get() because shared_ptr has no ->* operator.
        const auto run = [self](void (PlayerObserver::*step)()) {
            return [self, step] {
                if (auto o = self.lock()) (o.get()->*step)();
            };
        };
        WorkspaceHandlers handlers;
        handlers.applicationTerminated = [self](const QString& id) {
            if (auto o = self.lock()) o->applicationTerminated(id);
        };
        handlers.mediaPlayerChanged = [self](const QString&) {
            if (auto o = self.lock()) o->mediaPlayerChanged();
        };
        handlers.screenParametersDidChange = run(&PlayerObserver::checkDesktopCovered);
        handlers.accessibilityDisplayOptionsDidChange = [self] {
            if (auto o = self.lock()) o->changed(QStringLiteral("motion"), Date::now());
        };
        // Screen sleep and a lost session share one flag, not a count: after both, the first
        // return event already ends the absence.
        handlers.screensDidSleep = run(&PlayerObserver::enterAway);
        handlers.sessionDidResignActive = run(&PlayerObserver::enterAway);
        handlers.screensDidWake = run(&PlayerObserver::leaveAway);
        handlers.sessionDidBecomeActive = run(&PlayerObserver::leaveAway);
        handlers.didWake = run(&PlayerObserver::systemWoke);
        effects_.workspace->setHandlers(std::move(handlers));
    }

    // 5. Low Power Mode and the power source.
    if (effects_.power)
        effects_.power->setChangeHandler([self] {
            if (auto o = self.lock()) o->powerStateChanged();
        });

    // 6. The coverage check every 2 s.
    coverCheck_ = effects_.scheduler->schedule(2.0, 2.0, 0.5, [self] {
        if (auto o = self.lock()) o->checkDesktopCovered();
    });

    // 9, 13, 14. The program's own notices.
    if (effects_.local) {
        observers_.push_back(effects_.local->addObserver(deckOptionsChangedNotification(), [self](const Notification&) {
            if (auto o = self.lock()) o->deckOptionsChanged();
        }));
        observers_.push_back(
            effects_.local->addObserver(listeningHistoryClearedNotification(), [self](const Notification&) {
                if (auto o = self.lock()) o->reloadListeningLog();
            }));
        observers_.push_back(effects_.local->addObserver(automationAnsweredNotification(), [self](const Notification&) {
            // Reads at once, so a newly given answer takes effect without waiting for the next
            // poll.
            if (auto o = self.lock()) o->readNow();
        }));
    }

    // 15. The now-playing helper.
    if (effects_.makeTrigger) {
        trigger_ = effects_.makeTrigger(
            store_.nowPlayingHelperFolder(),
            [self] {
                if (auto o = self.lock()) o->scheduleTriggeredRead();
            },
            [self] {
                if (auto o = self.lock()) o->triggerStatusChanged();
            });
        // trigger_ is assigned before start(), so a callback that fires during start() already
        // finds it set.
        if (trigger_) trigger_->start();
    }

    // 16-19.
    published_ = store_.load();
    // Until the players have been read once, no reading could tell a player that plays from one that
    // has not answered yet: the first reading waits for them, and nothing else does.
    if (effects_.whenPlayersReady)
        effects_.whenPlayersReady([self] {
            if (auto o = self.lock()) o->readNow();
        });
    // Where whenPlayersReady is absent, this is the only reading start() asks for.
    readNow();
    for (MusicPlayer player : json::allCases<MusicPlayer>()) confirmAutomation(player);
    effects_.widgets->reloadAllTimelines();
    effects_.widgets->reloadAllControls();
}

void PlayerObserver::whenFirstRead(std::function<void()> then)
{
    // Asked after start(): the first reading waits on the same moment and was asked for first.
    if (effects_.whenPlayersReady) effects_.whenPlayersReady(std::move(then));
    else then();
}

// ---- Automation confirmation ----

void PlayerObserver::confirmAutomation(MusicPlayer player)
{
    // Goes further only before the welcome, where reading asks for consent and this player has not
    // answered yet.
    if (readsEveryPlayer() || MusicPlayers::answeredAutomation().contains(player)) return;
    if (!effects_.players->isRunning(player) || confirming_.contains(player)) return;
    if (!effects_.defaults || !Automation::allowedPlayers(&store_, *effects_.defaults).contains(player)) return;
    // Marked before the check begins, so a second call in the meantime stops above; the callback
    // takes the mark away.
    confirming_.insert(player);
    const auto self = weak();
    // The false means the user is not prompted. The callback ignores its bool and looks at the
    // process-wide answers instead, which are up to date by then.
    effects_.players->checkAutomation(player, false, [self, player](bool) {
        auto o = self.lock();
        if (!o) return;
        o->confirming_.erase(player);
        (void)o->store_.saveAutomationDenied(Automation::refusedPlayers(&o->store_));
        // The welcome may have been seen while the check ran, so it is asked again here.
        if (o->store_.hasSeenWelcome() || MusicPlayers::answeredAutomation().contains(player)) o->readNow();
    });
}

// ---- System events ----

void PlayerObserver::powerStateChanged()
{
    changed(QStringLiteral("power"), Date::now());
    rescheduleTimers(store_.load().value_or(PlayerState::notPlaying()));
}

void PlayerObserver::deckOptionsChanged()
{
    const auto state = store_.load();
    if (!state) return;
    // While a command runs, published_ is left as it is; otherwise it takes the state just loaded.
    if (!commands_.isRunning) published_ = state;
    kindsAskedAt_ = Date::now();
    queryPlacedKinds();
    rescheduleTimers(*state);
    // One pending reload covers a burst: three saves before the timer fires still schedule a
    // single reload.
    if (!hasArmReload()) scheduleArmReload();
}

void PlayerObserver::enterAway()
{
    isAway_ = true;
    store_.setHostAway(true);
    // Only the timers are told that nothing plays. The saved state keeps its song, which
    // leaveAway() needs later.
    rescheduleTimers(PlayerState::notPlaying());
}

void PlayerObserver::leaveAway()
{
    isAway_ = false;
    store_.setHostAway(false);
    kindsAskedAt_ = Date::now();
    queryPlacedKinds();
    // Taken before the reading, so a reload the reading causes counts as later. If the return is
    // at 100 s and the reading reloads at 100.2 s, the last line stays quiet; if the last reload
    // was at 40 s and a song plays, it announces "wake".
    const Date returned = Date::now();
    readNow();
    if (catchUpAfterAway()) return;
    // A reload still pending is announced even when nothing plays now.
    if (reloadPending_) {
        changed(QStringLiteral("wake"), Date::now());
        return;
    }
    const auto state = store_.load();
    if (lastReload_ < returned && state && state->isPlaying) changed(QStringLiteral("wake"), Date::now());
}

bool PlayerObserver::catchUpAfterAway()
{
    const auto state = store_.load();
    if (!state || !state->player) return false;
    if (state->trackID) {
        // The cover for this song is already on its way, so no second fetch starts, and true keeps
        // leaveAway() from announcing "wake" itself.
        if (coverFetching_ == state->trackID) return true;
        // Lookups run only if the song is the one noted in awayTrack_. A state without a track id
        // has nothing to compare, so the branch below runs them when no track was noted.
        if (awayTrack_ == state->trackID) {
            lookUpSingle(*state);
            lookUpAlbumNotes(*state);
        }
    } else if (!awayTrack_) {
        lookUpSingle(*state);
        lookUpAlbumNotes(*state);
    }
    awayTrack_.reset();
    return fetchCoverIfNeeded(*state, *state->player, Date::now());
}

void PlayerObserver::systemWoke()
{
    const auto self = weak();
    // This reading comes 3 s after the wake, separate from the immediate one leaveAway() makes.
    effects_.scheduler->after(3.0, [self] {
        if (auto o = self.lock()) o->readNow();
    });
}

void PlayerObserver::reloadListeningLog() { log_ = store_.loadListeningLog(); }

void PlayerObserver::applicationTerminated(const QString& bundleID)
{
    // A browser is not itself a player, so its end leads to a poll that finds out what is left. An
    // id that is neither browser nor player is ignored.
    if (Browsers::fromBundleID(bundleID)) {
        pollTick(false);
        return;
    }
    if (const auto player = MusicPlayers::fromBundleID(bundleID)) playerQuit(*player);
}

// The player is gone and can't be asked, so a stopped reading is made up and applied directly.
void PlayerObserver::playerQuit(MusicPlayer player) { apply(PlaybackInfo::stopped(), player); }

// A player that arrives already playing may say nothing until its next song, and one that leaves
// may have been the one shown: every arrival and departure is read at once. Names come and go in
// bursts (a browser's sessions), so one read follows them all.
void PlayerObserver::mediaPlayerChanged()
{
    if (playersReadPending_) return;
    playersReadPending_ = true;
    const auto self = weak();
    effects_.scheduler->soon([self] {
        auto o = self.lock();
        if (!o) return;
        // Cleared before reading, so a change that arrives during the reading can queue another
        // one.
        o->playersReadPending_ = false;
        o->readNow();
    });
}

// ---- Quit ----

void PlayerObserver::finish()
{
    if (finished_) return;
    finished_ = true;
    if (trigger_) trigger_->stop();
    const std::vector<qint32> pids = effects_.runningCopies ? effects_.runningCopies() : std::vector<qint32>{};
    // The helper belongs to this process and is stopped in any case, but the shared folder is
    // still in use while another copy runs, so it is left alone.
    if (!HostApp::isLastInstance(pids, effects_.ownPID)) return;
    (void)store_.markHostQuit();
    store_.setDesktopCovered(false);
    store_.setHostAway(false);
    const auto state = store_.load();
    if (!state) return;
    // A saved state may name no player, yet the stopped reading needs one, so the preferred player
    // stands in.
    const MusicPlayer player = state->player ? *state->player : effects_.players->preferred(std::nullopt);
    (void)writeState(state->applying(PlaybackInfo::stopped(), player, Date::now()));
    // Reloaded last, so that the widgets load the stopped state just written.
    effects_.widgets->reloadAllTimelines();
    effects_.widgets->reloadAllControls();
}
