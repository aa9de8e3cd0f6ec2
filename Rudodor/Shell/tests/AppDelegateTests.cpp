/*
 * Drives the application delegate from launch to quit on test services that note their effects as
 * texts in `steps`, so that a test can check what ran and in which order. Delayed work waits in
 * `delayed` until runDelayed(), the time is whatever `now` holds, and alerts take their answers
 * from a prepared list. Tests with a table of cases make a new fixture for each case, so nothing
 * carries over. The tests of menu entries put a real tray on the delegate and open its menu by
 * signal.
 */
#include "Faces/Handwriting.h"
#include "Host/AutoUpdateAsk.h"
#include "Record/DodazSpin.h"
#include "ShellNames.h"
#include "GalleryOpener.h"
#include "ShellTestSupport.h"
#include "ShellTray.h"

#include <QAction>
#include <QMenu>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The two flags are statics that live as long as the process, so a test that leaves one set would
// change the tests after it. Each test therefore starts with both false.
struct Launch : ::testing::Test, ShellFixture {
    void SetUp() override
    {
        ShellFlags::welcomeRequested() = false;
        ShellFlags::whatsNewPending() = false;
    }
};

}  // namespace

// Nothing is saved yet, so the login item, the registration and the host reload all run before the
// store is opened, and the gallery is asked for at the very end. The order is part of the check: a
// swapped, missing or extra step fails it.
TEST_F(Launch, FirstLaunchRunsTheTasksInOrder)
{
    AppDelegate delegate(services());
    EXPECT_EQ(delegate.applicationDidFinishLaunching(), AppDelegate::LaunchOutcome::running);
    EXPECT_THAT(steps, ElementsAre("login item changed", "register application", "reload host", "open store",
                                   "setup count opened", "setup count week", "observer made", "observer start", "scene mirror",
                                   "feedback if due", "post OrvoShowGallery"));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("hasRegisteredLoginItem")));
    EXPECT_EQ(loginItem.status(), LoginItem::Status::enabled);
    // "7" is the build the fixture reports. Tests that store "7" beforehand therefore play an
    // unchanged build, and "6" an older one.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("lastLaunchedBuild")), QStringLiteral("7"));
    EXPECT_TRUE(defaults.contains(SetupCounts::firstOpenedKey()));
    ASSERT_NE(delegate.dailyTimer(), nullptr);
    // One day in milliseconds: 24 × 60 × 60 × 1000.
    EXPECT_EQ(delegate.dailyTimer()->interval(), 86'400'000);
    ASSERT_NE(delegate.automaticUpdatesAsk(), nullptr);
    EXPECT_TRUE(delegate.automaticUpdatesAsk()->isActive());

    // Two seconds after the refresh the widgets reload.
    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_EQ(delayed[0].first, 2.0);
    // Cleared so that the next check sees only what the delayed work does.
    steps.clear();
    runDelayed();
    EXPECT_THAT(steps, ElementsAre("reload timelines", "reload controls"));
}

// The first delegate only fills the defaults and the store, and is gone before the second is made.
// The second finds the login key set and build 7 recorded, so its steps begin with opening the
// store. With the welcome already seen, the closing request for the gallery is missing too.
TEST_F(Launch, ALaterLaunchOfTheSameBuildRegistersNothingAgain)
{
    {
        AppDelegate first(services());
        first.applicationDidFinishLaunching();
    }
    loginItem.unregisterItem();  // the user turned it off since
    store().setHasSeenWelcome(true);
    // Cleared after the two changes above, so that nothing they note is taken for a step of the
    // second launch.
    steps.clear();
    AppDelegate second(services());
    second.applicationDidFinishLaunching();
    EXPECT_THAT(steps, ElementsAre("open store", "setup count opened", "setup count week", "observer made", "observer start",
                                   "scene mirror", "feedback if due"));
    // A launch must not undo the user's choice: the item was registered once, and the saved key
    // keeps it from being registered again.
    EXPECT_EQ(loginItem.status(), LoginItem::Status::notRegistered);
}

// Build 6 is on record and the fixture reports 7, so the registration and the host reload run
// again. The login key is already set, so no change of the login item comes before them. Only the
// first two steps are compared, as the rest of the order is checked for the first launch.
TEST_F(Launch, ANewBuildRefreshesTheWidgets)
{
    (void)defaults.set(QStringLiteral("6"), QStringLiteral("lastLaunchedBuild"));
    (void)defaults.set(true, QStringLiteral("hasRegisteredLoginItem"));
    AppDelegate delegate(services());
    delegate.runLaunchTasks();
    EXPECT_THAT(std::vector<QString>(steps.begin(), steps.begin() + 2), ElementsAre("register application", "reload host"));
}

