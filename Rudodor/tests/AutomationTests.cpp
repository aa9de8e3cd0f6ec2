// Refusal bookkeeping, the explanation alert and where a fix opens.

#include "Automation.h"
#include "ObserverTestSupport.h"

namespace {

// Checks how refusals and grants saved on disk combine with the answers players gave in this run,
// which alert follows from them, and what its button opens. Each test gets a store and a settings
// file in a temporary folder of its own, while this run's answers sit in state shared through
// MusicPlayers and have to be emptied between tests.
class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = SharedStore(folder.path());
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("settings.json")));
        // These are reached through static calls, not through the fixture, so an answer noted by
        // one test would otherwise still count in the next.
        MusicPlayers::deniedAutomation().clear();
        MusicPlayers::answeredAutomation().clear();
        MusicPlayers::youTubeMusicRefusal().reset();
    }
    // The next SetUp empties the two sets, but the browser refusal is also dropped here so that it
    // can't reach a test outside this fixture.
    void TearDown() override { MusicPlayers::youTubeMusicRefusal().reset(); }

    // Declared first, so destroyed last: the folder outlives the store and the settings that keep
    // their files in it.
    QTemporaryDir folder;
    SharedStore store;
    std::unique_ptr<UserDefaults> defaults;
};

}  // namespace

TEST_F(AutomationTest, GrantThisRunOverridesSavedRefusalAndIsRemembered)
{
    // The saved refusal and this run's answer contradict each other on purpose; the answer wins,
    // and reading the allowed players also writes the grant to the settings.
    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify}));
    MusicPlayers::noteAnswered(MusicPlayer::spotify);
    EXPECT_TRUE(Automation::refusedPlayers(&store).empty());
    EXPECT_EQ(Automation::allowedPlayers(&store, *defaults), std::set<MusicPlayer>{MusicPlayer::spotify});
    EXPECT_EQ(defaults->arrayForKey(Automation::allowedKey()), QVariantList{QStringLiteral("spotify")});
}

TEST_F(AutomationTest, AllowedListKeepsStrayEntriesUntilItChanges)
{
    // The second entry names no known player, so the list reads as Apple Music alone. That equals
    // the computed set, and both entries stay on disk.
    ASSERT_TRUE(defaults->set(QStringList{QStringLiteral("appleMusic"), QStringLiteral("winamp")}, Automation::allowedKey()));
    EXPECT_EQ(Automation::allowedPlayers(&store, *defaults), std::set<MusicPlayer>{MusicPlayer::appleMusic});
    EXPECT_EQ(defaults->arrayForKey(Automation::allowedKey())->size(), 2) << "equal sets: not rewritten";

    // The computed set is now empty and differs from the saved one, so the list is written anew
    // and the stray entry goes with it.
    MusicPlayers::noteRefused(MusicPlayer::appleMusic);
    EXPECT_TRUE(Automation::allowedPlayers(&store, *defaults).empty());
    EXPECT_EQ(defaults->arrayForKey(Automation::allowedKey()), QVariantList{});
    EXPECT_TRUE(Automation::allowedPlayers(nullptr, *defaults).empty()) << "no store: only this run's answers";
}

TEST_F(AutomationTest, AlertTextsFollowThePlayersAndTheRefusal)
{
    MusicPlayers::youTubeMusicRefusal() = BrowserRefusal::javaScript(Browser::safari);
    const auto tab = Automation::Alert::forPlayers({MusicPlayer::youTubeMusic}, MusicPlayers::youTubeMusicRefusal());
    EXPECT_EQ(tab.message, QStringLiteral("Allow Rudodor to control YouTube Music"));
    EXPECT_TRUE(tab.informativeText.startsWith(
        QStringLiteral("The widget can't see what YouTube Music is playing until it's allowed. ")));
    EXPECT_EQ(tab.firstButton, QStringLiteral("Open Safari"));
    EXPECT_EQ(tab.secondButton, QStringLiteral("Not Now"));

    // YouTube Music is passed first, yet the message names the desktop player first.
    const auto both = Automation::Alert::forPlayers({MusicPlayer::youTubeMusic, MusicPlayer::appleMusic},
                                                    BrowserRefusal::automation(Browser::chrome));
    // The desktop's music player by its own name; before one was seen, generically.
    EXPECT_EQ(both.message, QStringLiteral("Allow Rudodor to control ") + MusicPlayers::desktopPlayerName() +
                                QStringLiteral(" and YouTube Music"));
    EXPECT_TRUE(both.informativeText.startsWith(QStringLiteral("The widget can show what's playing, but its buttons")));
    EXPECT_EQ(both.firstButton, QStringLiteral("Open Settings")) << "this desktop's name for its settings";
}

