// Readings of the players: pushed notices paced at 0.25 s, reads of every player, the YouTube Music
// poll, the now-playing helper's news and the Automation refusal bookkeeping.

#include "PlayerObserver.h"

#include "Automation.h"
#include "Logger.h"
#include "NowPlaying/NowPlayingTrigger.h"
#include "PlayerServices.h"
#include "Scheduler.h"

#include <algorithm>

namespace {

// Brings readings in by three roads: notices pushed by players, a full read of the players in
// readNow, and the poll of YouTube Music. Notices and polls go through report, which spaces them
// out, then through apply, which decides whether the stored state should follow that player;
// readNow calls publish directly. station_, pendingReports_ and youTubeMusicResumesAt_ carry state
// from one call to the next. Most roads end in syncRefusals, which saves the set of players that
// refuse Automation.
constexpr TimeInterval triggeredReadSpacing = 1.05;
constexpr TimeInterval newsRecheck = 1.0;
constexpr TimeInterval youTubeMusicBackOff = 30;

}  // namespace

void PlayerObserver::playerNotified(const QVariantMap& userInfo, MusicPlayer player)
{
    if (!MusicPlayers::carriesPlayerState(userInfo)) return;
    report(::playbackInfo(player, userInfo), player);
}

// Held readings mean a flush is already scheduled, so this one joins them and replaces an older
// reading of the same player. Two notices from Spotify and one from Apple Music during one wait
// leave two readings to apply.
void PlayerObserver::report(const PlaybackInfo& info, MusicPlayer player)
{
    if (!pendingReports_.empty()) {
        pendingReports_[player] = info;
        return;
    }
    const TimeInterval delay = reportPacer_.reserve(Date::now());
    if (delay > 0) {
        pendingReports_[player] = info;
        const auto self = weak();
        effects_.scheduler->after(delay, [self] {
            if (auto o = self.lock()) o->flushReports();
        });
        return;
    }
    apply(info, player);
}

void PlayerObserver::flushReports()
{
    std::map<MusicPlayer, PlaybackInfo> held;
    // Emptied before applying, so a report that arrives meanwhile is not lost with this batch and
    // can schedule a flush of its own.
    held.swap(pendingReports_);
    // A browser tab first; the desktop players keep their order.
    std::vector<MusicPlayer> order = json::allCases<MusicPlayer>();
    std::stable_partition(order.begin(), order.end(), [](MusicPlayer p) { return p == MusicPlayer::youTubeMusic; });
    for (MusicPlayer player : order)
        if (const auto it = held.find(player); it != held.end()) apply(it->second, player);
}

void PlayerObserver::apply(PlaybackInfo info, MusicPlayer player)
{
    confirmAutomation(player);

    if (player == MusicPlayer::appleMusic) {
        // A notice that looks like a stream update or a new station may be incomplete, so the
        // player is asked directly; if it gives no answer, the notice is used as it is.
        if (MusicPlayers::isStreamUpdate(info, station_) || MusicPlayers::mayBeNewStation(info, station_))
            if (isReadable(MusicPlayer::appleMusic))
                if (auto fresh = effects_.players->currentInfo(MusicPlayer::appleMusic, false)) info = *fresh;
        // A reading without a station keeps the old one only if its title is the station's name:
        // with "Jazz Radio" saved, the title "Jazz Radio" keeps it and any other title clears it.
        if (info.station)
            station_ = info.station;
        else if (!(station_ && *station_ == info.title))
            station_.reset();
    }

    const PlayerState stored = store_.load().value_or(PlayerState::notPlaying());
    if (!stored.follows(player, info)) return syncRefusals();
    if (info.status == PlaybackInfo::Status::playing) {
        if (effects_.sendSetupCount) effects_.sendSetupCount(SetupCount::playing);
        publish(info, player);
    } else {
        bool published = false;
        // When one player stops, the first other player found playing or paused takes over the
        // display. Only if there is none is the stop itself published.
        if (info.status == PlaybackInfo::Status::stopped) {
            for (MusicPlayer other : json::allCases<MusicPlayer>()) {
                if (other == player || !isReadable(other)) continue;
                const auto reading = otherPlayerReading(other);
                if (reading && reading->second.status != PlaybackInfo::Status::stopped) {
                    publish(reading->second, reading->first);
                    published = true;
                    break;
                }
            }
        }
        if (!published) {
            publish(info, player);
            // A paused desktop player leaves room for a browser tab. The poll runs on a later
            // turn, after this state has been published, and reads the tab because the stored
            // player is not YouTube Music.
            if (info.status == PlaybackInfo::Status::paused && player != MusicPlayer::youTubeMusic &&
                youTubeMusicReadable()) {
                const auto self = weak();
                effects_.scheduler->soon([self] {
                    if (auto o = self.lock()) o->pollTick(false);
                });
            }
        }
    }
    syncRefusals();
}