// The saved keys take the first-launch tasks out of the way, so opening the store is the first
// step. When it fails, the fatal message is the last one: no observer is made, and the welcome
// address that came with the launch is not served.
TEST_F(Launch, AMissingContainerStopsBeforeTheObserver)
{
    storeAvailable = false;
    (void)defaults.set(true, QStringLiteral("hasRegisteredLoginItem"));
    (void)defaults.set(QStringLiteral("7"), QStringLiteral("lastLaunchedBuild"));
    AppDelegate delegate(services());
    EXPECT_EQ(delegate.applicationDidFinishLaunching({QStringLiteral("rudodor://welcome")}), AppDelegate::LaunchOutcome::stopped);
    EXPECT_THAT(steps, ElementsAre("open store", "fatal: App Group container unavailable. Check APP_GROUP_ID in Config/Orvo.xcconfig."));
    EXPECT_EQ(delegate.observer(), nullptr);
    // Quitting has to work without an observer, since a stopped launch never made one.
    delegate.applicationWillTerminate();  // nothing to finish
}

// With the welcome seen and the build unchanged, the last step is the request for the card and not
// for the gallery. The flag is still true afterwards because this test has no gallery opener that
// would clear it.
TEST_F(Launch, TheWhatsNewCardIsOfferedToUsersPastTheWelcome)
{
    store().setHasSeenWelcome(true);
    (void)defaults.set(true, QStringLiteral("hasRegisteredLoginItem"));
    (void)defaults.set(QStringLiteral("7"), QStringLiteral("lastLaunchedBuild"));
    (void)defaults.set(QStringLiteral("1.0"), QStringLiteral("newFeaturesTourShown"));
    AppDelegate delegate(services());
    delegate.runLaunchTasks();
    EXPECT_EQ(steps.back(), QStringLiteral("post OrvoShowWhatsNew"));
    EXPECT_TRUE(ShellFlags::whatsNewPending());
}

// The welcome has been seen, so the tasks themselves post no request for the gallery; both posts
// at the end come from the address. The welcome goes first and the gallery second, and the flag
// stays set for the gallery to find when it is shown.
TEST_F(Launch, AddressesBroughtByTheLaunchAreServedAfterTheTasks)
{
    AppDelegate delegate(services());
    store().setHasSeenWelcome(true);
    delegate.applicationDidFinishLaunching({QStringLiteral("rudodor://welcome")});
    EXPECT_THAT(std::vector<QString>(steps.end() - 2, steps.end()), ElementsAre("post OrvoShowWelcome", "post OrvoShowGallery"));
    EXPECT_TRUE(ShellFlags::welcomeRequested());
}

// One address is enough when it comes from the command line. The same address from a widget needs
// a second tap, as the widget cases below show.
TEST_F(Launch, AGalleryAddressOnTheCommandLineOpensItTheFirstTime)
{
    AppDelegate delegate(services());
    store().setHasSeenWelcome(true);
    delegate.applicationDidFinishLaunching({QStringLiteral("rudodor://gallery")});
    EXPECT_EQ(steps.back(), QStringLiteral("post OrvoShowGallery"));
}

TEST_F(Launch, QuitLetsTheObserverWriteItsFinalStateOnce)
{
    AppDelegate delegate(services());
    delegate.applicationDidFinishLaunching();
    // The launch's own steps are dropped, so a second final write would show up as a second text.
    steps.clear();
    delegate.applicationWillTerminate();
    delegate.applicationWillTerminate();  // the signal and the event loop's end both lead here
    EXPECT_THAT(steps, ElementsAre("observer finish"));
}

// The spin switch is process-wide. Making a delegate leaves it on and only registers the
// handwriting; the launch call turns it off, and has to do so on the path that hands over as well.
TEST_F(Launch, RecordsHoldStillInTheMainProgramAndItsHandwritingIsRegistered)
{
    setDodazSpinEnabled(true);
    AppDelegate delegate(services());
    EXPECT_TRUE(Handwriting::registeredFontID().has_value()) << "registered as the delegate is made";
    // Even a launch that goes no further than handing over draws no turning record.
    others = {{4242, QStringLiteral("com.brovik.rudodor.Instance_4242"), QStringLiteral("/opt/other/rudodor")}};
    AppDelegate second(services());
    EXPECT_TRUE(isDodazSpinEnabled());
    EXPECT_EQ(second.applicationDidFinishLaunching(), AppDelegate::LaunchOutcome::handedOver);
    EXPECT_FALSE(isDodazSpinEnabled());
}

