// The music-access step's choices and texts on a desktop of fakes: which player and browser it
// names, what it offers instead, and how it explains a refusal or a player out of reach.

#include "WelcomeTestSupport.h"

#include <gtest/gtest.h>

using namespace welcometest;

namespace {

// Builds the step from the fake as it is at this call, so a test that changes the desk calls this
// again instead of reading its older step. Leaving out `chosen` and `picked` stands for a user who
// has touched neither the alternatives nor the browser picker.
MusicAccessStep stepOn(FakePlayers& d, std::optional<MusicPlayer> chosen = {}, std::optional<Browser> picked = {})
{
    return MusicAccessStep::make(d.system(), chosen, picked);
}

}  // namespace

TEST(MusicAccessStep, ThePlayerOfTheStep)
{
    // The rows go from the strongest sign to the weakest: a running player, the last used one when
    // two run, an installed one, and Apple Music when nothing is known. The last two rows differ
    // only in what is installed.
    struct Case {
        const char* name;
        std::set<MusicPlayer> installed, running;
        std::optional<MusicPlayer> lastUsed;
        MusicPlayer expected;
    } cases[] = {
        {"Spotify alone runs", {MusicPlayer::spotify, MusicPlayer::appleMusic}, {MusicPlayer::spotify}, std::nullopt, MusicPlayer::spotify},
        {"both run, last used wins", {MusicPlayer::spotify, MusicPlayer::appleMusic}, {MusicPlayer::spotify, MusicPlayer::appleMusic},
         MusicPlayer::appleMusic, MusicPlayer::appleMusic},
        {"nothing runs, Spotify installed", {MusicPlayer::spotify}, {}, std::nullopt, MusicPlayer::spotify},
        {"nothing runs or is installed", {}, {}, std::nullopt, MusicPlayer::appleMusic},
    };
    for (const Case& c : cases) {
        // A new fake for each row keeps one row's sets from deciding the next row's player.
        FakePlayers d;
        d.installed = c.installed;
        d.running = c.running;
        d.lastUsed = c.lastUsed;
        const MusicAccessStep step = stepOn(d);
        EXPECT_EQ(step.player, c.expected) << c.name;
        EXPECT_EQ(step.askTitle(), "Ask " + displayName(c.expected) + " Now") << c.name;
    }
    // A player the user chose wins over the preferred one.
    FakePlayers d;
    // Spotify has the only sign in its favour here, so a step that ignored the choice could not
    // come out as Apple Music by chance.
    d.running = {MusicPlayer::spotify};
    EXPECT_EQ(stepOn(d, MusicPlayer::appleMusic).player, MusicPlayer::appleMusic);
}

TEST(MusicAccessStep, YouTubeMusicAsksTheBrowserItIsOpenIn)
{
    FakePlayers d;
    d.browsers = {Browser::safari, Browser::arc};
    d.tabSeenIn = Browser::arc;
    MusicAccessStep step = stepOn(d, MusicPlayer::youTubeMusic);
    // The comparison includes the order: Arc, where the tab was seen, is expected first although
    // the fake is given Safari first.
    EXPECT_EQ(step.runningBrowsers, (std::vector<Browser>{Browser::arc, Browser::safari}));
    EXPECT_EQ(step.askedBrowser, Browser::arc);
    EXPECT_TRUE(step.offersBrowserPicker());
    EXPECT_EQ(step.explanation(AutomationAccess::unknown).front(),
              "Rudodor reads YouTube Music from Arc on the session bus, with nothing to allow. Only music.youtube.com tabs are read.");

    // The tab is still seen in Arc, so this shows the user's pick winning over the browser with
    // the tab.
    step = stepOn(d, MusicPlayer::youTubeMusic, Browser::safari);
    EXPECT_EQ(step.askTitle(), "Ask Safari Now");
    EXPECT_EQ(step.askingLabel(), "Asking Safari");
    // A picked browser that stopped running no longer counts.
    d.browsers = {Browser::arc};
    step = stepOn(d, MusicPlayer::youTubeMusic, Browser::safari);
    // The pick is passed in again unchanged. With Safari gone from the running browsers the step
    // falls back to Arc, and one browser leaves nothing to pick between.
    EXPECT_EQ(step.askedBrowser, Browser::arc);
    EXPECT_FALSE(step.offersBrowserPicker());

    // With neither a running browser nor a seen tab there is no browser to name, so the texts fall
    // back to "your browser" and "YouTube Music".
    d.browsers.clear();
    d.tabSeenIn.reset();
    step = stepOn(d, MusicPlayer::youTubeMusic);
    EXPECT_FALSE(step.askedBrowser);
    EXPECT_FALSE(step.offersBrowserPicker());
    EXPECT_EQ(step.explanation(AutomationAccess::unknown).front(),
              "Rudodor reads YouTube Music from your browser on the session bus, with nothing to allow. Only music.youtube.com tabs are read.");
    EXPECT_EQ(step.askTitle(), "Ask YouTube Music Now");
    EXPECT_EQ(step.couldNotReachText(), "Couldn't reach a browser. Open music.youtube.com in Chrome, Chromium, Brave or Edge, then ask again.");
}

