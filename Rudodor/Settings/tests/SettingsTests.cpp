// The Settings window's rules on a shared folder and defaults of their own, with the widget centre
// and the program's notifications counted: what shows before anything is stored, the low-power
// marker, the wallpaper switch and scene choice, and clearing the listening history (its failures
// included). Then the music-access group as it reads for the players' answers, and its refresh.

#include "GeneralSettings.h"
#include "PlayerObserver.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Settings whose surroundings a test can steer and count. The services capture this, so changing a
// flag takes effect even after make(), and the fixture must stay where it was built. The settings
// are declared last and so destroyed first, while the defaults they point to still exist.
struct SettingsFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    // Looked at on each request for the store, not once in make().
    bool hasStore = true;
    bool application = true;
    bool liveWallpaper = true;
    int reloads = 0;
    QStringList posts;
    std::unique_ptr<GeneralSettings> settings;

    QString group() const { return dir.filePath(QStringLiteral("group")); }
    // The folder exists from the start, even in tests that set hasStore to false, so a missing
    // store there means that none was offered and not that the path is absent.
    SettingsFixture() { QDir(dir.path()).mkpath(QStringLiteral("group")); }

    // Builds the settings with the fixture's services and hands back a reference. A second call
    // destroys the settings made before, so references from earlier calls end there, while
    // defaults, folder and counts carry over.
    GeneralSettings& make(std::function<void(SettingsServices&)> adjust = {})
    {
        SettingsServices s;
        s.defaults = &defaults;
        s.store = [this]() -> std::optional<SharedStore> {
            if (!hasStore) return std::nullopt;
            return SharedStore(group());
        };
        s.reloadAllTimelines = [this] { ++reloads; };
        s.post = [this](const QString& name) { posts << name; };
        s.hasApplication = [this] { return application; };
        s.hasLiveWallpaper = [this] { return liveWallpaper; };
        // Runs last, so a test can add to or replace what was filled in above. The default is an
        // empty function, which must not be called.
        if (adjust) adjust(s);
        settings = std::make_unique<GeneralSettings>(std::move(s));
        return *settings;
    }
    int postsOf(const QString& name) const { return int(posts.count(name)); }
};

// Taken from PlayerObserver and not spelled out, so the counts compare with the very names that
// its listeners use.
const QString deckOptions = PlayerObserver::deckOptionsChangedNotification();
const QString cleared = PlayerObserver::listeningHistoryClearedNotification();

}  // namespace

TEST(Settings, BeforeAnythingIsStored)
{
    SettingsFixture f;
    GeneralSettings& s = f.make();
    EXPECT_FALSE(s.saverEnabled());
    EXPECT_EQ(s.saverMinutes(), 5);
    EXPECT_FALSE(s.saverOnPointerDisplay());
    EXPECT_FALSE(s.wallpaperOn());
    EXPECT_TRUE(s.sharesSetupCounts());
    EXPECT_FALSE(s.spinsInLowPower());
    // A stored value that is none of the choices stays as it is.
    ASSERT_TRUE(f.defaults.set(7, QStringLiteral("saverMinutes")));
    EXPECT_EQ(s.saverMinutes(), 7);
    // The switch reads as on while nothing is stored, so turning it off has to leave an explicit
    // false behind. Removing the key would turn it on again.
    s.setSharesSetupCounts(false);
    EXPECT_EQ(f.defaults.objectForKey(QStringLiteral("sharesSetupCounts")), QVariant(false));
}