// ---- Where the copy runs ----

TEST_F(Launch, OnlyACopyOfferedTheMoveHoldsBackItsLoginItemAndWidgetRefresh)
{
    // Offers the move and declines it when asked. The counter tells a copy that was asked and
    // stayed from one that was never asked.
    struct DecliningMover final : ApplicationMover {
        int asked = 0;
        bool offersMove() const override { return true; }
        bool moveToApplications() override
        {
            ++asked;
            return false;
        }
    };
    enum class Mover { none, stayInPlace, declining };
    struct Case {
        const char* name;
        const char* executable;
        Mover mover;
        bool registers;
    };
    // The tasks are held back only when both conditions are met: the copy lies in Downloads and
    // its mover offers the move. A copy in a build folder registers even with a mover that offers,
    // and in that case the mover is not asked at all.
    const Case cases[] = {
        {"downloads, never offered", "/home/me/Downloads/rudodor/rudodor", Mover::stayInPlace, true},
        {"downloads, no mover", "/home/me/Downloads/rudodor/rudodor", Mover::none, true},
        {"downloads, move declined", "/home/me/Downloads/rudodor/rudodor", Mover::declining, false},
        {"build folder, mover that offers", "/home/me/build/rudodor", Mover::declining, true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because defaults saved by one case would turn the next into
        // a repeated launch.
        ShellFixture f;
        StayInPlace stay;
        DecliningMover declining;
        AppDelegate::Services s = f.services(QString::fromUtf8(c.executable));
        // The cast gives the inner choice a common type; pointers to two unrelated movers could
        // not stand on either side of it.
        s.mover = c.mover == Mover::none ? nullptr : c.mover == Mover::stayInPlace ? static_cast<ApplicationMover*>(&stay) : &declining;
        AppDelegate delegate(std::move(s));
        EXPECT_EQ(delegate.applicationDidFinishLaunching(), AppDelegate::LaunchOutcome::running) << c.name;
        EXPECT_EQ(f.defaults.boolForKey(QStringLiteral("hasRegisteredLoginItem")), c.registers) << c.name;
        // A held-back copy must not record the build either, or its next launch would pass for an
        // unchanged build and skip the refresh.
        EXPECT_EQ(f.defaults.stringForKey(QStringLiteral("lastLaunchedBuild")).has_value(), c.registers) << c.name;
        EXPECT_EQ(std::count(f.steps.begin(), f.steps.end(), QStringLiteral("register application")), c.registers ? 1 : 0) << c.name;
        EXPECT_EQ(declining.asked, c.mover == Mover::declining && QString::fromUtf8(c.executable).contains(u"/Downloads/") ? 1 : 0)
            << c.name;
    }
}

// ---- Single instance ----

TEST_F(Launch, SecondLaunchHandsOverAndRunsNoTask)
{
    // One other copy is running, so this launch asks it for the gallery through the distributed
    // centre and ends. The empty `steps` shows that neither the store nor the observer was touched
    // by the second process.
    others = {{4242, QStringLiteral("com.brovik.rudodor.Instance_4242"), QStringLiteral("/opt/other/rudodor")}};
    AppDelegate delegate(services());
    EXPECT_EQ(delegate.applicationDidFinishLaunching(), AppDelegate::LaunchOutcome::handedOver);
    EXPECT_THAT(steps, IsEmpty());
    ASSERT_EQ(distributed.posts().size(), 1);
    EXPECT_EQ(distributed.posts()[0].name, QStringLiteral("com.brovik.rudodor.showGallery"));
    EXPECT_TRUE(distributed.posts()[0].busName.isEmpty());
}

TEST_F(Launch, ALaunchWithAddressesForwardsThemInsteadOfHandingOver)
{
    // The running copy has no known executable path and still wins over this launch. Forwarding
    // the address takes the place of the request for the gallery, so the running copy is not
    // called on twice.
    others = {{4242, QStringLiteral("com.brovik.rudodor.Instance_4242"), std::nullopt}};
    AppDelegate delegate(services());
    EXPECT_EQ(delegate.applicationDidFinishLaunching({QStringLiteral("rudodor://gallery")}), AppDelegate::LaunchOutcome::handedOver);
    EXPECT_THAT(steps, ElementsAre("forward to 4242: rudodor://gallery"));
    EXPECT_TRUE(distributed.posts().isEmpty());
}

TEST_F(Launch, InstalledCopiesAreJudgedAlikeWhicheverRuns)
{
    // Installed copies are told by where they live; the rule sees them as living in Applications.
    const auto installed = [](const QString& path) {
        // Paths under /opt/ all become the same Applications path and others stay as they are. So
        // /opt/a/bin/rudodor and /opt/b/bin/rudodor count as equally installed, while
        // /home/me/build/rudodor remains a build copy.
        return path.startsWith(u"/opt/") ? QStringLiteral("/Applications/rudodor") : path;
    };
    struct Case {
        const char* name;
        const char* own;
        const char* running;
        bool handsOver;
    };
    // This launch goes on in one case only: it is installed and the running copy is not. In the
    // other three it hands over, also when neither of them is installed.
    const Case cases[] = {
        {"both installed: the running one wins", "/opt/a/bin/rudodor", "/opt/b/bin/rudodor", true},
        {"installed over a build copy", "/opt/a/bin/rudodor", "/home/me/build/rudodor", false},
        {"build copy over an installed one", "/home/me/build/rudodor", "/opt/a/bin/rudodor", true},
        {"two build copies", "/home/me/build/rudodor", "/home/me/old/rudodor", true},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        f.others = {{4242, QStringLiteral("com.brovik.rudodor.Instance_4242"), QString::fromUtf8(c.running)}};
        AppDelegate::Services s = f.services(QString::fromUtf8(c.own));
        s.launchPath = installed;
        AppDelegate delegate(std::move(s));
        // True means that the launch goes on, the opposite of `handsOver`. A launch that goes on
        // tells the running copy to quit, and one that hands over leaves a single post and no
        // step.
        EXPECT_EQ(delegate.decideSingleInstance({}), !c.handsOver) << c.name;
        EXPECT_EQ(f.distributed.posts().size(), c.handsOver ? 1 : 0) << c.name;
        EXPECT_EQ(f.steps, c.handsOver ? std::vector<QString>{} : std::vector<QString>{QStringLiteral("quit copy 4242")}) << c.name;
    }
}

TEST_F(Launch, HandOversWithinFiveSecondsBringTheGalleryOnce)
{
    AppDelegate delegate(services());
    // Only the listening is started, not the whole launch, so `steps` holds nothing but the
    // requests for the gallery.
    delegate.observeHandOvers();
    const Date start = now;
    // The five seconds count from the last request that was shown, not from the last one received.
    // If the one at 5.0 started the wait anew, the one at 6.0 would be swallowed. The 5.0 itself
    // checks that the limit still belongs to the wait.
    for (double at : {0.0, 3.0, 5.0, 6.0, 10.9, 11.1}) {
        now = start + at;
        distributed.deliver(QStringLiteral("com.brovik.rudodor.showGallery"));
    }
    // 0 shows; 3 and 5 fall within five seconds of it; 6 shows; 10.9 is within 6 + 5; 11.1 shows.
    EXPECT_THAT(steps, ElementsAre("post OrvoShowGallery", "post OrvoShowGallery", "post OrvoShowGallery"));
}

// ---- Addresses ----

namespace {
// A gallery window up in the fixture's registry.
void openGallery(ShellFixture& f)
{
    // Opening the scene also shows the widget, and only a visible or minimised window counts as
    // the gallery being up.
    f.windows.addScene(QStringLiteral("gallery"), {QStringLiteral("Theme Gallery"), [] { return new QWidget; }});
    f.windows.open(QStringLiteral("gallery"));
}
}  // namespace

TEST_F(Launch, WidgetAddresses)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, QStringList>> batches;  // time, addresses
        bool galleryOpen;
        std::vector<QString> expected;
    };
    const QString g = QStringLiteral("rudodor://gallery");
    // Two taps make a pair when they are close: 0.3 and 0.4 seconds apart do, 0.7 does not. With
    // taps at 0, 0.7 and 1.0 it is the last two that open the gallery. With taps at 0, 0.3 and 0.6
    // the pair is used up at 0.3, so the third opens nothing more. In the welcome case the batch
    // at 0.2 is not a tap, so those at 0 and 0.4 still pair up.
    const Case cases[] = {
        {"one tap", {{0, {g}}}, false, {}},
        {"double tap", {{0, {g}}, {0.3, {g}}}, false, {"post OrvoShowGallery"}},
        {"double tap, gallery up", {{0, {g}}, {0.3, {g}}}, true, {}},
        {"three taps", {{0, {g}}, {0.3, {g}}, {0.6, {g}}}, false, {"post OrvoShowGallery"}},
        {"taps too far apart", {{0, {g}}, {0.7, {g}}, {1.0, {g}}}, false, {"post OrvoShowGallery"}},
        {"welcome wins and is no tap", {{0, {g}}, {0.2, {g, QStringLiteral("rudodor://welcome")}}, {0.4, {g}}}, false,
         {"post OrvoShowWelcome", "post OrvoShowGallery", "post OrvoShowGallery"}},
        {"only exact scheme and host", {{0, {QStringLiteral("rudodor://Gallery")}}, {0.1, {QStringLiteral("Rudodor://gallery")}},
                                        {0.2, {QStringLiteral("rudodor://")}}, {0.3, {QStringLiteral("rudodor:gallery")}},
                                        {0.4, {QStringLiteral("other://gallery")}}, {0.45, {QStringLiteral("rudodor://WELCOME")}}},
         false, {}},
        {"path and query do not matter", {{0, {QStringLiteral("rudodor://gallery/x?y=1")}}, {0.1, {g}}}, false, {"post OrvoShowGallery"}},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        AppDelegate delegate(f.services());
        if (c.galleryOpen) openGallery(f);
        // The case times are offsets from here, so the gaps between taps are exact and do not
        // depend on how fast the test runs.
        const Date start = f.now;
        for (const auto& [at, urls] : c.batches) {
            f.now = start + at;
            delegate.handleURLs(urls, AppDelegate::AddressSource::widgetTap);
        }
        EXPECT_EQ(f.steps, c.expected) << c.name;
        // windows() returns its own list, so deleting while walking it is fine. The registry's
        // guarded pointers turn null, and its destructor finds nothing left to delete.
        for (QWidget* w : f.windows.windows()) delete w;
    }
}

