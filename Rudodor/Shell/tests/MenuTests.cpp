/*
 * Checks the menu on its way from a state to rows to a real QMenu, then the music access banner
 * and the windows around the gallery. The row tests turn a MenuState into rows and compare them as
 * strings, or fill a QMenu and trigger its actions. The banner and opener tests drive their
 * objects through callbacks and posted notifications, which write into local lists and counters
 * that the assertions read back. Real widgets are created, so a QApplication must exist before
 * these tests run.
 */
#include "AutomationBanner.h"
#include "GalleryOpener.h"
#include "MenuModel.h"
#include "ShellNames.h"
#include "ShellTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>

using ::testing::ElementsAre;

namespace {

// "T:" a text line, "[x] " / "[ ] " a toggle, "---" a divider, anything else a button.
std::vector<QString> describe(const std::vector<MenuRow>& rows)
{
    std::vector<QString> out;
    for (const MenuRow& row : rows) {
        // A kind with no case here would add no string, so its row would drop out of the
        // comparison.
        switch (row.kind) {
        case MenuRow::Kind::divider: out.push_back(QStringLiteral("---")); break;
        case MenuRow::Kind::text: out.push_back(QStringLiteral("T:") + row.title); break;
        case MenuRow::Kind::toggle: out.push_back((row.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + row.title); break;
        case MenuRow::Kind::action: out.push_back(row.title); break;
        }
    }
    return out;
}

// Expected whenever the login item is not enabled: it follows both the plain unticked row and the
// "Needs Approval" one, and is absent in the two enabled cases.
const char* const hint = "T:Turn on Open at Login to keep the widget working after a restart";
const char* const lastLine = "T:The widget stops until you open it again";

}  // namespace

TEST(MenuModel, RowsByState)
{
    using S = LoginItem::Status;
    struct Case {
        const char* name;
        MenuState state;
        std::vector<QString> rows;
    };
    MenuState refused;
    // Apple Music's row is expected under MusicPlayers::desktopPlayerName(), so the expected text
    // below is built from that call and not spelled out.
    refused.refusedPlayers = {MusicPlayer::appleMusic, MusicPlayer::youTubeMusic};
    refused.loginStatus = S::enabled;
    MenuState gallery;
    gallery.hasGallery = true;
    gallery.loginStatus = S::requiresApproval;
    MenuState everything;
    everything.updatePending = true;
    everything.updatesEnabled = true;
    everything.hasGallery = true;
    // Setting this to false still brings out the row, unticked. The gallery case leaves both
    // display fields untouched and has neither row, so having a gallery is not enough to show
    // them. One field off and one on also means that mixing them up would change the marks.
    everything.fullScreenUp = false;
    everything.wallpaperOn = true;
    everything.loginStatus = S::enabled;
    everything.shareItem = MenuRow::button(QStringLiteral("Share Current Deck\u2026"), {});
    everything.settingsItem = MenuRow::button(QStringLiteral("Settings\u2026"), {});
    everything.supportItems = {MenuRow::button(QStringLiteral("Contact Support\u2026"), {})};

    const Case cases[] = {
        {"today, login off", MenuState{},
         {"Repair Widget\u2026", "How to Add the Widget\u2026", "[ ] Open at Login", hint, "---", "Quit Rudodor", lastLine}},
        {"refusals, login on", refused,
         {"Allow Control of " + MusicPlayers::desktopPlayerName() + "\u2026", "Allow Control of YouTube Music\u2026", "---", "Repair Widget\u2026",
          "How to Add the Widget\u2026", "[x] Open at Login", "---", "Quit Rudodor", lastLine}},
        {"gallery, needs approval", gallery,
         {"Theme Gallery\u2026", "Repair Widget\u2026", "How to Add the Widget\u2026", "[ ] Open at Login (Needs Approval)", hint, "---",
          "Quit Rudodor", lastLine}},
        {"every row", everything,
         {"Update Available\u2026", "---", "Theme Gallery\u2026", "[ ] Full-Screen Turntable", "[x] Turntable Wallpaper",
          "Share Current Deck\u2026", "Check for Updates\u2026", "Repair Widget\u2026", "How to Add the Widget\u2026", "[x] Open at Login",
          "Settings\u2026", "---", "Contact Support\u2026", "---", "Quit Rudodor", lastLine}},
    };
    // The actions are left empty because only kinds, titles, ticks and order are compared here;
    // nothing is triggered.
    for (const Case& c : cases) EXPECT_EQ(describe(MenuModel::rows(c.state, {})), c.rows) << c.name;
}

TEST(MenuModel, RowsReachTheirActions)
{
    std::vector<QString> done;
    MenuActions actions;
    actions.explainAutomation = [&](MusicPlayer p) { done.push_back(QStringLiteral("explain ") + displayName(p)); };
    actions.setOpenAtLogin = [&](bool on) { done.push_back(on ? QStringLiteral("login on") : QStringLiteral("login off")); };
    actions.quit = [&] { done.push_back(QStringLiteral("quit")); };
    actions.repairWidget = [&] { done.push_back(QStringLiteral("repair")); };
    MenuState state;
    // Two refusals put two rows and a divider at the front, which shifts the index of everything
    // after them. The login status stays at its default, so the toggle starts unticked and the
    // hint is present.
    state.refusedPlayers = {MusicPlayer::spotify, MusicPlayer::youTubeMusic};

    QMenu menu;
    MenuModel::fill(menu, MenuModel::rows(state, actions));
    const QList<QAction*> items = menu.actions();
    // The positions are 0 and 1 the refused players, 2 a divider, 3 repair, 4 how to add, 5 the
    // login toggle, 6 the hint, 7 a divider, 8 quit and 9 the last line. This has to be an ASSERT,
    // since the lines below index into the list; a new row in the menu moves these numbers.
    ASSERT_EQ(items.size(), 10);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_TRUE(items[5]->isCheckable());
    EXPECT_FALSE(items[5]->isChecked());
    EXPECT_FALSE(items[6]->isEnabled());  // the hint is text
    EXPECT_TRUE(items[7]->isSeparator());
    EXPECT_EQ(items[8]->text(), QStringLiteral("Quit Rudodor"));
    EXPECT_EQ(items[8]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_FALSE(items[9]->isEnabled());

    items[0]->trigger();
    items[3]->trigger();
    // Triggering a checkable action flips it first, so the callback gets the new state, true, and
    // records "login on".
    items[5]->trigger();  // the toggle turns on
    items[8]->trigger();
    // Actions run once the menu has closed.
    EXPECT_TRUE(done.empty());
    // The result is not looked at: if the wait runs out, the comparison below fails and prints
    // what did arrive. That comparison also holds the actions to the order in which they were
    // triggered.
    testsupport::waitUntil([&] { return done.size() == 4; });
    EXPECT_THAT(done, ElementsAre("explain Spotify", "repair", "login on", "quit"));
}

TEST(AutomationBanner, ShowsRefusalsOrABrowserToAsk)
{
    // The link's lambdas read these two variables by reference, so the test changes what the next
    // refresh finds simply by assigning to them.
    std::set<MusicPlayer> refused{MusicPlayer::appleMusic, MusicPlayer::spotify};
    std::optional<YouTubeMusicSetup> setup = YouTubeMusicSetup::openSite();
    std::vector<QString> calls;
    AutomationLink link;
    // The answer comes back before the call returns, so the assertions can follow refresh()
    // directly with no waiting.
    link.fixAccess = [&](const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done) { done(refused); };
    link.youTubeMusicSetup = [&](const std::set<MusicPlayer>&, const std::set<MusicPlayer>&) { return setup; };
    link.fixInstructions = [&](const std::vector<MusicPlayer>& players) {
        QStringList names;
        for (MusicPlayer p : players) names << displayName(p);
        return QStringLiteral("Allow ") + names.join(QStringLiteral(", "));
    };
    link.openFix = [&](const std::vector<MusicPlayer>& players) { calls.push_back(QStringLiteral("open fix %1").arg(players.size())); };
    // Both variables are emptied before done() runs. The refresh that follows the asking then
    // finds no refusal and no browser to ask, and the banner goes away.
    link.askYouTubeMusicAccess = [&](const YouTubeMusicSetup&, std::function<void()> done) {
        calls.push_back(QStringLiteral("ask"));
        refused.clear();
        setup.reset();
        done();
    };

    AutomationBanner::Model banner(link, std::nullopt);
    EXPECT_FALSE(banner.isShown());  // nothing until the first refresh returns
    banner.refresh();
    ASSERT_TRUE(banner.isShown());
    EXPECT_THAT(banner.refusing(), ElementsAre(MusicPlayer::spotify, MusicPlayer::appleMusic));  // the players' own order
    EXPECT_EQ(banner.message(), QStringLiteral("Allow Spotify, ") + MusicPlayers::desktopPlayerName());
    EXPECT_EQ(banner.buttonAccessibilityLabel(), QStringLiteral("Fix music app access"));
    banner.fix();
    // Both refused players go out in a single call, hence the 2 and only one entry.
    EXPECT_THAT(calls, ElementsAre("open fix 2"));

    // Nothing refused and the site to open first: no banner.
    refused.clear();
    banner.refresh();
    EXPECT_FALSE(banner.isShown());

    // A browser to ask: the YouTube Music banner, whose button asks and refreshes.
    setup = YouTubeMusicSetup::ask(Browser::chrome);
    banner.refresh();
    ASSERT_TRUE(banner.isShown());
    EXPECT_EQ(banner.message(), QStringLiteral("Allow YouTube Music so Rudodor can show your music."));
    EXPECT_EQ(banner.buttonAccessibilityLabel(), QStringLiteral("Set up YouTube Music access"));
    banner.fix();
    EXPECT_THAT(calls, ElementsAre("open fix 2", "ask"));
    EXPECT_FALSE(banner.isShown());
}

TEST(GalleryOpener, OpensOrFrontsTheGalleryAndTheCardOnce)
{
    ShellFlags::whatsNewPending() = false;
    NotificationCenter center;
    WindowRegistry windows;
    int galleries = 0, cards = 0;
    // The factories count windows built, not windows shown, so an unchanged count means that an
    // existing window was used again.
    windows.addScene(QStringLiteral("gallery"), {QStringLiteral("Theme Gallery"), [&] {
                                                     ++galleries;
                                                     return new QWidget;
                                                 }});
    windows.addScene(QStringLiteral("whats-new"), {QStringLiteral("What's New"), [&] {
                                                       ++cards;
                                                       return new QWidget;
                                                   }});
    // A card asked for before the opener exists.
    ShellFlags::whatsNewPending() = true;
    GalleryOpener opener(center, windows);
    EXPECT_EQ(cards, 0);
    // Creating the opener leaves the pending card alone; it is this call that opens it and clears
    // the flag.
    opener.labelShown();
    EXPECT_EQ(cards, 1);
    EXPECT_FALSE(ShellFlags::whatsNewPending());
    center.post(QStringLiteral("OrvoShowWhatsNew"));
    // The first card is still open at this point, and the notification builds no second one.
    EXPECT_EQ(cards, 1);

    center.post(QStringLiteral("OrvoShowGallery"));
    ASSERT_EQ(galleries, 1);
    QWidget* gallery = windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->windowTitle(), QStringLiteral("Theme Gallery"));

    // Miniaturised: the same window comes back.
    gallery->showMinimized();
    center.post(QStringLiteral("OrvoShowGallery"));
    EXPECT_EQ(galleries, 1);
    EXPECT_FALSE(gallery->isMinimized());
    EXPECT_TRUE(gallery->isVisible());

    // Closed: a new one opens.
    gallery->close();  // deletes it
    // The pointer in gallery dangles from here on, so the window is looked up through the registry
    // instead.
    EXPECT_EQ(windows.galleryWindow(), nullptr);
    center.post(QStringLiteral("OrvoShowGallery"));
    EXPECT_EQ(galleries, 2);
    // The factories return widgets without a parent, so the test deletes what is still open: the
    // card and the second gallery.
    for (QWidget* w : windows.windows()) delete w;
}

TEST(WindowRegistry, FindsByIdPrefixThenByTitle)
{
    WindowRegistry windows;
    // Each scene can match by one rule only: this one has the id prefix but another title, the
    // next has the title but an unrelated id.
    windows.addScene(QStringLiteral("gallery-2"), {QStringLiteral("Gallery Two"), [] { return new QWidget; }});
    windows.addScene(QStringLiteral("other"), {QStringLiteral("Theme Gallery"), [] { return new QWidget; }});
    QWidget* titled = windows.open(QStringLiteral("other"));
    EXPECT_EQ(windows.galleryWindow(), titled);  // by title, failing an id
    QWidget* byID = windows.open(QStringLiteral("gallery-2"));
    EXPECT_EQ(windows.galleryWindow(), byID);  // an id match comes first
    byID->hide();
    EXPECT_EQ(windows.galleryWindow(), titled);  // hidden windows do not count
    // An id that was never added gives null and no window.
    EXPECT_EQ(windows.open(QStringLiteral("missing")), nullptr);
    for (QWidget* w : windows.windows()) delete w;
}

TEST(MenuModel, TheMenuAsDrawn)
{
    MenuState state;
    state.refusedPlayers = {MusicPlayer::spotify};
    QMenu menu;
    MenuModel::fill(menu, MenuModel::rows(state, {}));
    // The menu is never popped up, so its style and size have to be applied by hand before it is
    // grabbed.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    // Nine rows of text and two dividers stand one under another.
    EXPECT_GT(image.height(), 9 * menu.fontMetrics().height());
    // The measured text is the hint without its last words, which makes this a lower bound that
    // leaves out margins.
    EXPECT_GT(image.width(), menu.fontMetrics().horizontalAdvance(QStringLiteral("Turn on Open at Login to keep the widget working")));
    QDir().mkpath(QStringLiteral(ORVO_TEST_BINARY_DIR "/../../sheets"));
    // The picture is for people to look at. The result of save() is ignored, so a folder that
    // cannot be written does not fail the test.
    image.save(QStringLiteral(ORVO_TEST_BINARY_DIR "/../../sheets/tray-menu.png"));
}