TEST(Settings, LowPowerSwitchOnAndOffLeavesNoMarkerAndTellsTwice)
{
    SettingsFixture f;
    GeneralSettings& s = f.make();
    // The setting is the presence of this file in the shared folder, not a value in the defaults,
    // so the test looks at the file itself.
    const QString marker = QDir(f.group()).filePath(QStringLiteral("spins-in-low-power"));
    s.setSpinsInLowPower(true);
    EXPECT_TRUE(QFile::exists(marker));
    s.setSpinsInLowPower(false);
    EXPECT_FALSE(QFile::exists(marker));
    // Each change reloads and posts once, the one that removes the marker as much as the one that
    // creates it.
    EXPECT_EQ(f.reloads, 2);
    EXPECT_EQ(f.postsOf(deckOptions), 2);

    // Read once, when the window is made.
    QFile(marker).open(QIODevice::WriteOnly);
    // The marker was put there without going through the settings, so this object still answers
    // with what it last knew.
    EXPECT_FALSE(s.spinsInLowPower());
    // A new object over the same folder finds the marker. make() has destroyed the one s refers
    // to, so s must not be used from here on.
    EXPECT_TRUE(f.make().spinsInLowPower());

    // Without a shared folder the switch still reloads and tells.
    SettingsFixture none;
    none.hasStore = false;
    none.make().setSpinsInLowPower(true);
    EXPECT_EQ(none.reloads, 1);
    EXPECT_EQ(none.postsOf(deckOptions), 1);
}

// The switch needs both an application and a live wallpaper. With either one missing,
// setWallpaperOn(true) leaves the setting off, so it does not claim a wallpaper that nothing would
// draw.
TEST(Settings, WallpaperSwitchIsStoredOnlyWithAControllerToFollowIt)
{
    struct Case {
        const char* name;
        bool application, liveWallpaper, stored;
    };
    // The second and third cases each take away one of the two conditions, so a check that looked
    // at just one of them would fail here.
    for (const Case& c : {Case{"running with a wallpaper", true, true, true}, Case{"no controller yet", true, false, false},
                          Case{"no application", false, true, false}}) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.application = c.application;
        f.liveWallpaper = c.liveWallpaper;
        f.make().setWallpaperOn(true);
        EXPECT_EQ(f.settings->wallpaperOn(), c.stored);
    }
}

// The shelf is written in both rounds; the application decides only whether the gallery is asked
// to show. The choice is then already in place when a gallery opens later.
TEST(Settings, ChooseSceneStoresTheShelfEvenWhenNoGalleryCanShow)
{
    for (bool application : {true, false}) {
        SettingsFixture f;
        f.application = application;
        f.make().chooseScene();
        EXPECT_EQ(f.defaults.stringForKey(QStringLiteral("galleryShelf")), QStringLiteral("wallpaper"));
        EXPECT_EQ(f.postsOf(QStringLiteral("OrvoShowGallery")), application ? 1 : 0);
    }
}

TEST(Settings, ClearingTheHistory)
{
    // Without a shared folder: the message, and nothing told or reloaded.
    {
        SettingsFixture f;
        f.hasStore = false;
        GeneralSettings& s = f.make();
        s.clearListeningHistory();
        EXPECT_TRUE(s.clearFailed());
        EXPECT_TRUE(f.posts.isEmpty());
        EXPECT_EQ(f.reloads, 0);
    }
    SettingsFixture f;
    GeneralSettings& s = f.make();
    // An empty history clears fine and everyone is still told.
    s.clearListeningHistory();
    EXPECT_FALSE(s.clearFailed());
    // Comparing whole lists also fixes the order: the cleared history is announced before the
    // changed deck options, and nothing else is posted.
    EXPECT_EQ(f.posts, QStringList({cleared, deckOptions}));
    EXPECT_EQ(f.reloads, 1);

    // A cache that cannot be deleted: the message, and the rest of the steps all the same.
    const QString notes = QDir(f.group()).filePath(QStringLiteral("album-notes.json"));
    // Puts a folder with another folder inside it where the cache file belongs. Neither deleting a
    // file nor removing an empty folder works on that, so this step of the clear has to fail.
    ASSERT_TRUE(QDir().mkpath(notes + QStringLiteral("/held")));
    // The posts start over but the reloads do not, so the count expected below is 2: one from the
    // clear before and one from this one.
    f.posts.clear();
    s.clearListeningHistory();
    EXPECT_TRUE(s.clearFailed());
    // The same two posts as after a clean clear: a failure partway sets the message but does not
    // stop the listeners from being told.
    EXPECT_EQ(f.posts, QStringList({cleared, deckOptions}));
    EXPECT_EQ(f.reloads, 2);

    // The next clear that works takes the message away.
    ASSERT_TRUE(QDir(notes).removeRecursively());
    // Another file the clear must delete. The message going away and this file being gone together
    // show that the steps really ran again.
    QFile singles(QDir(f.group()).filePath(QStringLiteral("singles.json")));
    ASSERT_TRUE(singles.open(QIODevice::WriteOnly));
    singles.write("{}");
    singles.close();
    s.clearListeningHistory();
    EXPECT_FALSE(s.clearFailed());
    EXPECT_FALSE(QFile::exists(singles.fileName()));
}