TEST_F(Launch, AddressesOnTheCommandLineOpenAtOnce)
{
    struct Case {
        const char* name;
        bool galleryOpen;
        QStringList urls;
        std::vector<QString> expected;
    };
    const QString g = QStringLiteral("rudodor://gallery");
    // Here a single address acts at once. A gallery that is already up still gets the request, so
    // that it comes forward, whereas a double tap on the widget posts nothing in that state. A
    // foreign scheme is ignored even when its host is "gallery".
    const Case cases[] = {
        {"gallery", false, {g}, {"post OrvoShowGallery"}},
        {"gallery already up comes forward", true, {g}, {"post OrvoShowGallery"}},
        {"welcome", false, {QStringLiteral("rudodor://welcome")}, {"post OrvoShowWelcome", "post OrvoShowGallery"}},
        {"not ours", false, {QStringLiteral("other://gallery")}, {}},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        AppDelegate delegate(f.services());
        if (c.galleryOpen) openGallery(f);
        delegate.handleURLs(c.urls, AppDelegate::AddressSource::commandLine);
        EXPECT_EQ(f.steps, c.expected) << c.name;
        for (QWidget* w : f.windows.windows()) delete w;
    }
}

// ---- Widget repair ----

TEST_F(Launch, RepairWithNoOtherCopyOnlyRefreshes)
{
    // The only copy found is the running one, which does not count as another. So the question
    // about the Trash is left out and the one alert shown is the result.
    installed = {QStringLiteral("/home/me/build/Rudodor/rudodor")};
    AppDelegate delegate(services());
    delegate.repairWidget();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Repaired"));
    EXPECT_EQ(alerts.shown[0].informativeText, QStringLiteral("If the widget is still blank, remove it and add it again."));
    EXPECT_EQ(alerts.shown[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("How to Add\u2026")}));
    EXPECT_THAT(steps, ElementsAre("register application", "reload host"));
}

