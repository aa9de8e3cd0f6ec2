#include "Scripting/PlayerTransport.h"

#include "Scripting/PlayerReaders.h"
#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptRunner.h"
#include "Scripting/ScriptingEnvironment.h"
#include "Timing/Seek.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <memory>

namespace MusicPlayerScripting {

namespace {

using Kind = PlaybackCommand::Kind;
using Done = std::function<void(bool)>;

constexpr int kScriptTries = 10;
constexpr TimeInterval kRetryWait = 0.3;
constexpr int kLaunchAttempts = 20;
constexpr TimeInterval kLaunchWait = 0.5;

// Runs the body up to ten times while the player is not (or no longer) reachable.
void runWithRetries(MusicPlayer player, QString body, int tries, Done done)
{
    const auto result = runScript(player, body, PlayerScripts::readTimeout);
    if (result) return done(true);
    const auto number = result.error().number;
    const bool retry = number == ScriptErrorNumber::applicationNotRunning || number == ScriptErrorNumber::connectionInvalid;
    if (!retry || tries + 1 >= kScriptTries) return done(false);
    scriptingEnvironment().wait(kRetryWait, [player, body = std::move(body), tries, done = std::move(done)]() mutable {
        runWithRetries(player, std::move(body), tries + 1, std::move(done));
    });
}

void scriptPath(MusicPlayer player, PlaybackCommand command, Done done)
{
    if (command.kind() == Kind::seekForward || command.kind() == Kind::seekBack) {
        const auto p = progress(player);
        if (!p) return done(false);
        command = PlaybackCommand::seek(Seek::stepped(p->position, p->duration, command.kind() == Kind::seekForward) / p->duration);
    }
    const auto body = PlayerScripts::commandBody(player, command);
    if (!body) return done(false);
    runWithRetries(player, *body, 0, std::move(done));
}

// One attempt: "play", then the state must read "playing"; otherwise wait and try again.
void launchAttempt(MusicPlayer player, int attempt, Done done)
{
    bool playing = false;
    if (runScript(player, PlayerScripts::playBody(), PlayerScripts::readTimeout)) {
        const auto state = runScript(player, PlayerScripts::playerStateTextBody(), PlayerScripts::readTimeout);
        playing = state && state->stringValue() == QLatin1StringView("playing");
    }
    if (playing) return done(true);
    scriptingEnvironment().wait(kLaunchWait, [player, attempt, done = std::move(done)]() mutable {
        if (attempt + 1 >= kLaunchAttempts) return done(false);
        launchAttempt(player, attempt + 1, std::move(done));
    });
}

void launchPath(MusicPlayer player, Done done)
{
    const ScriptingEnvironment& env = scriptingEnvironment();
    const auto location = env.workspace->urlForApplication(*bundleID(player));
    if (!location || !env.openApplication) return done(false);
    env.openApplication(*location, [player, done = std::move(done)](bool opened) mutable {
        if (!opened) return done(false);
        launchAttempt(player, 0, std::move(done));
    });
}

void tabPath(const PlaybackCommand& command, Done done)
{
    using Action = BrowserTabBridge::Action;
    const auto outcome = readYouTubeMusic(true);
    if (!outcome) return done(false);
    const YouTubeMusicReading& reading = outcome->reading;
    const bool seeking = command.kind() == Kind::seek || command.kind() == Kind::seekForward || command.kind() == Kind::seekBack;
    // Seeking would move the advertisement, not the song.
    if (seeking && (reading.isAd || !reading.duration)) return done(false);

    std::optional<Action> action;
    switch (command.kind()) {
    case Kind::playPause: action = Action::playPause(); break;
    case Kind::next: action = Action::next(); break;
    case Kind::previous: action = Action::previous(); break;
    case Kind::toggleShuffle: action = Action::shuffle(); break;
    case Kind::toggleRepeat: action = Action::toggleRepeat(); break;
    case Kind::seek: action = Action::seek(command.fraction() * *reading.duration); break;
    case Kind::seekForward:
    case Kind::seekBack:
        action = Action::seek(Seek::stepped(reading.position, *reading.duration, command.kind() == Kind::seekForward));
        break;
    }
    const auto result = youTubeMusicBridge().perform(*action, outcome->tab);
    clearYouTubeMusicReadCache();
    MusicPlayers::youTubeMusicTimedOut() = !result && result.error().kind() == BrowserTabBridge::Failure::Kind::timedOut;
    noteYouTubeMusicOutcome(result ? std::nullopt : std::optional<BrowserTabBridge::Failure>(result.error()));
    done(bool(result));
}

}  // namespace

void perform(MusicPlayer player, const PlaybackCommand& command, std::function<void(bool)> done)
{
    if (player == MusicPlayer::youTubeMusic) return tabPath(command, std::move(done));
    if (!isRunning(player, *scriptingEnvironment().workspace)) {
        if (command.kind() == Kind::playPause) return launchPath(player, std::move(done));
        return done(false);
    }
    scriptPath(player, command, std::move(done));
}

}  // namespace MusicPlayerScripting