// ---- Music access ----

namespace {

const auto spotify = MusicPlayer::spotify, music = MusicPlayer::appleMusic, youTube = MusicPlayer::youTubeMusic;

}  // namespace

TEST(MusicAccessGroupRules, Table)
{
    // One call of musicAccessGroup() and what the group should show. The cases without statuses
    // expect the empty line and no rows; the others expect rows and no empty line.
    struct Case {
        const char* name;
        std::vector<PlayerAccess> statuses;
        bool anyRunning;
        // A refusal that carries its own instructions. In the cases with a JavaScript refusal the
        // group gets an instruction line, while a plain refusal only has the tooltip.
        std::optional<BrowserRefusal> refusal;
        // The browser the row names: with Safari the row reads "YouTube Music (Safari)", without
        // one just "YouTube Music".
        std::optional<Browser> seenIn;
        std::optional<QString> emptyLine;
        std::vector<std::pair<QString, QString>> rows;
        bool fix;
        bool instructionLine;
        QString helpHas;  // a piece of the "Fix…" tooltip
    };
    // The last case matters when the texts are joined: with two players refused for different
    // reasons, the help must still hold the Spotify part and not only the browser's instructions.
    const std::vector<Case> cases{
        {"nothing known, nothing running", {}, false, {}, {}, QStringLiteral("No music app open"), {}, false, false, {}},
        {"a player running, none answered", {}, true, {}, {}, QStringLiteral("Play a song to check access"), {}, false, false, {}},
        {"Spotify allowed and the desktop's player refused",
         {{spotify, true}, {music, false}}, true, {}, {}, {},
         {{QStringLiteral("Spotify"), QStringLiteral("Read and controlled")}, {displayName(music), QStringLiteral("Not allowed")}}, true, false,
         automationRowName(music, std::nullopt)},
        {"YouTube Music refused by the browser's JavaScript setting",
         {{youTube, false}}, true, BrowserRefusal::javaScript(Browser::safari), Browser::safari, {},
         {{QStringLiteral("YouTube Music (Safari)"), QStringLiteral("Not allowed")}}, true, true, QStringLiteral("Allow JavaScript from Apple Events")},
        {"the JavaScript refusal beside a refused Spotify carries both",
         {{spotify, false}, {youTube, false}}, true, BrowserRefusal::javaScript(Browser::chrome), {}, {},
         {{QStringLiteral("Spotify"), QStringLiteral("Not allowed")}, {QStringLiteral("YouTube Music"), QStringLiteral("Not allowed")}}, true, true,
         QStringLiteral("Rudodor's requests to Spotify were refused on the session bus")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicAccessGroup g = musicAccessGroup(c.statuses, c.anyRunning, std::nullopt, false, c.seenIn, c.refusal);
        EXPECT_EQ(g.emptyLine, c.emptyLine);
        EXPECT_EQ(g.rows, c.rows);
        // The button has no flag of its own in the group: it is expected exactly when the list of
        // refused players is not empty.
        EXPECT_EQ(!g.refused.empty(), c.fix);
        EXPECT_EQ(g.instructionLine.has_value(), c.instructionLine);
        if (c.instructionLine) {
            EXPECT_EQ(*g.instructionLine, g.fixHelp) << "the line and the tooltip say the same";
        }
        EXPECT_TRUE(g.fixHelp.contains(c.helpHas)) << g.fixHelp.toStdString();
    }
}

// The refused players are the first argument and the allowed ones the second. Apple Music is in
// both and comes out as false; YouTube Music is in neither and gets no entry at all.
TEST(MusicAccessGroupRules, APlayerInBothSetsCountsAsRefusedAndUnknownPlayersHaveNoRow)
{
    EXPECT_EQ(accessStatuses({music}, {spotify, music}), (std::vector<PlayerAccess>{{spotify, true}, {music, false}}));
    EXPECT_TRUE(accessStatuses({}, {}).empty());
}

TEST(MusicAccessRefresh, SetUpOpensTheSiteThenAsksTheBrowserThatStarted)
{
    SettingsFixture f;
    // These three are captured by reference below, so the test can change what the services answer
    // between two refreshes without building the settings again.
    std::vector<Browser> running;
    std::vector<QString> steps;
    std::set<MusicPlayer> refused{music};
    GeneralSettings& s = f.make([&](SettingsServices& svc) {
        svc.access.fixAccess = [&](std::function<void(std::set<MusicPlayer>)> done) { done(refused); };
        svc.access.allowedPlayers = [] { return std::set<MusicPlayer>{spotify}; };
        svc.access.isRunning = [](MusicPlayer p) { return p == spotify; };
        svc.access.youTubeMusicSetup = [&](const std::set<MusicPlayer>&, const std::set<MusicPlayer>&) -> std::optional<YouTubeMusicSetup> {
            // The step is chosen by the program's own rule and not by a canned answer. With no
            // browser running it is to open the site; once Brave is in the running list, the step
            // is to ask Brave.
            return MusicPlayers::youTubeMusicSetup(AutomationAccess::unknown, {Browser::chrome, Browser::brave}, running, std::nullopt);
        };
        svc.access.askYouTubeMusicAccess = [&](const YouTubeMusicSetup& step, std::function<void()> done) {
            // Records which step was carried out. The browser is read only for steps other than
            // opening the site, since that step has none to name.
            steps.push_back(step.kind() == YouTubeMusicSetup::Kind::openSite ? QStringLiteral("site") : displayName(*step.browser()));
            done();
        };
    });
    EXPECT_EQ(s.accessGroup().emptyLine, QStringLiteral("No music app open")) << "until the first refresh ends";
    s.refreshAccess();
    // The answers are in as soon as refreshAccess() returns, because the service above calls done
    // before it returns.
    EXPECT_EQ(s.statuses(), (std::vector<PlayerAccess>{{spotify, true}, {music, false}}));
    EXPECT_TRUE(s.anyRunning());
    ASSERT_TRUE(s.setup());
    EXPECT_EQ(s.setup()->kind(), YouTubeMusicSetup::Kind::openSite);
    EXPECT_FALSE(s.accessGroup().comeBackLine);

    s.setUpYouTubeMusic();
    EXPECT_EQ(steps, std::vector<QString>{QStringLiteral("site")});
    // The line asking the user to come back appears once the site has been opened; the refresh
    // alone, checked above, did not show it.
    EXPECT_TRUE(s.accessGroup().comeBackLine);

    running = {Browser::brave};  // the user starts a browser and comes back
    s.refreshAccess();
    ASSERT_TRUE(s.setup());
    EXPECT_EQ(s.setup()->browser(), Browser::brave);
    // With a browser found, the step is no longer to open the site, so the request to come back
    // goes away as well.
    EXPECT_FALSE(s.accessGroup().comeBackLine);
    EXPECT_TRUE(s.accessGroup().setupHelp->endsWith(QStringLiteral("Brave Browser.")));

    s.setUpYouTubeMusic();
    EXPECT_EQ(steps.back(), QStringLiteral("Brave Browser"));
    EXPECT_FALSE(s.openedSite());

    // "Fix…" hands over the refused players in the rows' order.
    std::vector<MusicPlayer> fixed;
    // Replaces the settings made above, so s is no longer valid and the rest goes through
    // f.settings.
    f.make([&](SettingsServices& svc) {
        svc.access.fixAccess = [](std::function<void(std::set<MusicPlayer>)> done) { done({youTube, spotify}); };
        svc.access.openFix = [&](const std::vector<MusicPlayer>& players) { fixed = players; };
    });
    // The refused players become known through the refresh, so it has to come before fixAccess().
    // They are handed over with Spotify before YouTube Music although the service named them the
    // other way round.
    f.settings->refreshAccess();
    f.settings->fixAccess();
    EXPECT_EQ(fixed, (std::vector<MusicPlayer>{spotify, youTube}));
}