TEST_F(Launch, RepairMovesOtherCopiesToTheTrashAndListsTheOnesThatStay)
{
    // A copy on a read-only mount is tried like any other and listed with those that stay.
    installed = {QStringLiteral("/usr/bin/rudodor"), QStringLiteral("/home/me/build/Rudodor/rudodor"), QStringLiteral("/home/me/old/rudodor"),
                 QStringLiteral("/Volumes/Rudodor/rudodor")};
    // Of the four copies found one is the running program, so the question speaks of three. Two of
    // these refuse the Trash and must be named in the closing alert, in the order they were found.
    refusesTrash = {QStringLiteral("/usr/bin/rudodor"), QStringLiteral("/Volumes/Rudodor/rudodor")};
    // Answers are button positions. The first, 0, picks "Move to Trash and Repair"; the second, 1,
    // picks "How to Add…" in the closing alert and so brings the widget gallery as the last step.
    alerts.answers = {0, 1};
    AppDelegate delegate(services());
    delegate.repairWidget();
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Move 3 other copies to the Trash?"));
    EXPECT_EQ(alerts.shown[0].informativeText, QStringLiteral("Other copies of Rudodor can take over the widget and leave it blank.\n\n"
                                                              "/usr/bin/rudodor\n/home/me/old/rudodor\n/Volumes/Rudodor/rudodor"));
    EXPECT_EQ(alerts.shown[0].buttons,
              (QStringList{QStringLiteral("Move to Trash and Repair"), QStringLiteral("Repair Only"), QStringLiteral("Cancel")}));
    EXPECT_EQ(alerts.shown[1].informativeText, QStringLiteral("If the widget is still blank, remove it and add it again.\n\n"
                                                              "Couldn't move to the Trash:\n/usr/bin/rudodor\n/Volumes/Rudodor/rudodor"));
    // All copies are unregistered before the first is moved, including those that turn out to
    // stay. The program's own registration comes after that, so it is the one left standing.
    EXPECT_THAT(steps, ElementsAre("unregister /usr/bin/rudodor", "unregister /home/me/old/rudodor", "unregister /Volumes/Rudodor/rudodor",
                                   "trash /usr/bin/rudodor", "trash /home/me/old/rudodor", "trash /Volumes/Rudodor/rudodor",
                                   "register application", "reload host", "widget gallery"));
    EXPECT_FALSE(ShellFlags::welcomeRequested()) << "the widget gallery answers how to add the widget";
}

