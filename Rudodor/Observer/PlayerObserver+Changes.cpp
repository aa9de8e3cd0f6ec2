// Announcing a change, the spaced widget reloads, and the poll, position-check and tonearm timers.

#include "PlayerObserver.h"

#include "Logger.h"
#include "NotificationCenter.h"
#include "NowPlaying/NowPlayingTrigger.h"
#include "PowerSource.h"
#include "Scheduler.h"
#include "WidgetCenter.h"

#include <cmath>

namespace {

// Seconds between two queries for the placed widgets.
constexpr TimeInterval placedKindsRefresh = 300;
constexpr TimeInterval armTolerance = 0.5;

}  // namespace

bool PlayerObserver::lowPower() const { return effects_.power && effects_.power->isLowPowerModeEnabled(); }

bool PlayerObserver::isCassetteDeck() const
{
    // Without a saved theme or a theme test the deck counts as no cassette deck.
    const auto theme = store_.loadThemeID();
    return theme && effects_.isCassetteTheme && effects_.isCassetteTheme(*theme);
}

bool PlayerObserver::tracksSong(const DeckCustomization::Options& options) const
{
    return isCassetteDeck() ? options.showsProgressBar() : options.tracksPosition();
}

// Tells the callbacks and the local listeners at once, while the widget reload may be put off, by
// absence or by the spacing.
void PlayerObserver::changed(const QString& reason, Date at)
{
    // Iterates over a copy, so a callback may add or remove entries of onChange_.
    for (const auto& callback : std::vector(onChange_)) callback();
    if (effects_.local) effects_.local->post(playerStateChangedNotification());

    if (isAway_) {
        // Nobody sees the widgets now: remember the reload for the return.
        reloadPending_ = true;
        for (auto* timer : {&armReload_, &heldReload_})
            if (*timer) {
                (*timer)->invalidate();
                timer->reset();
            }
        // The coalescer must forget the held moment too, or the first change after the return within
        // its spacing would wait for a reload that was cancelled here.
        reloadSpacing_.held.reset();
        return;
    }
    // Stays set until the next reload: a failed command followed by another change within the
    // spacing still counts when the controls are considered.
    heldUndoesPress_ = heldUndoesPress_ || reason == QLatin1StringView("failed") || reason == QLatin1StringView("dropped");

    const Date now = Date::now();
    // There are three outcomes: no reload for this change, one now, or one at a given moment.
    // Asked at 100.0 and answered with 102.5, the timer waits 2.5 seconds.
    const auto when = reloadSpacing_.ask(now);
    if (!when) return;
    if (*when <= now) {
        reloadWidgets(reason, at);
        return;
    }
    const auto self = weak();
    // The reason and time of this change travel with the timer, so the logged latency includes the
    // wait.
    heldReload_ = effects_.scheduler->schedule(*when - now, 0, 0, [self, reason, at] {
        auto o = self.lock();
        if (!o) return;
        o->heldReload_.reset();
        o->reloadWidgets(reason, at);
    });
}

void PlayerObserver::reloadWidgets(const QString& reason, Date changeDate)
{
    // The held timer also ends up here, possibly after isAway_ was set, so absence is tested
    // again.
    if (isAway_) {
        reloadPending_ = true;
        return;
    }
    reloadPending_ = false;
    const Date now = Date::now();
    lastReload_ = now;
    effects_.widgets->reloadAllTimelines();
    const auto state = store_.load();
    const bool playing = state && state->isPlaying;
    // heldUndoesPress_ has to be read before it is cleared on the next line, so that one undone
    // press asks for one reload of the controls.
    if (controls_.needsReload(playing, heldUndoesPress_)) effects_.widgets->reloadAllControls();
    heldUndoesPress_ = false;
    // A change at 10.0 reloaded at 10.25 is logged as 250 ms.
    Logger::latency().notice("reload (%{public}s) %ld ms after player change", reason,
                             qint64(std::trunc((now - changeDate) * 1000)));
    scheduleArmReload();
}

void PlayerObserver::reloadLargeWidget() { effects_.widgets->reloadTimelines(QString::fromLatin1(largeWidgetKind)); }

