// Playback commands, the position check and the shuffle and repeat read after a toggle.

#include "PlayerObserver.h"

#include "Automation.h"
#include "Log/Etching.h"
#include "Logger.h"
#include "PlayerServices.h"
#include "Scheduler.h"
#include "UserDefaults.h"

namespace {

// Seconds a player gets to carry out a seek before its position is read.
constexpr TimeInterval seekSettle = 1.0;
// Seconds between an accepted toggle and the reading of the shuffle and repeat modes.
constexpr TimeInterval modesSettle = 0.5;

bool isSeek(const PlaybackCommand& command)
{
    using K = PlaybackCommand::Kind;
    return command.kind() == K::seek || command.kind() == K::seekForward || command.kind() == K::seekBack;
}

}  // namespace

// Sends the command to the stored state's player, or to the preferred one if none is stored, and
// does the follow-up work in the callback.
void PlayerObserver::perform(const PlaybackCommand& command)
{
    // The store may already show the command's effect, so a command that isn't admitted puts the
    // published state back.
    if (!commands_.admits(command, Date::now())) {
        rewriteState(QStringLiteral("dropped"));
        return;
    }
    // While this is set, checkPosition leaves published_ alone, so a failed command still has the
    // earlier state to return to.
    commands_.isRunning = true;
    const auto stored = store_.load();
    const MusicPlayer player = stored && stored->player ? *stored->player : effects_.players->preferred(std::nullopt);
    const auto self = weak();
    effects_.players->perform(player, command, [self, player, command](bool accepted) {
        auto o = self.lock();
        if (!o) return;
        o->commands_.isRunning = false;
        // The position is read after a seek even if the player refused it, because the stored
        // position may be wrong either way.
        if (isSeek(command))
            o->effects_.scheduler->after(seekSettle, [self] {
                if (auto p = self.lock()) p->checkPosition(PositionCheck::pressed);
            });
        if (accepted) {
            o->scheduleArmReload();
            if (player == MusicPlayer::youTubeMusic)
                for (TimeInterval delay : {0.4, 1.2})
                    o->effects_.scheduler->after(delay, [self] {
                        if (auto p = self.lock()) p->pollTick(false);
                    });
            using K = PlaybackCommand::Kind;
            if (command.kind() == K::toggleShuffle || command.kind() == K::toggleRepeat)
                o->effects_.scheduler->after(modesSettle, [self, player] {
                    if (auto p = self.lock()) p->readModes(player);
                });
        } else {
            o->rewriteState(QStringLiteral("failed"));
            o->explainRefusal(player);
        }
        // Runs after success and failure alike, since either answer may change what is known about
        // refusals.
        o->syncRefusals();
    });
}

void PlayerObserver::rewriteState(const QString& reason)
{
    if (!published_) return;
    // Nothing is written or announced when the store already holds the published state; an empty
    // store differs from it and is filled.
    if (store_.load() == published_) return;
    (void)writeState(*published_);
    changed(reason, Date::now());
}

void PlayerObserver::readModes(MusicPlayer player)
{
    const auto state = store_.load();
    // Another player may have taken over during the settling time, and these modes would not
    // belong to it.
    if (!state || state->player != player) return;
    const auto modes = effects_.players->playbackModes(player);
    if (!modes) return;
    const PlayerState next = state->applying(modes->shuffling, modes->repeating);
    // Taken over even if the store already shows these modes, so that a later failed command
    // doesn't bring back the ones from before the toggle.
    published_ = next;
    if (next == *state) return;
    (void)writeState(next);
    changed(QStringLiteral("modes"), Date::now());
}

void PlayerObserver::explainRefusal(MusicPlayer player)
{
    // The refusal must be both saved and current: one granted during this run, or not yet saved,
    // brings up no alert.
    if (!store_.loadAutomationDenied().contains(player) || !Automation::refusedPlayers(&store_).contains(player)) return;
    if (!effects_.defaults || !effects_.explainAutomation) return;
    const Date now = Date::now();
    if (!AutomationAccess::explainsAgain(effects_.defaults->dateForKey(Automation::explainedAtKey()), now)) return;
    const auto self = weak();
    // Run by the scheduler with a weak reference, so nothing is explained if the observer is gone
    // by then.
    effects_.scheduler->soon([self, player] {
        if (auto o = self.lock()) o->effects_.explainAutomation({player});
    });
}

void PlayerObserver::checkPosition(PositionCheck::Reason cause)
{
    const auto state = store_.load();
    if (!state) return;
    // Comes first because the next line takes positionCheck_ as the sign that checks apply to the
    // current state.
    rescheduleTimers(*state);
    if (!(positionCheck_ && positionCheck_->isValid()) && !PositionCheck::asksAnyway(cause)) return;
    if (!state->player) return;
    const MusicPlayer player = *state->player;
    if (!isReadable(player)) return;
    const Date now = Date::now();

    // Without a known progress there is nothing to correct, so duration and position are fetched
    // together and stored as a new start.
    if (!state->progress) {
        if (player == MusicPlayer::appleMusic && station_) return;
        const auto answer = effects_.players->progress(player);
        if (!answer || answer->trackID != state->trackID) return;
        PlayerState candidate = *state;
        candidate.progress = TrackProgress{answer->duration, answer->position, now};
        if (!writeState(candidate)) return;
        if (!commands_.isRunning) published_ = candidate;
        changed(QStringLiteral("seek"), now);
        return;
    }

    const auto measured = effects_.players->position(player);
    // The song may have changed since the state was stored, and its position must not be applied
    // to the old one.
    if (!measured || measured->trackID != state->trackID) return;
    const auto corrected = state->correctingPosition(measured->seconds, now);
    std::optional<double> drift;
    if (corrected) {
        const TrackProgress& p = *state->progress;
        // A song at 30 seconds, noted 10 seconds ago and still playing, is expected at 40;
        // measured at 43, it has drifted by 3. The expectation is kept between 0 and the duration.
        double predicted = p.position + (state->isPlaying ? now - p.date : 0.0);
        predicted = std::min(std::max(predicted, 0.0), p.duration);
        drift = measured->seconds - predicted;
    }
    checkBackoff_.record(state->trackID, drift);
    // The recorded drift may change the back-off interval, so the timer is fitted again.
    rescheduleTimers(*state);
    PlayerState candidate = corrected.value_or(*state);
    if (state->trackID && candidate.progress) {
        // Counts with the measured position, not the stored one, and on reaching a play adds it to
        // the log before the new state is saved.
        if (tracker().update(*state->trackID, candidate.progress->duration, measured->seconds, state->isPlaying, now)) {
            recordPlay(*state);
            candidate = etched(candidate, log().record(candidate.artist, candidate.album), store_.loadDeckOptions());
        }
    }
    if (candidate == *state) {
        if (PositionCheck::redrawsUnmoved(cause)) {
            if (!commands_.isRunning) published_ = *state;
            changed(QStringLiteral("seek"), now);
        }
        return;
    }
    if (auto saved = store_.save(candidate); !saved) {
        Logger::latency().error("Couldn't save position: %s", saved.error());
        return;
    }
    if (!commands_.isRunning) published_ = candidate;
    // A state that differs only through the recorded play is saved without a reload, unless the
    // cause asks for one anyway.
    if (corrected || PositionCheck::redrawsUnmoved(cause)) changed(QStringLiteral("seek"), now);
}