TEST_F(Launch, HowToAddTheWidgetOpensTheDesktopsWidgetGallery)
{
    AppDelegate delegate(services());
    // Asking how to add the widget leads to the widget gallery alone; the welcome must not be
    // requested along with it.
    delegate.howToAddWidget();
    EXPECT_THAT(steps, ElementsAre("widget gallery"));
    EXPECT_FALSE(ShellFlags::welcomeRequested());
}

TEST_F(Launch, RepairOnlyAndCancel)
{
    installed = {QStringLiteral("/home/me/old/rudodor")};
    {
        // Position 1 is "Repair Only": the other copy is neither unregistered nor moved, but the
        // refresh still runs. The 0 then closes the result with "OK".
        alerts.answers = {1, 0};
        AppDelegate delegate(services());
        delegate.repairWidget();
        EXPECT_EQ(alerts.shown.at(0).message, QStringLiteral("Move 1 other copy to the Trash?"));
        EXPECT_EQ(alerts.shown.at(1).informativeText, QStringLiteral("If the widget is still blank, remove it and add it again."));
        EXPECT_THAT(steps, ElementsAre("register application", "reload host"));
    }
    steps.clear();
    alerts.shown.clear();
    // Position 2 is "Cancel", after which not even a result is shown.
    alerts.answers = {2};
    // The repair above has already scheduled its delayed reload, so the count is compared with its
    // value at this point and not with zero.
    const size_t scheduled = delayed.size();
    AppDelegate delegate(services());
    delegate.repairWidget();
    EXPECT_EQ(alerts.shown.size(), 1u);
    EXPECT_THAT(steps, IsEmpty());
    EXPECT_EQ(delayed.size(), scheduled);  // not even the refresh ran
}

// ---- Login item toggle ----

TEST_F(Launch, TheToggleShowsWhatTheFileSystemSays)
{
    AppDelegate delegate(services());
    // The status in the menu is asked for again after each change, so it shows what the login item
    // has become and not what was wished for.
    delegate.setOpenAtLogin(true);
    EXPECT_EQ(delegate.menuState().loginStatus, LoginItem::Status::enabled);
    delegate.setOpenAtLogin(false);
    EXPECT_EQ(delegate.menuState().loginStatus, LoginItem::Status::notRegistered);
    EXPECT_TRUE(alerts.shown.empty());

    // A folder that cannot be written: the error is shown and the toggle stays off.
    LoginItem blocked(QStringLiteral("/usr/bin/rudodor"), {}, QStringLiteral("/proc/rudodor-autostart"));
    AppDelegate::Services s = services();
    s.loginItem = &blocked;
    AppDelegate other(std::move(s));
    other.setOpenAtLogin(true);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, QStringLiteral("Couldn't turn on Open at Login"));
    EXPECT_EQ(other.menuState().loginStatus, LoginItem::Status::notRegistered);
}

// ---- Full-screen turntable ----

