/*
 * Carries out the button presses of the widgets and controls. Play/pause, shuffle, repeat and seek
 * first save the state they expect, then send the command; a skip sends first and polls the store
 * until the new track shows or time runs out. A seek step only sends. Commands need a running host
 * and a token from the store, and without either the main program is opened instead. Errors are
 * returned only for a failed save or an empty parameter.
 */
#include "PlaybackIntents.h"

#include "ExtensionServices.h"
#include "Logger.h"
#include "Timing/ProgressText.h"
#include "URLOpener.h"

#include <cmath>

namespace {

// Checked before each pause, so the wait can run past the limit by about one pause and one read.
// At 0.04 s per pause that is at most 38 polls.
constexpr TimeInterval skipWaitLimit = 1.5;
constexpr TimeInterval skipPollInterval = 0.04;

// Between two readings of the steady clock.
qint64 wholeMilliseconds(TimeInterval from, TimeInterval to) { return static_cast<qint64>(std::trunc((to - from) * 1000.0)); }

void openMainProgram() { URLOpener::shared()->open(mainProgramURL()); }

// The presses that predict a state write it first and send the command only once it is written.
std::expected<void, QString> predictThenSend(const StateChange& change, const PlaybackCommand& command)
{
    // Only a failed save stops the command. A result of false means that nothing was predicted,
    // and the command still goes out.
    if (const auto written = writeOptimisticState(change); !written) return std::unexpected(written.error());
    sendPlaybackCommand(command);
    return {};
}

}  // namespace

QUrl mainProgramURL() { return QUrl(QStringLiteral("rudodor://")); }

void registerPlaybackIntents(IntentRegistry& registry)
{
    registry.add<PlayPauseIntent>();
    registry.add<NextTrackIntent>();
    registry.add<PreviousTrackIntent>();
    registry.add<ShuffleIntent>();
    registry.add<RepeatIntent>();
    registry.add<SeekIntent>();
    registry.add<SeekStepIntent>();
}

void sendPlaybackCommand(const PlaybackCommand& command)
{
    const ExtensionServices services = ExtensionServices::shared();
    if (services.isHostRunning()) {
        if (const auto store = services.store()) {
            // The token is loaded for each command and not kept, so a changed token is picked up
            // by the next press.
            if (const auto token = store->loadCommandToken()) {
                command.send(*token);
                return;
            }
        }
    }
    // Reached when the host isn't running, the container is missing or no token is stored.
    openMainProgram();
}

std::expected<bool, QString> writeOptimisticState(const StateChange& change)
{
    const ExtensionServices services = ExtensionServices::shared();
    const auto store = services.store();
    // False isn't an error: there is no container or no state to change, or the store decides that
    // this player's presses aren't shown early.
    if (!store) return false;
    const auto state = store->load();
    if (!state) return false;
    if (!store->showsPressesEarly(state->player, services.isHostRunning())) return false;
    // The marker goes first: a reader that sees the new state also sees that it was just changed.
    (void)store->markChanged();
    const Date now = Date::now();
    // The change is applied to the state just loaded, with a single time for the whole change. If
    // saving fails, the marker above has already been set.
    if (auto saved = store->save(change(*state, now)); !saved) return std::unexpected(saved.error());
    return true;
}

void waitForSkip(const PlaybackCommand& command)
{
    const ExtensionServices services = ExtensionServices::shared();
    // Without a host nothing would ever write the new track, so waiting would only use up the full
    // limit.
    if (!services.isHostRunning()) {
        openMainProgram();
        return;
    }
    const auto store = services.store();
    // Must be read before the command is sent. Read afterwards, it could already hold the new
    // track, and the loop would then see no skip and wait until the limit.
    const std::optional<PlayerState> previous = store ? store->load() : std::nullopt;
    // The wait is timed on the steady clock: a wall clock set back would stretch it without end, one
    // set forward would cut it short.
    const TimeInterval start = services.uptime();
    sendPlaybackCommand(command);
    // The command is already on its way; without an earlier state there is nothing to compare
    // with, so only the wait is left out.
    if (!store || !previous) return;
    for (;;) {
        if (services.uptime() - start >= skipWaitLimit) {
            Logger::latency().notice("skip not seen within 1.5 s");
            return;
        }
        services.sleep(skipPollInterval);
        const auto state = store->load();
        // A failed read counts as not yet and the loop goes on. The comparison is made against the
        // state from before the press, not against the previous poll.
        if (state && state->showsSkip(*previous, Date::now())) {
            Logger::latency().notice("skip ready %ld ms after tap", wholeMilliseconds(start, services.uptime()));
            return;
        }
    }
}

std::expected<void, QString> PlayPauseIntent::perform()
{
    const ExtensionServices services = ExtensionServices::shared();
    const TimeInterval start = services.uptime();
    Logger::latency().notice("play/pause pressed");
    // Checked before predicting, so a press with no host opens the program without saving a state
    // that nobody would carry out.
    if (!services.isHostRunning()) {
        openMainProgram();
        return {};
    }
    const auto written = writeOptimisticState([](const PlayerState& s, Date now) { return s.togglingPlayback(now); });
    // An error ends the press before the command is sent, while "not shown early" is only logged
    // and goes on.
    if (!written) return std::unexpected(written.error());
    Logger::latency().notice("play/pause %{public}s %ld ms after press", *written ? "saved" : "not shown early",
                             wholeMilliseconds(start, services.uptime()));
    sendPlaybackCommand(PlaybackCommand::playPause());
    return {};
}

std::expected<void, QString> NextTrackIntent::perform()
{
    // Succeeds even if the new track never appeared in time; the timeout is only logged.
    waitForSkip(PlaybackCommand::next());
    return {};
}

std::expected<void, QString> PreviousTrackIntent::perform()
{
    waitForSkip(PlaybackCommand::previous());
    return {};
}

std::expected<void, QString> ShuffleIntent::perform()
{
    // Shuffle doesn't depend on the time, so the date passed to the change is ignored.
    return predictThenSend([](const PlayerState& s, Date) { return s.togglingShuffle(); }, PlaybackCommand::toggleShuffle());
}

std::expected<void, QString> RepeatIntent::perform()
{
    return predictThenSend([](const PlayerState& s, Date) { return s.togglingRepeat(); }, PlaybackCommand::toggleRepeat());
}

std::expected<void, QString> SeekIntent::perform()
{
    // The registry refuses a descriptor without its parameter; one made here empty has nothing to seek to.
    if (!fraction.value()) return std::unexpected(QStringLiteral("no fraction to seek to"));
    // Copied out, so that the prediction and the command use the same fraction.
    const double to = *fraction;
    return predictThenSend([to](const PlayerState& s, Date now) { return Seek::seeking(s, to, now); }, PlaybackCommand::seek(to));
}

std::expected<void, QString> SeekStepIntent::perform()
{
    if (!forward.value()) return std::unexpected(QStringLiteral("no direction to step in"));
    // Sent without a prediction, so the shown position changes only once the stored state does.
    sendPlaybackCommand(*forward ? PlaybackCommand::seekForward() : PlaybackCommand::seekBack());
    return {};
}
