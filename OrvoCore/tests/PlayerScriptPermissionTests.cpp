// The Automation permission check of the players.

#include "PlayerScriptTestSupport.h"

#include "Scripting/AutomationPermission.h"
#include "TestSupport.h"

using namespace MusicPlayerScripting;
using V = ScriptValue;

namespace {

// Checks how a player's Automation permission is found out, with scripted system statuses in place
// of real ones. The two helpers turn the callback interface into plain return values, and the
// boolean they return says whether the question is decided, not whether access was granted: a
// refusal is true as well. Which way it went is read from the shared answered and denied sets. The
// table records the questions put, marking with "?" those that may prompt the user.
class PlayerScriptPermission : public ScriptingTest {
protected:
    // Stays empty if no callback comes before waitUntil gives up, which differs from both true and
    // false and so fails the expectation. The callback writes to a local variable and must not
    // arrive after the return.
    std::optional<bool> check(MusicPlayer player, bool askingUser)
    {
        std::optional<bool> result;
        checkAutomation(player, askingUser, [&](bool decided) { result = decided; });
        testsupport::waitUntil([&] { return result.has_value(); });
        return result;
    }
    std::optional<bool> ask(MusicPlayer player, std::optional<Browser> in)
    {
        std::optional<bool> result;
        askForAutomation(player, in, [&](bool decided) { result = decided; });
        testsupport::waitUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(PlayerScriptPermission, APlayerThatNeverAnswersIsGivenUpAfterTenTests)
{
    // -600 is the system's status for an application that is not running. The last status in the
    // list repeats, so one entry serves all ten questions.
    table->permission(kMusicID, {-600});
    EXPECT_EQ(check(MusicPlayer::appleMusic, false), false);
    EXPECT_EQ(table->permissionQuestions(), QStringList(10, kMusicID));
    // Nine pauses lie between ten questions, 2.7 seconds in all; there is none after the last.
    EXPECT_EQ(sleeps, std::vector<TimeInterval>(9, 0.3));
    EXPECT_TRUE(MusicPlayers::deniedAutomation().empty());
    EXPECT_TRUE(MusicPlayers::answeredAutomation().empty());
}

TEST_F(PlayerScriptPermission, GrantedPermissionIsConfirmedByAScript)
{
    table->permission(kSpotifyID, {-600, 0});
    table->answer(kSpotifyID, "player state", ScriptTable::text("paused"));
    EXPECT_EQ(check(MusicPlayer::spotify, false), true);
    // A granted status is not enough by itself: a harmless script has to be answered too, and that
    // answer is what puts the player in the answered set.
    EXPECT_EQ(table->executed(), QStringList{"with timeout of 5 seconds\ntell application id \"com.spotify.client\"\nplayer state\nend tell\nend timeout"});
    EXPECT_TRUE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));
}

TEST_F(PlayerScriptPermission, RefusedOrUndecided)
{
    // Marked as answered beforehand, so that the refusal has something to take back.
    MusicPlayers::noteAnswered(MusicPlayer::spotify);
    // -1743 means the user has refused. That is a decision, hence true.
    table->permission(kSpotifyID, {-1743});
    EXPECT_EQ(check(MusicPlayer::spotify, true), true);
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::spotify));
    EXPECT_FALSE(MusicPlayers::answeredAutomation().contains(MusicPlayer::spotify));
    EXPECT_EQ(table->permissionQuestions(), QStringList{kSpotifyID + "?"});

    forgetAutomationBookkeeping();
    // -1744 means the user would have to be asked first. That is still open: the result is false,
    // neither set changes and no script is run.
    table->permission(kSpotifyID, {-1744});
    EXPECT_EQ(check(MusicPlayer::spotify, false), false);
    EXPECT_TRUE(MusicPlayers::deniedAutomation().empty());
    EXPECT_TRUE(table->executed().isEmpty());
}

TEST_F(PlayerScriptPermission, AskingStartsAClosedPlayerFirst)
{
    workspace.install(kMusicID, "/apps/music.desktop");
    // Opening the player only makes it count as running; the permission question can follow from
    // there.
    onOpen = [&] { workspace.run(kMusicID); };
    table->answer(kMusicID, "player state", ScriptTable::text("stopped"));
    EXPECT_EQ(ask(MusicPlayer::appleMusic, std::nullopt), true);
    EXPECT_EQ(opened, QStringList{"/apps/music.desktop"});
    EXPECT_EQ(table->permissionQuestions(), QStringList{kMusicID + "?"});
}

TEST_F(PlayerScriptPermission, YouTubeMusicAsksTheRunningBrowsers)
{
    ScriptedBrowsers browsers;
    MusicPlayerScripting::setYouTubeMusicBridge(browsers.bridge());

    workspace.run(bundleID(Browser::chrome));
    // Chrome runs, but the question is meant for Safari, which does not. Nobody is asked.
    EXPECT_EQ(ask(MusicPlayer::youTubeMusic, Browser::safari), false);
    EXPECT_TRUE(table->permissionQuestions().isEmpty());

    table->permission(bundleID(Browser::chrome), {-1744});
    EXPECT_EQ(check(MusicPlayer::youTubeMusic, false), false);
    // While permission is undecided, the tabs are not searched.
    EXPECT_EQ(browsers.searchRuns, 0);

    // A decided browser: the tab is read for real, which records what it answers.
    table->permission(bundleID(Browser::chrome), {-1743});
    // The refusal is set in two places: the table answers the permission question, the scripted
    // browser answers the reading of the tab that follows.
    browsers.permissions[Browser::chrome] = -1743;
    EXPECT_EQ(ask(MusicPlayer::youTubeMusic, Browser::chrome), true);
    EXPECT_EQ(MusicPlayers::youTubeMusicRefusal(), BrowserRefusal::automation(Browser::chrome));
    EXPECT_TRUE(MusicPlayers::deniedAutomation().contains(MusicPlayer::youTubeMusic));
    EXPECT_EQ(table->permissionQuestions().last(), bundleID(Browser::chrome) + "?");
}

}  // namespace