TEST_F(Launch, TheFullScreenEntryIsACheckableToggleOnceTheTurntableExists)
{
    bool up = false;
    std::vector<QString> calls;
    AppDelegate::Services s = services();
    // Made without the turntable's functions, as the counterpart whose menu must lack the entry.
    AppDelegate without(services());
    s.fullScreen.isUp = [&] { return up; };
    s.fullScreen.open = [&](bool idle) {
        calls.push_back(idle ? QStringLiteral("open idle") : QStringLiteral("open"));
        up = true;
    };
    s.fullScreen.close = [&] {
        calls.push_back(QStringLiteral("close"));
        up = false;
    };
    AppDelegate delegate(std::move(s));
    GalleryOpener opener(center, windows);

    const auto entry = [](ShellTray& tray) -> QAction* {
        // Emitting the signal by name makes the tray rebuild its rows without putting a menu on
        // the screen. As the rows are made anew, an action found earlier must not be used after
        // this; the test looks it up again each time.
        QMetaObject::invokeMethod(&tray.menu(), "aboutToShow");
        for (QAction* a : tray.menu().actions())
            if (a->text() == QStringLiteral("Full-Screen Turntable")) return a;
        return nullptr;
    };
    ShellTray none(without, opener);
    EXPECT_EQ(entry(none), nullptr) << "no turntable yet, no entry";

    ShellTray tray(delegate, opener);
    QAction* toggle = entry(tray);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    // The action's work may run only after trigger() has returned, so the test waits for the
    // recorded call instead of checking at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls.size() == 1; }));
    toggle = entry(tray);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked()) << "the entry shows the turntable up";
    toggle->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls.size() == 2; }));
    // The first trigger opens the turntable with `idle` false, or the text would be "open idle".
    // That sets `up`, so the second trigger of the same entry closes it.
    EXPECT_THAT(calls, ElementsAre("open", "close"));
}

// ---- Live wallpaper ----

TEST_F(Launch, TheWallpaperEntrySwitchesTheSettingAndQuitPutsThePicturesBackOnlyWhileItShows)
{
    bool hasWindows = false;
    int putBack = 0;
    AppDelegate::Services s = services();
    AppDelegate without(services());
    s.wallpaper.exists = [] { return true; };
    s.wallpaper.hasWindows = [&] { return hasWindows; };
    s.wallpaper.putBackDesktopPictures = [&] { ++putBack; };
    AppDelegate delegate(std::move(s));
    GalleryOpener opener(center, windows);

    const auto entry = [](ShellTray& tray) -> QAction* {
        QMetaObject::invokeMethod(&tray.menu(), "aboutToShow");
        for (QAction* a : tray.menu().actions())
            if (a->text() == QStringLiteral("Turntable Wallpaper")) return a;
        return nullptr;
    };
    ShellTray none(without, opener);
    EXPECT_EQ(entry(none), nullptr) << "no wallpaper yet, no entry";

    ShellTray tray(delegate, opener);
    QAction* toggle = entry(tray);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    // The entry writes the setting, possibly after trigger() has returned, hence the wait. The
    // rebuilt entry is then expected to be checked.
    ASSERT_TRUE(testsupport::waitUntil([&] { return defaults.boolForKey(QStringLiteral("liveWallpaperOn")); }));
    toggle = entry(tray);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());

    // The setting is on by now but no wallpaper window exists, so nothing is put back: at quit the
    // windows decide, not the setting.
    delegate.applicationWillTerminate();
    EXPECT_EQ(putBack, 0) << "no window, no still to take away";
    hasWindows = true;
    // The first delegate has already been through its quit, so a new one is needed to see the
    // effect of `hasWindows` being true.
    AppDelegate::Services again = services();
    again.wallpaper.hasWindows = [&] { return hasWindows; };
    again.wallpaper.putBackDesktopPictures = [&] { ++putBack; };
    AppDelegate showing(std::move(again));
    showing.applicationWillTerminate();
    EXPECT_EQ(putBack, 1);
}

// ---- Automatic updates ----