TEST_F(AutomationTest, ExplainingRecordsTheTimeAndOpensTheFixOnlyWhenAsked)
{
    MusicPlayers::youTubeMusicRefusal() = BrowserRefusal::javaScript(Browser::chrome);
    std::vector<Browser> opened;
    std::vector<QUrl> addresses;
    bool choose = true;
    Automation::Presenter presenter;
    // Captures by reference, so each later change of choose decides the next alert; true stands
    // for the first button.
    presenter.runAlert = [&](const Automation::Alert&) { return choose; };
    presenter.isInstalled = [](Browser) { return true; };
    presenter.openBrowser = [&](Browser b) { opened.push_back(b); };
    presenter.openAddress = [&](const QUrl& url) { addresses.push_back(url); };

    // The time passed in is the one recorded, so the test needs no clock.
    Automation::explain({MusicPlayer::youTubeMusic}, *defaults, presenter, Date(1000));
    EXPECT_EQ(defaults->dateForKey(Automation::explainedAtKey()), Date(1000));
    EXPECT_EQ(opened, std::vector<Browser>{Browser::chrome});

    choose = false;
    Automation::explain({MusicPlayer::spotify}, *defaults, presenter, Date(2000));
    EXPECT_TRUE(addresses.empty());

    // The settings page is a setting with no target by default; only a web address is opened.
    choose = true;
    Automation::explain({MusicPlayer::spotify}, *defaults, presenter, Date(3000));
    EXPECT_TRUE(addresses.empty());
    ASSERT_TRUE(defaults->set(QStringLiteral("file:///usr/bin/xterm"), Automation::settingsAddressKey()));
    Automation::explain({MusicPlayer::spotify}, *defaults, presenter, Date(4000));
    EXPECT_TRUE(addresses.empty());
    ASSERT_TRUE(defaults->set(QStringLiteral("https://help.example.org/automation"), Automation::settingsAddressKey()));
    // The list holds this one address, which also shows that none of the earlier calls added any.
    Automation::explain({MusicPlayer::spotify}, *defaults, presenter, Date(5000));
    EXPECT_EQ(addresses, std::vector<QUrl>{QUrl(QStringLiteral("https://help.example.org/automation"))});
}

TEST_F(AutomationTest, ReCheckClearsRefusalsOfRunningPlayersOnly)
{
    ASSERT_TRUE(store.saveAutomationDenied({MusicPlayer::spotify, MusicPlayer::appleMusic}));
    ScriptedPlayers players;
    // Only Spotify runs, so of the two saved refusals its own is cleared and Apple Music's stays.
    players.running = {MusicPlayer::spotify};
    std::optional<std::set<MusicPlayer>> after;
    Automation::fixAccess(&store, players, [&](std::set<MusicPlayer> refused) { after = refused; });
    // Checked without waiting: with scripted players the callback has to have run before fixAccess
    // returns.
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, std::set<MusicPlayer>{MusicPlayer::appleMusic});
    EXPECT_EQ(store.loadAutomationDenied(), std::set<MusicPlayer>{MusicPlayer::appleMusic});

    // Built after the re-check, the menu's list has to agree with what the store now holds.
    AutomationRefusals menu(&store, players);
    EXPECT_EQ(menu.players(), std::vector<MusicPlayer>{MusicPlayer::appleMusic});
}