// Picks one reading from all the players: the first one playing, else the player last shown, else
// the first that answered. With none, it must tell "no answer" from "nothing runs" before it
// publishes a stop.
void PlayerObserver::readNow()
{
    if (effects_.playersReady && !effects_.playersReady()) return;  // read once they are
    const auto stored = store_.load();
    std::optional<MusicPlayer> last;
    if (stored && stored->player) last = *stored->player;
    std::vector<std::pair<MusicPlayer, PlaybackInfo>> kept;
    bool desktopRunsUnread = false;
    for (MusicPlayer player : json::allCases<MusicPlayer>()) {
        if (!isReadable(player)) continue;
        const auto reading = effects_.players->currentInfo(player, false);
        if (!reading) {
            // A desktop player that runs but gives no answer may still be playing, which matters
            // below before a stop is published.
            if (player != MusicPlayer::youTubeMusic && effects_.players->isRunning(player)) desktopRunsUnread = true;
            continue;
        }
        // A stopped tab counts only if YouTube Music was the player shown; otherwise it could be
        // chosen over the empty result handled below.
        if (player == MusicPlayer::youTubeMusic && reading->status == PlaybackInfo::Status::stopped &&
            last != MusicPlayer::youTubeMusic)
            continue;
        kept.emplace_back(player, *reading);
    }
    if (!kept.empty()) {
        auto chosen = std::find_if(kept.begin(), kept.end(),
                                   [](const auto& p) { return p.second.status == PlaybackInfo::Status::playing; });
        if (chosen == kept.end())
            chosen = std::find_if(kept.begin(), kept.end(), [&](const auto& p) { return last == p.first; });
        if (chosen == kept.end()) chosen = kept.begin();
        // This path does not pass through apply, so the station has to be set here for the next
        // notice to be compared with.
        if (chosen->first == MusicPlayer::appleMusic) station_ = chosen->second.station;
        publish(chosen->second, chosen->first);
        syncRefusals();
        return;
    }
    if (!readsEveryPlayer()) {
        syncRefusals();
        return;
    }
    // The desktop player that gave no answer may be the one shown, so its state stays; a player that
    // is not running any more plays nothing, whatever the state left by an earlier run says.
    const bool shownIsGone = stored && stored->isPlaying && stored->player && !effects_.players->isRunning(*stored->player);
    if (desktopRunsUnread && !shownIsGone) {
        if (stored) rescheduleTimers(*stored);
        syncRefusals();
        return;
    }
    // The stop is published under the player last shown, or the preferred one when nothing was
    // stored.
    publish(PlaybackInfo::stopped(), last ? *last : effects_.players->preferred(std::nullopt));
    syncRefusals();
}

bool PlayerObserver::youTubeMusicReadable()
{
    if (!effects_.players->isRunning(MusicPlayer::youTubeMusic) || !isReadable(MusicPlayer::youTubeMusic)) return false;
    return effects_.defaults && Automation::allowedPlayers(&store_, *effects_.defaults).contains(MusicPlayer::youTubeMusic);
}

// Passes several gates before the costly read of the browser. triggered forces the read past the
// cheap checks, but not past a playing desktop player or a back-off.
void PlayerObserver::pollTick(bool triggered)
{
    const auto state = store_.load();
    if (!state) return;
    // Readability alone: a browser that has just ended must still be read, so that its tab reads as a
    // stop, and a browser's first tab must be read before YouTube Music can count as allowed.
    if (!isReadable(MusicPlayer::youTubeMusic)) return;
    // The next poll is planned before the returns below, so a skipped read does not end the
    // polling.
    reschedulePoll(*state);
    if (state->player != MusicPlayer::youTubeMusic && state->isPlaying) return;
    const Date now = Date::now();
    if (now < youTubeMusicResumesAt_) return;

    // Another player's state is on show and not playing, so a tab that has started can be found
    // only by reading.
    bool read = triggered || state->player != MusicPlayer::youTubeMusic;
    if (!read) {
        if (!state->trackID)
            read = true;
        else if (!state->isPlaying && now - lastYouTubeMusicSearch_ >= Polling::youTubeMusicSearchInterval(*state, now))
            read = true;
        else if (effects_.players->youTubeMusicMayHaveChanged())
            read = true;
    }
    if (!read) {
        // The cheap check itself may time out. Polls then pause for 30 seconds, so a browser that
        // hangs is not asked at every tick.
        if (MusicPlayers::youTubeMusicTimedOut()) youTubeMusicResumesAt_ = now + youTubeMusicBackOff;
        return;
    }

    lastYouTubeMusicSearch_ = now;
    const auto reading = effects_.players->currentInfo(MusicPlayer::youTubeMusic, true);
    if (reading) {
        const bool ours = state->player == MusicPlayer::youTubeMusic;
        // A tab that is not playing is news only if it is the one shown; otherwise it would push a
        // paused desktop player off the display.
        if (reading->status == PlaybackInfo::Status::playing || ours) {
            // A stop with no track stored would change nothing. Otherwise report leads to apply,
            // which ends in syncRefusals, hence the early return.
            if (!(reading->status == PlaybackInfo::Status::stopped && !state->trackID)) {
                report(*reading, MusicPlayer::youTubeMusic);
                return;
            }
        }
    } else if (effects_.players->isRunning(MusicPlayer::youTubeMusic) && !MusicPlayers::youTubeMusicRefusal()) {
        // The browser runs, gave no answer and did not refuse, so it is left alone for a while. A
        // refusal brings no pause and is recorded below.
        youTubeMusicResumesAt_ = now + youTubeMusicBackOff;
    }
    syncRefusals();
}

