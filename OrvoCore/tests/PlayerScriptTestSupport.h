/*
 * Lets script-driven player code run in a test without real players, browsers or delays. The
 * fixture installs a ScriptingEnvironment whose callbacks finish within the call and record what
 * was asked: a test prepares answers, calls the code, then reads the records. Browser traffic
 * needs a bridge made from ScriptedBrowsers, installed after SetUp, because SetUp and TearDown
 * both remove the bridge. Automation bookkeeping outlives a single test and is therefore emptied
 * before and after each one.
 */
#pragma once
// A scripting environment for tests: scripted engine answers, a table workspace, waits that happen
// at once but are recorded, a clock the test moves, and clean Automation bookkeeping.

#include "Player/MusicPlayer.h"
#include "ScriptTable.h"
#include "Scripting/ScriptingEnvironment.h"
#include "YouTubeMusic/BrowserTabBridge.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

inline const QString kSpotifyID = QStringLiteral("com.spotify.client");
inline const QString kMusicID = QStringLiteral("com.apple.Music");

inline void forgetAutomationBookkeeping()
{
    MusicPlayers::deniedAutomation().clear();
    MusicPlayers::answeredAutomation().clear();
    MusicPlayers::youTubeMusicRefusal().reset();
    MusicPlayers::youTubeMusicBrowser().reset();
    MusicPlayers::youTubeMusicTimedOut() = false;
}

class ScriptingTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptTable> table = std::make_shared<ScriptTable>();
    TableWorkspace workspace;
    std::vector<TimeInterval> waits;   // main-thread waits
    std::vector<TimeInterval> sleeps;  // worker waits
    QStringList opened;
    bool opensSucceed = true;
    std::function<void()> onOpen;       // what happens when an application opens
    Date now = Date(700'000'000);
    // Assigning to now moves the time. Declared after now, and so destroyed before it.
    ScopedClock clock{[this] { return now; }};
    std::unique_ptr<ScopedScriptingEnvironment> scope;

    void SetUp() override
    {
        forgetAutomationBookkeeping();
        MusicPlayerScripting::setYouTubeMusicBridge(nullptr);
        ScriptingEnvironment e;
        e.engine = table;
        // A borrowed pointer: the environment must be gone before the fixture's members are, so
        // TearDown resets scope.
        e.workspace = &workspace;
        // Runs the continuation inside the call, so a chain of retries has ended by the time the
        // tested function returns.
        e.wait = [this](TimeInterval s, std::function<void()> then) {
            waits.push_back(s);
            then();
        };
        e.sleep = [this](TimeInterval s) { sleeps.push_back(s); };
        e.openApplication = [this](const QString& location, std::function<void(bool)> done) {
            opened << location;
            // onOpen runs before done, so the caller's callback already finds what it changed. A
            // failed opening is recorded too.
            if (opensSucceed && onOpen) onOpen();
            done(opensSucceed);
        };
        scope = std::make_unique<ScopedScriptingEnvironment>(std::move(e));
    }

    void TearDown() override
    {
        scope.reset();
        MusicPlayerScripting::setYouTubeMusicBridge(nullptr);
        forgetAutomationBookkeeping();
    }
};

// A page's answer to the read snippet.
inline QString pageAnswer(const QJsonObject& fields)
{
    QJsonObject o{{"loaded", true}};
    for (auto it = fields.begin(); it != fields.end(); ++it) o.insert(it.key(), it.value());
    // Compact keeps the answer on one line; tabLine needs this because a line break ends its
    // record.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One line of a search script's output.
inline QString tabLine(const QString& window, const QString& tab, const QString& answer,
                       const QString& url = QStringLiteral("https://music.youtube.com/watch?v=a"))
{
    return window + '\t' + tab + '\t' + url + '\t' + answer + '\n';
}

// A bridge whose browsers answer from queues: search outputs per browser, tab-script answers in order.
struct ScriptedBrowsers {
    std::vector<Browser> running{Browser::chrome};
    std::map<Browser, qint32> permissions;
    std::map<Browser, std::vector<std::expected<QString, BrowserTabBridge::ScriptFailure>>> searches;
    std::vector<std::expected<QString, BrowserTabBridge::ScriptFailure>> tabAnswers;
    int searchRuns = 0, tabRuns = 0, permissionAsks = 0;
    QStringList tabSources;

    // The callbacks hold this, so the struct must outlive the bridge and stay at its address.
    // Queues may still be refilled afterwards.
    std::shared_ptr<BrowserTabBridge> bridge()
    {
        return std::make_shared<BrowserTabBridge>(
            [this](Browser b, const QString& source) -> std::expected<QString, BrowserTabBridge::ScriptFailure> {
                // Any source that is not exactly this browser's search script counts as a tab
                // script.
                if (source == BrowserTabBridge::searchScript(b)) {
                    ++searchRuns;
                    auto& queue = searches[b];
                    if (queue.empty()) return QString();
                    auto answer = queue.front();
                    // The last answer stays and repeats: a queue of A, B gives A, B, B.
                    if (queue.size() > 1) queue.erase(queue.begin());
                    return answer;
                }
                ++tabRuns;
                tabSources << source;
                if (tabAnswers.empty()) return QString();
                auto answer = tabAnswers.front();
                if (tabAnswers.size() > 1) tabAnswers.erase(tabAnswers.begin());
                return answer;
            },
            [this] { return running; },
            [this](Browser b) {
                ++permissionAsks;
                const auto it = permissions.find(b);
                return it == permissions.end() ? 0 : it->second;
            });
    }
};
