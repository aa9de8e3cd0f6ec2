/*
 * Tests the decisions behind onboarding: what is still missing, which player or browser to ask
 * next, how a refusal is worded and when the tour of new features appears. Most tests walk a table
 * of inputs and compare each result with the row's expected value. Some functions read
 * process-wide state, such as the desktop session's tracker or the browser YouTube Music was seen
 * in, so it is set before the call. The marker and tour tests write files in a temporary directory
 * and read them back.
 */
#include "Onboarding/NewFeaturesTour.h"
#include "Onboarding/Onboarding.h"
#include "Store/SharedStore.h"

#include "DesktopPlayerTracker.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using enum MusicPlayer;

// A widget counts as placed when the list is not empty, a player as connected when some connected
// player is not also denied. In the third row Spotify is in both sets and drops out, but Apple
// Music remains, so the flag is true.
TEST(OnboardingProgress, NeedsAWidgetAndAPlayerThatIsNotRefused)
{
    const struct {
        QStringList placed;
        std::set<MusicPlayer> denied, connected;
        OnboardingProgress progress;
    } cases[] = {
        {{}, {spotify}, {spotify}, {false, false}},
        {{"turntable"}, {}, {}, {true, false}},
        {{"turntable"}, {spotify}, {spotify, appleMusic}, {true, true}},
        {{}, {}, {youTubeMusic}, {false, true}},
    };
    for (const auto& c : cases) {
        const auto p = OnboardingProgress::from(c.placed, c.denied, c.connected);
        EXPECT_EQ(p, c.progress);
        EXPECT_EQ(p.isComplete(), c.progress.widgetPlaced && c.progress.playerConnected);
    }
    EXPECT_TRUE((OnboardingProgress{true, true}).isComplete());
}

// The second argument holds the refused players, the third the connected ones. A player in neither
// set is unknown, even when the sets name others.
TEST(AutomationAccess, RefusalWinsOverConnection)
{
    EXPECT_EQ(AutomationAccess::of(spotify, {spotify}, {spotify}), AutomationAccess::refused);
    EXPECT_EQ(AutomationAccess::of(spotify, {}, {spotify}), AutomationAccess::allowed);
    EXPECT_EQ(AutomationAccess::of(spotify, {appleMusic}, {appleMusic}), AutomationAccess::unknown);
}

TEST(AutomationAccess, ExplainsAgainOnceADay)
{
    const Date now(700'000'000);
    EXPECT_TRUE(AutomationAccess::explainsAgain(std::nullopt, now));
    EXPECT_TRUE(AutomationAccess::explainsAgain(now + 1, now));  // the clock went back
    // The limit of 86400 seconds is inclusive: one second short stays quiet, exactly a day
    // explains again.
    EXPECT_FALSE(AutomationAccess::explainsAgain(now - 86399, now));
    EXPECT_TRUE(AutomationAccess::explainsAgain(now - 86400, now));
    EXPECT_FALSE(AutomationAccess::explainsAgain(now, now));
}