// Called after anything that may change the timers' conditions, including each position check, so
// it must leave a fitting timer untouched.
void PlayerObserver::rescheduleTimers(const PlayerState& state)
{
    refreshPlacedKinds();
    reschedulePoll(state);

    const auto options = store_.loadDeckOptions();
    const bool checks = Polling::checksPosition(state, tracksSong(options), isAway_, lowPower(), widgetPlaced(),
                                                fullScreenShows_ || wallpaperShows_);
    if (!checks) {
        if (positionCheck_) positionCheck_->invalidate();
        positionCheck_.reset();
        return;
    }
    const TimeInterval interval = checkBackoff_.interval(state.trackID, triggerReportsPlayer(state));
    // Restarting an equal timer would begin its wait anew, and frequent calls could then keep it
    // from ever firing.
    if (positionCheck_ && positionCheck_->isValid() && positionCheck_->interval() == interval) return;
    if (positionCheck_) positionCheck_->invalidate();
    const auto self = weak();
    // The tolerance is a fifth of the interval: 2 seconds for a check every 10.
    positionCheck_ = effects_.scheduler->schedule(interval, interval, interval / 5, [self] {
        if (auto o = self.lock()) o->checkPosition(PositionCheck::scheduled);
    });
}

bool PlayerObserver::triggerReportsPlayer(const PlayerState& state) const
{
    if (!trigger_ || !trigger_->isWorking() || !state.player) return false;
    // YouTube Music plays in a browser, so the trigger's coverage of browsers decides; other
    // players must match the app of the latest news.
    if (*state.player == MusicPlayer::youTubeMusic) return trigger_->coversBrowsers();
    const auto& news = trigger_->app();
    return news && bundleID(*state.player) == news->bundleID;
}

void PlayerObserver::reschedulePoll(const PlayerState& state)
{
    const bool placed = widgetPlaced() || fullScreenShows_ || wallpaperShows_;
    const bool triggered = trigger_ && trigger_->coversBrowsers();
    const bool onBattery = effects_.power && effects_.power->onBatteryPower();
    const auto interval = Polling::pollInterval(state, isAway_, lowPower(), placed, triggered, onBattery,
                                                youTubeMusicReadable(), Date::now());
    if (poll_) {
        // A timer with the right interval keeps its running wait. Any other is dropped first, so a
        // missing interval ends the polling.
        if (interval && poll_->isValid() && poll_->interval() == *interval) return;
        poll_->invalidate();
        poll_.reset();
    }
    if (!interval) return;
    const auto self = weak();
    poll_ = effects_.scheduler->schedule(*interval, *interval, *interval / 5, [self] {
        if (auto o = self.lock()) o->pollTick(false);
    });
}

void PlayerObserver::refreshPlacedKinds()
{
    const Date now = Date::now();
    if (now - kindsAskedAt_ < placedKindsRefresh) return;
    // Set before the answer arrives, so calls in between don't ask again, nor does the
    // rescheduleTimers call inside the answer. Asked at 1000, the next query can start from 1300.
    kindsAskedAt_ = now;
    queryPlacedKinds();
}

void PlayerObserver::queryPlacedKinds()
{
    const auto self = weak();
    effects_.widgets->currentConfigurations([self](WidgetConfigurations configurations) {
        auto o = self.lock();
        // A failed query keeps the kinds known so far, instead of counting as no widgets.
        if (!o || !configurations) return;
        std::set<QString> kinds;
        for (const WidgetInfo& widget : *configurations) kinds.insert(widget.kind);
        // Sent for each answer that has widgets, even when the kinds are unchanged.
        if (!kinds.empty() && o->effects_.sendSetupCount) o->effects_.sendSetupCount(SetupCount::widget);
        if (o->placedKinds_ == kinds) return;
        o->placedKinds_ = std::move(kinds);
        // Placement enters both the poll and the position check, so a new set of kinds needs new
        // timers.
        o->rescheduleTimers(o->store_.load().value_or(PlayerState::notPlaying()));
        o->scheduleArmReload();
    });
}

void PlayerObserver::scheduleArmReload()
{
    // Cancelled before the early returns, so that no outdated arm timer survives them.
    if (armReload_) armReload_->invalidate();
    armReload_.reset();
    const auto options = store_.loadDeckOptions();
    bool armMoves;
    // A progress bar moves on any deck; without one, the arm moves only if it follows the song and
    // the deck isn't a cassette deck.
    if (options.showsProgressBar())
        armMoves = true;
    else if (!options.followsSong())
        armMoves = false;
    else
        armMoves = !isCassetteDeck();
    const auto state = store_.load();
    if (!state) return;
    const Date now = Date::now();
    const auto date = state->hostArmReload(now, store_.changedAt(), armMoves, isAway_,
                                           lowPower() || store_.desktopCovered(), widgetPlaced());
    if (!date) return;
    const auto self = weak();
    // A moment already past gives a wait of 0 rather than a negative one.
    armReload_ = effects_.scheduler->schedule(std::max(0.0, *date - now), 0, armTolerance, [self] {
        auto o = self.lock();
        if (!o) return;
        // Forgotten before `changed`, whose reload schedules the next arm timer and so keeps the
        // chain going.
        o->armReload_.reset();
        o->changed(QStringLiteral("arm"), Date::now());
    });
}