void PlayerObserver::scheduleTriggeredRead()
{
    if (triggeredReadPending_) return;
    triggeredReadPending_ = true;
    // A read 0.4 seconds after the last one waits another 0.65; after 1.05 seconds or more the
    // delay is zero. Requests that come in during the wait share the one read.
    const TimeInterval delay = std::max(0.0, triggeredReadSpacing - (Date::now() - lastTriggeredRead_));
    const auto self = weak();
    effects_.scheduler->after(delay, [self] {
        auto o = self.lock();
        if (!o) return;
        // Cleared before the poll, so news that comes in during the read can ask for another.
        o->triggeredReadPending_ = false;
        o->lastTriggeredRead_ = Date::now();
        o->pollTick(true);
    });
}

void PlayerObserver::triggerStatusChanged()
{
    rescheduleTimers(store_.load().value_or(PlayerState::notPlaying()));
    if (positionNewsPending_ || !trigger_ || !trigger_->app()) return;
    // Loads the state and the news afresh at each call, so the second test sees the result of the
    // first check. It holds a bare this, so the delayed call may run it only after the lock has
    // succeeded.
    const auto disagrees = [this] {
        const auto& news = trigger_ ? trigger_->app() : std::optional<AppNews>{};
        const auto state = store_.load();
        if (!news || !state) return false;
        const Date now = Date::now();
        return Polling::isOff(*state, news->bundleID, news->title, news->position(now), now);
    };
    if (!disagrees()) return;
    positionNewsPending_ = true;
    checkPosition(PositionCheck::told);
    const auto self = weak();
    // One check may come too early for the player's own position to have caught up, so a second
    // follows after a second if the two still disagree. positionNewsPending_ keeps further news
    // from starting more checks until then.
    effects_.scheduler->after(newsRecheck, [self, disagrees] {
        auto o = self.lock();
        if (!o) return;
        o->positionNewsPending_ = false;
        if (disagrees()) o->checkPosition(PositionCheck::told);
    });
}

std::optional<std::pair<MusicPlayer, PlaybackInfo>> PlayerObserver::otherPlayerReading(MusicPlayer player)
{
    const auto reading = effects_.players->currentInfo(player, true);
    if (!reading) return std::nullopt;
    return std::make_pair(player, *reading);
}

void PlayerObserver::syncRefusals()
{
    const std::set<MusicPlayer> refused = Automation::refusedPlayers(&store_);
    const std::set<MusicPlayer> saved = store_.loadAutomationDenied();
    if (refused == saved) return;
    (void)store_.saveAutomationDenied(refused);
    QStringList names;
    for (MusicPlayer p : refused) names << QLatin1Char('"') + json::rawValue(p) + QLatin1Char('"');
    names.sort();
    Logger::latency().error("Automation refused by %{public}s", QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']'));
    std::set<MusicPlayer> newly;
    // Only players that were not in the saved set are explained. With Spotify saved, and Spotify
    // and Apple Music refusing now, the explanation names Apple Music alone.
    std::set_difference(refused.begin(), refused.end(), saved.begin(), saved.end(), std::inserter(newly, newly.end()));
    if (newly.empty() || !effects_.explainAutomation) return;
    const auto self = weak();
    effects_.scheduler->soon([self, newly] {
        if (auto o = self.lock()) o->effects_.explainAutomation(newly);
    });
}
