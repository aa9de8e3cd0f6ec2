// The YouTube Music setup step behind the gallery's banner: opening the site, or asking a browser,
// which here answers from the browser's media session on the session bus.

#include "../../Platform/Scripting/tests/FakeMprisPlayer.h"
#include "Observer/Automation.h"
#include "ObserverWiring.h"
#include "TestSupport.h"
#include "UserDefaults.h"
#include "Xdg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using ::testing::ElementsAre;

TEST(YouTubeMusicAccess, OpensTheSiteOrAsksTheBrowserThenLetsTheCallerLookAgain)
{
    std::vector<QString> calls;
    // Holds the browser's answer back, so the test can look at the state between question and
    // answer.
    std::function<void(bool)> pendingAnswer;
    Automation::Presenter presenter;
    presenter.openAddress = [&](const QUrl& url) { calls.push_back(QStringLiteral("open ") + url.toString()); };
    presenter.askBrowser = [&](Browser browser, std::function<void(bool)> answered) {
        calls.push_back(QStringLiteral("ask ") + displayName(browser));
        pendingAnswer = std::move(answered);
    };
    int looks = 0;
    const auto lookAgain = [&] { ++looks; };

    Automation::askYouTubeMusicAccess(YouTubeMusicSetup::openSite(), presenter, lookAgain);
    EXPECT_THAT(calls, ElementsAre("open https://music.youtube.com/"));
    // Opening the site has no answer to wait for: the caller has looked again by the time the call
    // returns.
    EXPECT_EQ(looks, 1);

    Automation::askYouTubeMusicAccess(YouTubeMusicSetup::ask(Browser::brave), presenter, lookAgain);
    EXPECT_THAT(calls, ElementsAre("open https://music.youtube.com/", "ask Brave Browser"));
    EXPECT_EQ(looks, 1) << "not before the browser has answered";
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(pendingAnswer);
    pendingAnswer(false);  // out of reach: the caller looks again all the same
    EXPECT_EQ(looks, 2);
}

// Runs the program's own hooks from finding the browser to the banner going away: an installed
// browser with a player on the bus yields the step, asking it records the answer, and the recorded
// answer leaves no step.
TEST(YouTubeMusicAccess, TheProgramsBannerAsksTheBrowserItFoundOnTheBus)
{
    // Chrome is installed and plays on the bus; nobody has answered for YouTube Music yet.
    const QString applications = Xdg::dataHome() + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(applications + QStringLiteral("/google-chrome.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=google-chrome %U\n");
    entry.close();
    FakeMprisPlayer chrome(QStringLiteral("org.mpris.MediaPlayer2.chrome.instance4711"));
    // A paused page that has nothing to do with music is enough here: the browser only has to be
    // present on the bus to be offered.
    chrome.setPlayer({{"PlaybackStatus", "Paused"}, {"Metadata", QVariantMap{{"xesam:title", "Inbox"}}}});
    // These are shared by the whole process, so an earlier test may have left an answer or a
    // browser in them, and a recorded answer would leave no step to find.
    MusicPlayers::answeredAutomation().clear();
    MusicPlayers::deniedAutomation().clear();
    MusicPlayers::youTubeMusicBrowser().reset();
    (void)UserDefaults::standard().set(QVariant(QStringList{}), Automation::allowedKey());

    const ShellProgram::Parts parts = ObserverWiring::parts();
    ASSERT_TRUE(parts.automation.youTubeMusicSetup);
    ASSERT_TRUE(parts.automation.askYouTubeMusicAccess);
    const auto step = parts.automation.youTubeMusicSetup({}, parts.automation.allowedPlayers(std::nullopt));
    // Stops the test when there is no step, since it is dereferenced below.
    ASSERT_EQ(step, YouTubeMusicSetup::ask(Browser::chrome));

    bool returned = false;
    parts.automation.askYouTubeMusicAccess(*step, [&] { returned = true; });
    // The answer depends on the session bus, so the event loop has to run; the wait gives up after
    // 10000 ms.
    ASSERT_TRUE(testsupport::waitUntil([&] { return returned; }, 10000));
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::youTubeMusic));
    // The same question as before the request, now with the answer recorded.
    EXPECT_EQ(parts.automation.youTubeMusicSetup({}, parts.automation.allowedPlayers(std::nullopt)), std::nullopt)
        << "answered: nothing left to set up, so the banner goes";
    QFile::remove(entry.fileName());
}
