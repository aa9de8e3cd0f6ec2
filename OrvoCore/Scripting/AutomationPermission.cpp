/*
 * Asks the system whether a player or browser may be scripted, then brings the Automation
 * bookkeeping in line with the answer. The blocking question runs on a pool thread and its result
 * is queued back to the main thread, where a refusal is noted or a real exchange is made. Spotify
 * and Apple Music go through checkPlayer, YouTube Music through the browsers that are running. The
 * caller's callback comes last, after the bookkeeping.
 */
#include "Scripting/AutomationPermission.h"

#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptRunner.h"
#include "Scripting/ScriptingEnvironment.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <vector>

namespace MusicPlayerScripting {

namespace {

using Done = std::function<void(bool)>;

// Ten tries have nine waits between them, because the tenth failure gives up before sleeping: 9 ×
// 0.3 = 2.7 in total, besides the time the questions take.
constexpr int kPermissionTries = 10;
constexpr TimeInterval kPermissionWait = 0.3;

// Runs `work` on a worker thread and hands its result to `then` on the main thread.
template <class T>
void offMainThread(std::function<T()> work, std::function<void(T)> then)
{
    // Both functions are moved into the task, so they outlive the caller's stack frame.
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then)]() mutable {
        T result = work();
        // The queued call runs from the application object's event loop, so `then` needs that loop
        // to be running and never executes on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); },
            Qt::QueuedConnection);
    });
}

// The player must have a bundle identifier, since it is dereferenced unchecked; both callers send
// YouTube Music elsewhere first. Engine and sleep are copied here so that the worker does not read
// the shared environment.
void checkPlayer(MusicPlayer player, bool askingUser, Done done)
{
    const ScriptingEnvironment& env = scriptingEnvironment();
    const auto engine = env.engine;
    const auto sleep = env.sleep;
    const QString id = *bundleID(player);
    offMainThread<AutomationAction>(
        [engine, sleep, id, askingUser] {
            if (!engine) return AutomationAction::giveUp;
            for (int test = 1;; ++test) {
                const int status = engine->permissionToAutomate(id, askingUser);
                // Only "not running" is worth another try; any other status is final and leaves
                // the loop at once.
                if (status != ScriptErrorNumber::applicationNotRunning) return automationAction(status);
                if (test >= kPermissionTries) return AutomationAction::giveUp;
                if (sleep) sleep(kPermissionWait);
            }
        },
        [player, done = std::move(done)](AutomationAction action) {
            switch (action) {
            case AutomationAction::retry:
            case AutomationAction::giveUp: return done(false);
            case AutomationAction::denied:
                // Noted before `done` runs, so the callback already finds the refusal recorded.
                MusicPlayers::noteRefused(player);
                return done(true);
            case AutomationAction::query:
                // The runner records what the player answers in the two sets.
                (void)runScript(player, PlayerScripts::playerStateBody(), PlayerScripts::permissionTimeout);
                return done(true);
            }
        });
}

void checkYouTubeMusic(std::optional<Browser> filter, bool askingUser, Done done)
{
    const ScriptingEnvironment& env = scriptingEnvironment();
    std::vector<Browser> browsers;
    for (Browser b : json::allCases<Browser>())
        if ((!filter || *filter == b) && isRunning(b, *env.workspace)) browsers.push_back(b);
    // With no matching browser running there is nobody to ask, and `done` is called before this
    // function returns rather than from a later event.
    if (browsers.empty()) return done(false);

    const auto engine = env.engine;
    offMainThread<std::vector<int>>(
        [engine, browsers, askingUser] {
            std::vector<int> answers;
            // Each browser gets its own question. Without an engine the status is "not running",
            // which counts as undecided below.
            for (Browser b : browsers)
                answers.push_back(engine ? engine->permissionToAutomate(bundleID(b), askingUser) : ScriptErrorNumber::applicationNotRunning);
            return answers;
        },
        [done = std::move(done)](std::vector<int> answers) {
            // The first granted or refused browser settles the matter: one forced reading is made
            // and `done` is called once. With statuses "not running" and 0, the second one leads
            // to true.
            for (int status : answers)
                if (status == 0 || status == ScriptErrorNumber::notPermitted) {
                    // The real exchange records refusal, browser and the Automation sets.
                    (void)readYouTubeMusic(true);
                    return done(true);
                }
            done(false);
        });
}

}  // namespace

AutomationAction automationAction(int status)
{
    if (status == 0) return AutomationAction::query;
    if (status == ScriptErrorNumber::notPermitted) return AutomationAction::denied;
    return AutomationAction::giveUp;
}

void checkAutomation(MusicPlayer player, bool askingUser, std::function<void(bool)> done)
{
    if (player == MusicPlayer::youTubeMusic) return checkYouTubeMusic(std::nullopt, askingUser, std::move(done));
    checkPlayer(player, askingUser, std::move(done));
}

void askForAutomation(MusicPlayer player, std::optional<Browser> in, std::function<void(bool)> done)
{
    if (player == MusicPlayer::youTubeMusic) return checkYouTubeMusic(in, true, std::move(done));
    const ScriptingEnvironment& env = scriptingEnvironment();
    if (isRunning(player, *env.workspace)) return checkPlayer(player, true, std::move(done));
    // The player must run before the system can ask about it; a failure to start is not fatal, the
    // permission test's retries give the starting player time to answer.
    const auto location = env.workspace->urlForApplication(*bundleID(player));
    // Without a location or a launcher the check still runs; a player that stays closed uses up
    // its tries and ends in false.
    if (!location || !env.openApplication) return checkPlayer(player, true, std::move(done));
    env.openApplication(*location, [player, done = std::move(done)](bool) mutable { checkPlayer(player, true, std::move(done)); });
}

}  // namespace MusicPlayerScripting