TEST_F(Launch, TheAutomaticUpdatesQuestionStopsAtItsFirstTick)
{
    store().setHasSeenWelcome(true);
    AppDelegate delegate(services());
    delegate.startAutomaticUpdatesAsk(true);
    ASSERT_TRUE(delegate.automaticUpdatesAsk()->isActive());
    // One minute in milliseconds.
    EXPECT_EQ(delegate.automaticUpdatesAsk()->interval(), 60'000);
    // Called directly, so the test need not wait a minute. The tick stops the timer without an
    // alert, and the question is not recorded as asked.
    delegate.automaticUpdatesTick();
    EXPECT_FALSE(delegate.automaticUpdatesAsk()->isActive());
    EXPECT_FALSE(defaults.contains(AutoUpdateAsk::askedKey()));
    EXPECT_TRUE(alerts.shown.empty());
}

// ---- Tray ----

TEST_F(Launch, TheTrayMenuIsBuiltAfreshEachTimeItOpens)
{
    std::vector<MusicPlayer> refused;
    int refreshes = 0;
    std::function<void()> changed;
    AppDelegate::Services s = services();
    s.refusals.players = [&] { return refused; };
    s.refusals.refresh = [&] {
        ++refreshes;
        // The list changes only inside the refresh, so the row for it can appear only if the tray
        // refreshes before it reads the state.
        refused = {MusicPlayer::spotify};  // what the records say now
    };
    s.refusals.setChangeHandler = [&](std::function<void()> handler) { changed = std::move(handler); };
    AppDelegate delegate(std::move(s));
    GalleryOpener opener(center, windows);
    ShellTray tray(delegate, opener);
    // The tray fills its menu once when it is made, without a refresh, so the refused player is
    // not in the list yet and "Repair Widget…" comes first.
    EXPECT_EQ(tray.menu().actions().first()->text(), QStringLiteral("Repair Widget\u2026"));

    QMetaObject::invokeMethod(&tray.menu(), "aboutToShow");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(tray.menu().actions().first()->text(), QStringLiteral("Allow Control of Spotify\u2026"));
    // The tray handed over its change handler when it was made; an empty one would mean that late
    // answers never reach an open menu.
    ASSERT_TRUE(changed);

    // The login item changed on disk while the menu was closed: the next opening shows it.
    ASSERT_TRUE(loginItem.registerItem());
    QMetaObject::invokeMethod(&tray.menu(), "aboutToShow");
    bool checked = false;
    for (QAction* a : tray.menu().actions())
        if (a->text() == QStringLiteral("Open at Login")) checked = a->isChecked();
    EXPECT_TRUE(checked);
}

// ---- Share and Settings rows ----

TEST_F(Launch, ShareAndSettingsRowsAppearOnceTheirWindowsExist)
{
    AppDelegate delegate(services());
    // Without a registered scene the state carries no item at all, so the menu has nothing to draw
    // a row from.
    EXPECT_FALSE(delegate.menuState().shareItem);
    EXPECT_FALSE(delegate.menuState().settingsItem);

    windows.addScene(QStringLiteral("share"), {QStringLiteral("Share Current Deck"), [this] {
                         steps.push_back(QStringLiteral("share window"));
                         return new QWidget;
                     }});
    windows.addScene(QStringLiteral("settings"), {QStringLiteral("Settings"), [this] {
                         steps.push_back(QStringLiteral("settings window"));
                         return new QWidget;
                     }});
    // The request goes into the same list as the texts of the two makers, so the check below can
    // tell whether the window or the request came first.
    tokens.push_back(center.addObserver(QStringLiteral("ShareDeckRequested"), [this](const Notification& n) { steps.push_back(QStringLiteral("post ") + n.name); }));
    const MenuState state = delegate.menuState();
    ASSERT_TRUE(state.shareItem);
    ASSERT_TRUE(state.settingsItem);
    EXPECT_EQ(state.shareItem->title, QStringLiteral("Share Current Deck\u2026"));
    EXPECT_EQ(state.settingsItem->title, QStringLiteral("Settings\u2026"));
    EXPECT_EQ(state.settingsItem->shortcut, QKeySequence(QStringLiteral("Ctrl+,")));

    // The window opens, then it is asked to load the deck afresh: also when it is open already.
    state.shareItem->action(false);
    state.shareItem->action(false);
    // The action ran twice but the maker only once: the second time the registry finds the open
    // window and brings it forward. The request to load the deck follows both times.
    EXPECT_THAT(steps, ElementsAre("share window", "post ShareDeckRequested", "post ShareDeckRequested"));
    steps.clear();
    state.settingsItem->action(false);
    EXPECT_THAT(steps, ElementsAre("settings window"));

    // In the tray menu: after the switches, Settings above the support group.
    const std::vector<MenuRow> rows = MenuModel::rows(state, delegate.menuActions());
    // Only the order of the rows is compared, so other rows may come between them without breaking
    // the test.
    QStringList titles;
    for (const MenuRow& r : rows) titles << r.title;
    EXPECT_LT(titles.indexOf(QStringLiteral("Share Current Deck\u2026")), titles.indexOf(QStringLiteral("Repair Widget\u2026")));
    EXPECT_LT(titles.indexOf(QStringLiteral("Settings\u2026")), titles.indexOf(QStringLiteral("Quit Rudodor")));
    for (QWidget* w : windows.windows()) delete w;
}