TEST(MusicAccessStep, RefusalsAndWhereTheyAreFixed)
{
    FakePlayers d;
    d.installed = {MusicPlayer::spotify, MusicPlayer::appleMusic};
    d.running = {MusicPlayer::spotify};
    d.tabSeenIn = Browser::chrome;
    MusicAccessStep step = stepOn(d);
    // Nothing on this desktop grants access: the step says so and tells how the refusal ends.
    EXPECT_EQ(step.explanation(AutomationAccess::refused),
              QStringList{"Rudodor's requests to Spotify were refused on the session bus. There is nothing to allow on this desktop: "
                          "Rudodor connects as soon as Spotify answers again, so try restarting it."});
    EXPECT_EQ(step.fixTitle(), "Fix\u2026");
    EXPECT_EQ(step.fixAccessibilityLabel(), "Fix Spotify access on the help page");
    // Spotify is the step's own player because it runs, so the alternatives are the other two, in
    // this order.
    EXPECT_EQ(step.alternatives, (std::vector<MusicPlayer>{MusicPlayer::appleMusic, MusicPlayer::youTubeMusic}));
    EXPECT_EQ(MusicAccessStep::alternativeTitle(MusicPlayer::appleMusic), "Use " + displayName(MusicPlayer::appleMusic) + " instead");

    // A JavaScript refusal in Chrome is fixed in Chrome's own menus.
    d.refusal = BrowserRefusal::javaScript(Browser::chrome);
    d.browsers = {Browser::chrome};
    step = stepOn(d, MusicPlayer::youTubeMusic);
    const QStringList texts = step.explanation(AutomationAccess::refused);
    // Stops the test here if the list has another length, since both entries are read by index
    // below.
    ASSERT_EQ(texts.size(), 2);
    // Taken from the shared instructions instead of a literal, so their wording can change freely
    // as long as the phrase checked next stays in them.
    EXPECT_EQ(texts[0], MusicPlayers::fixInstructions({MusicPlayer::youTubeMusic}, d.refusal));
    EXPECT_TRUE(texts[0].contains("Allow JavaScript from Apple Events"));
    EXPECT_EQ(texts[1], "Choose it in Google Chrome\u2019s menus so it has a tick. Rudodor only touches music.youtube.com tabs.");
    EXPECT_EQ(step.fixTitle(), "Open Google Chrome");
    EXPECT_EQ(step.fixAccessibilityLabel(), "Fix YouTube Music access in Google Chrome");

    // A refused browser prompt names the browser's row instead.
    d.refusal = BrowserRefusal::automation(Browser::edge);
    // Chrome is still the running browser, yet the text must name Edge: the recorded refusal
    // decides whom the explanation is about.
    step = stepOn(d, MusicPlayer::youTubeMusic);
    EXPECT_EQ(step.explanation(AutomationAccess::refused).front(),
              "Rudodor's requests to Microsoft Edge were refused on the session bus. There is nothing to allow on this desktop: "
              "Rudodor connects as soon as Microsoft Edge answers again, so try restarting it.");
    // Back to the general title, because a refused prompt has no menu to open in the browser,
    // unlike the JavaScript refusal above.
    EXPECT_EQ(step.fixTitle(), "Fix\u2026");
}

TEST(MusicAccessStep, PlayersOutOfReach)
{
    FakePlayers d;
    d.installed = {MusicPlayer::appleMusic};
    const MusicAccessStep step = stepOn(d);
    // Everything below is built from this player's name, so another player would make each later
    // failure misleading.
    ASSERT_EQ(step.player, MusicPlayer::appleMusic);
    const QString name = displayName(MusicPlayer::appleMusic);
    EXPECT_EQ(step.couldNotReachText(), "Couldn't reach " + name + ". Open it, wait for it to load, then ask again.");
    // The spoken text is shorter than the one on the sheet: it leaves out opening the player and
    // waiting for it to load.
    EXPECT_EQ(step.couldNotReachAnnouncement(), "Couldn't reach " + name + ". Try again.");
    // Allowed access gives the plain explanation of how the player is read, with no word of a
    // refusal.
    EXPECT_EQ(step.explanation(AutomationAccess::allowed).front(),
              "Rudodor reads and controls " + name + " directly on the session bus, with nothing to allow. Ask checks that it answers; " + name +
                  " opens if it isn't running.");
}

TEST(MusicAccessHelpers, SetupHelpAndFixApplication)
{
    EXPECT_EQ(youTubeMusicSetupHelp(YouTubeMusicSetup::openSite()), "Opens YouTube Music in your browser. Come back here to finish setting up.");
    EXPECT_EQ(youTubeMusicSetupHelp(YouTubeMusicSetup::ask(Browser::brave)), "Checks that Rudodor can see what YouTube Music plays in Brave Browser.");
    // Naming an app takes both YouTube Music and a JavaScript refusal. The other rows each break
    // one condition: the wrong kind of refusal, no refusal, and a browser's refusal while the
    // player is Spotify.
    const struct {
        MusicPlayer player;
        std::optional<BrowserRefusal> refusal;
        const char* app;
    } cases[] = {{MusicPlayer::youTubeMusic, BrowserRefusal::javaScript(Browser::safari), "Safari"},
                 {MusicPlayer::youTubeMusic, BrowserRefusal::automation(Browser::safari), "the help page"},
                 {MusicPlayer::youTubeMusic, std::nullopt, "the help page"},
                 {MusicPlayer::spotify, BrowserRefusal::javaScript(Browser::safari), "the help page"}};
    for (const auto& c : cases) EXPECT_EQ(automationFixAppName(c.player, c.refusal), c.app);
}