// The conditions have an order. Known access, either way, leaves no step; then no installed
// browser leaves none; then no running browser means opening the site, even if one was seen
// before; otherwise a running browser is asked.
TEST(YouTubeMusicSetup, NextStep)
{
    using B = Browser;
    const std::vector<B> all{B::chrome, B::arc, B::brave, B::edge, B::safari};
    const struct {
        const char* what;
        AutomationAccess::Value access;
        std::vector<B> installed, running;
        std::optional<B> seenIn;
        std::optional<YouTubeMusicSetup> step;
    } cases[] = {
        {"allowed", AutomationAccess::allowed, all, {B::chrome}, std::nullopt, std::nullopt},
        {"refused", AutomationAccess::refused, all, {B::chrome}, B::chrome, std::nullopt},
        {"no browser installed", AutomationAccess::unknown, {}, {}, std::nullopt, std::nullopt},
        {"none running", AutomationAccess::unknown, {B::chrome}, {}, B::chrome, YouTubeMusicSetup::openSite()},
        {"seen and running", AutomationAccess::unknown, all, {B::chrome, B::safari}, B::safari, YouTubeMusicSetup::ask(B::safari)},
        {"seen but closed", AutomationAccess::unknown, all, {B::arc}, B::edge, YouTubeMusicSetup::ask(B::arc)},
        {"never seen", AutomationAccess::unknown, all, {B::brave, B::edge}, std::nullopt, YouTubeMusicSetup::ask(B::brave)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MusicPlayers::youTubeMusicSetup(c.access, c.installed, c.running, c.seenIn), c.step) << c.what;

    // The seen browser wins if it is running, wherever it stands in the list. Otherwise a running
    // one takes its place, and an empty list gives none.
    EXPECT_EQ(MusicPlayers::browserToAsk(Browser::edge, {Browser::arc}), Browser::arc);
    EXPECT_EQ(MusicPlayers::browserToAsk(Browser::edge, {Browser::arc, Browser::edge}), Browser::edge);
    EXPECT_EQ(MusicPlayers::browserToAsk(Browser::edge, {}), std::nullopt);
    EXPECT_NE(YouTubeMusicSetup::ask(Browser::arc), YouTubeMusicSetup::ask(Browser::edge));
}

// Here the access and the installed and running browsers are not passed in directly; they have to
// be derived from the two sets and the workspace.
TEST(YouTubeMusicSetup, CurrentStepAsksTheBrowsersOfThisSession)
{
    using B = Browser;
    const auto installAll = [](TableWorkspace& w) {
        for (B b : json::allCases<B>()) w.install(bundleID(b));
    };
    const std::set<MusicPlayer> none, ytm{MusicPlayer::youTubeMusic};
    struct Case {
        const char* what;
        bool installed;
        std::vector<B> running;
        std::optional<B> seenIn;
        std::set<MusicPlayer> denied, connected;
        std::optional<YouTubeMusicSetup> step;
    };
    const Case cases[] = {
        {"allowed", true, {B::chrome}, std::nullopt, none, ytm, std::nullopt},
        {"refused", true, {B::chrome}, std::nullopt, ytm, none, std::nullopt},
        {"no browser installed", false, {}, std::nullopt, none, none, std::nullopt},
        {"installed, none running", true, {}, std::nullopt, none, none, YouTubeMusicSetup::openSite()},
        {"the browser it was seen in", true, {B::chrome, B::brave}, B::brave, none, none, YouTubeMusicSetup::ask(B::brave)},
        {"seen in one that is closed", true, {B::edge}, B::chrome, none, none, YouTubeMusicSetup::ask(B::edge)},
    };
    for (const Case& c : cases) {
        TableWorkspace workspace;
        if (c.installed) installAll(workspace);
        for (B b : c.running) workspace.run(bundleID(b));
        // Must be set before the call below, which does not take it as an argument. Assigning
        // std::nullopt also clears the previous row's browser.
        MusicPlayers::youTubeMusicBrowser() = c.seenIn;
        EXPECT_EQ(currentYouTubeMusicSetup(c.denied, c.connected, workspace), c.step) << c.what;
    }
    // The last row leaves Chrome behind, which later tests in this process would otherwise see.
    MusicPlayers::youTubeMusicBrowser().reset();
}

// The player in the first argument is left out of its own alternatives. Spotify and Apple Music
// qualify by being in the second argument. YouTube Music gains nothing from that set: it needs the
// flag, a place in the third argument, or to be the last argument.
TEST(PlayerSuggestions, Alternatives)
{
    using V = std::vector<MusicPlayer>;
    EXPECT_EQ(MusicPlayers::alternatives(spotify, {appleMusic}, {}, false, spotify), V{appleMusic});
    EXPECT_EQ(MusicPlayers::alternatives(spotify, {appleMusic}, {}, true, spotify), (V{appleMusic, youTubeMusic}));
    EXPECT_EQ(MusicPlayers::alternatives(spotify, {spotify}, {}, false, youTubeMusic), V{youTubeMusic});
    EXPECT_EQ(MusicPlayers::alternatives(appleMusic, {spotify, youTubeMusic}, {appleMusic}, false, std::nullopt), V{spotify});
    EXPECT_EQ(MusicPlayers::alternatives(appleMusic, {}, {youTubeMusic, spotify}, false, std::nullopt), V{youTubeMusic});
    // YouTube Music meets three of its conditions here and is still dropped, because it is the
    // player to replace.
    EXPECT_EQ(MusicPlayers::alternatives(youTubeMusic, {spotify, appleMusic}, {youTubeMusic}, true, youTubeMusic),
              (V{spotify, appleMusic}));
}

TEST(PlayerNames, StatusNameAndWhereARefusalIsFixed)
{
    EXPECT_EQ(statusName(spotify, Browser::arc), "Spotify");
    // The generic name below holds while no desktop player is known, and the tracker is shared, so
    // it is emptied first.
    DesktopPlayerTracker::session()->forget();
    EXPECT_EQ(statusName(appleMusic, std::nullopt), "Music Player");
    EXPECT_EQ(statusName(youTubeMusic, std::nullopt), "YouTube Music");
    EXPECT_EQ(statusName(youTubeMusic, Browser::arc), "YouTube Music (Arc)");

    EXPECT_TRUE(isFixedInBrowser(youTubeMusic, BrowserRefusal::javaScript(Browser::chrome)));
    EXPECT_FALSE(isFixedInBrowser(youTubeMusic, BrowserRefusal::automation(Browser::chrome)));
    EXPECT_FALSE(isFixedInBrowser(youTubeMusic, std::nullopt));
    EXPECT_FALSE(isFixedInBrowser(spotify, BrowserRefusal::javaScript(Browser::chrome)));
}

// YouTube Music with a JavaScript refusal gets a sentence about the browser's own setting. Other
// players are joined, in list order, into one sentence about the session bus, which comes first.
// There YouTube Music appears as the refusing browser, or as "your browser" when no refusal is
// given.
TEST(PlayerNames, FixInstructions)
{
    DesktopPlayerTracker::session()->forget();
    // This desktop asks nobody: a refusal ends when the application answers on the session bus again.
    const QString nothingToAllow = " were refused on the session bus. There is nothing to allow on this desktop: Rudodor connects as soon as ";
    // One name takes the singular ending, two take "they" and "them". A repeated player is
    // mentioned once, and a refusal is ignored when YouTube Music is not listed, so an empty list
    // gives an empty text.
    const struct {
        std::vector<MusicPlayer> players;
        std::optional<BrowserRefusal> refusal;
        QString text;
    } cases[] = {
        {{appleMusic, youTubeMusic}, BrowserRefusal::javaScript(Browser::chrome),
         "Rudodor's requests to Music Player" + nothingToAllow +
             "Music Player answers again, so try restarting it. In Google Chrome, turn on View › Developer › Allow JavaScript from Apple Events."},
        {{youTubeMusic}, BrowserRefusal::javaScript(Browser::safari),
         "In Safari, turn on Safari › Settings › Advanced › Show features for web developers, then Developer › Allow "
         "JavaScript from Apple Events."},
        {{spotify}, std::nullopt, "Rudodor's requests to Spotify" + nothingToAllow + "Spotify answers again, so try restarting it."},
        {{spotify, youTubeMusic}, std::nullopt,
         "Rudodor's requests to Spotify and your browser" + nothingToAllow + "they answer again, so try restarting them."},
        {{youTubeMusic, spotify}, BrowserRefusal::automation(Browser::edge),
         "Rudodor's requests to Microsoft Edge and Spotify" + nothingToAllow + "they answer again, so try restarting them."},
        {{spotify}, BrowserRefusal::javaScript(Browser::arc),
         "Rudodor's requests to Spotify" + nothingToAllow + "Spotify answers again, so try restarting it."},
        {{}, BrowserRefusal::javaScript(Browser::arc), ""},
        {{youTubeMusic, youTubeMusic}, BrowserRefusal::javaScript(Browser::brave),
         "In Brave Browser, turn on View › Developer › Allow JavaScript from Apple Events."},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicPlayers::fixInstructions(c.players, c.refusal), c.text);
}

TEST(WelcomeMarker, SetAndClear)
{
    QTemporaryDir dir;
    const SharedStore store(dir.path());
    EXPECT_FALSE(store.hasSeenWelcome());
    store.setHasSeenWelcome(true);
    EXPECT_TRUE(store.hasSeenWelcome());
    // The marker holds no data. QFileInfo also reports 0 for a missing file, so its existence
    // rests on the check above.
    EXPECT_EQ(QFileInfo(store.fileURL("welcome-seen")).size(), 0);
    store.setHasSeenWelcome(true);
    EXPECT_TRUE(store.hasSeenWelcome());
    store.setHasSeenWelcome(false);
    EXPECT_FALSE(store.hasSeenWelcome());
    store.setHasSeenWelcome(false);  // nothing to remove: ignored

    // The parent folder was not created, so nothing can be stored. The setter returns no error;
    // the flag just reads as unset.
    const SharedStore nowhere(dir.filePath("missing/folder"));
    nowhere.setHasSeenWelcome(true);
    EXPECT_FALSE(nowhere.hasSeenWelcome());
}

// The tour belongs to version 1.2. With the welcome done at launch, it is offered if the stored
// version is missing or lower, and the stored value stays as it is. Otherwise there is no offer
// and 1.2 is stored at once, so the next launch stays quiet too.
TEST(NewFeaturesTour, OfferedToReturningUsersUntilShown)
{
    QTemporaryDir dir;
    const struct {
        std::optional<QString> stored;
        bool welcomeDoneAtLaunch;
        bool offered;
        std::optional<QString> storedAfter;
    } cases[] = {
        {QString("1.1"), true, true, QString("1.1")},
        {std::nullopt, true, true, std::nullopt},
        {QString("1.2"), true, false, QString("1.2")},
        {QString("1.10"), true, false, QString("1.10")},
        {QString("1.2.1"), true, false, QString("1.2.1")},
        {QString("01.02"), true, false, QString("01.02")},
        {std::nullopt, false, false, QString("1.2")},
        {QString("1.1"), false, false, QString("1.2")},
        {QString("0.9"), true, true, QString("0.9")},
    };
    int n = 0;
    for (const auto& c : cases) {
        // One file per case, because a value stored by one row would change the outcome of the
        // next.
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults-%1.json").arg(n++)));
        if (c.stored) {
            ASSERT_TRUE(defaults.set(*c.stored, "newFeaturesTourShown"));
        }
        EXPECT_EQ(NewFeaturesTour::offer(c.welcomeDoneAtLaunch, defaults), c.offered) << c.stored.value_or("none").toStdString();
        EXPECT_EQ(defaults.stringForKey("newFeaturesTourShown"), c.storedAfter);
    }

    UserDefaults defaults(dir.filePath("shown.json"));
    ASSERT_TRUE(NewFeaturesTour::offer(true, defaults));
    NewFeaturesTour::markShown(defaults);
    EXPECT_EQ(defaults.stringForKey("newFeaturesTourShown"), QString("1.2"));
    // Opens the same file while the first object still exists, so markShown must have written it
    // already, not on destruction.
    UserDefaults nextLaunch(defaults.filePath());
    EXPECT_FALSE(NewFeaturesTour::offer(true, nextLaunch));
}

// Digit runs compare as numbers, so 10 is above 2 and 02 equals 2, where text order would differ.
// If one version is the beginning of the other, the shorter is lower.
TEST(NewFeaturesTour, NumericComparison)
{
    EXPECT_LT(NewFeaturesTour::compareNumerically("1.2", "1.10"), 0);
    EXPECT_GT(NewFeaturesTour::compareNumerically("1.10", "1.2"), 0);
    EXPECT_EQ(NewFeaturesTour::compareNumerically("1.2", "1.02"), 0);
    EXPECT_LT(NewFeaturesTour::compareNumerically("1.2", "1.2.1"), 0);
    EXPECT_LT(NewFeaturesTour::compareNumerically("1.1", "1.2"), 0);
    EXPECT_LT(NewFeaturesTour::compareNumerically("", "1"), 0);
    EXPECT_LT(NewFeaturesTour::compareNumerically("2", "10"), 0);
}
