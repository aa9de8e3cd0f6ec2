// The menu items that lead to sharing and settings, and the gallery's More menu: its entries in
// order and each entry reaching its action.

#include "NotificationCenter.h"
#include "ShareMenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Separators become "—" so that a plain list comparison also checks where the groups divide. In an
// action's text a single "&" marks a shortcut letter and "&&" stands for a real one, so "Help &&
// FAQ…" is turned back into what the user reads.
QStringList entries(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("—") : a->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    return out;
}

// Matches the text as the user reads it, like entries(). It returns null when nothing matches, and
// the tests use the result directly, so ask only for an entry the menu holds.
QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions())
        if (a->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text) return a;
    return nullptr;
}

// The menu as the window's toolbar fills it when it opens: from the More button's items.
void fill(QMenu& menu, bool showsSong, const std::function<void(bool)>& setShowsSong, const GalleryMoreMenu::Actions& actions)
{
    // Without clearing, a second fill would append to the first. Clearing also deletes the menu's
    // own actions, so a pointer from entry() is good only until the next fill.
    menu.clear();
    views::detail::fillMenu(&menu, GalleryMoreMenu::toolbarItem(showsSong, setShowsSong, actions).menu);
}

}  // namespace

TEST(ShareMenus, ShareItemOpensTheWindowAsksItToReloadAndComesForward)
{
    NotificationCenter center;
    QStringList steps;
    ObserverToken token = center.addObserver(QStringLiteral("ShareDeckRequested"), [&](const auto&) { steps << QStringLiteral("reload"); });
    ShareMenuItem::perform([&](const QString& id) { steps << QStringLiteral("open ") + id; }, center, [&] { steps << QStringLiteral("front"); });
    // All three callbacks write to one list, so this checks their order and not just that they
    // ran: open, then the reload request, then forward.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("open share"), QStringLiteral("reload"), QStringLiteral("front")}));
    EXPECT_EQ(ShareMenuItem::title(), QStringLiteral("Share Current Deck\u2026"));

    steps.clear();
    SettingsMenuItem::perform([&](const QString& id) { steps << QStringLiteral("open ") + id; }, [&] { steps << QStringLiteral("front"); });
    // Settings goes the other way round from sharing: the program comes forward first and the
    // window opens second.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("front"), QStringLiteral("open settings")}));
}

TEST(GalleryMoreMenu, EntriesInOrderWithUpdatesOnlyWhenEnabled)
{
    QMenu menu;
    GalleryMoreMenu::Actions actions;
    // The callbacks are all empty here, which is fine as long as no entry is triggered. Only the
    // look of the menu is checked.
    fill(menu, true, {}, actions);
    const QStringList withoutUpdates{QStringLiteral("Show Current Song"), QStringLiteral("—"),
                                     QStringLiteral("Share Current Deck\u2026"), QStringLiteral("Settings\u2026"), QStringLiteral("—"),
                                     QStringLiteral("How to Add the Widget\u2026"), QStringLiteral("Repair Widget\u2026"),
                                     QStringLiteral("Help & FAQ\u2026"), QStringLiteral("—"), QStringLiteral("Quit Rudodor")};
    EXPECT_EQ(entries(menu), withoutUpdates);
    EXPECT_TRUE(entry(menu, QStringLiteral("Show Current Song"))->isCheckable());
    EXPECT_TRUE(entry(menu, QStringLiteral("Quit Rudodor"))->shortcut().isEmpty());
    EXPECT_EQ(entry(menu, QStringLiteral("Settings\u2026"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    const views::ToolbarItem more = GalleryMoreMenu::toolbarItem(true, {}, actions);
    EXPECT_EQ(more.kind, views::ToolbarItem::Kind::menu);
    EXPECT_EQ(more.title, QStringLiteral("More"));
    EXPECT_EQ(more.systemImage, QStringLiteral("ellipsis"));
    EXPECT_FALSE(more.help.isEmpty());

    actions.updatesEnabled = true;
    fill(menu, true, {}, actions);
    QStringList withUpdates = withoutUpdates;
    // Counting separators, index 7 is "Help & FAQ…", so the updates entry lands between "Repair
    // Widget…" and Help.
    withUpdates.insert(7, QStringLiteral("Check for Updates\u2026"));
    EXPECT_EQ(entries(menu), withUpdates);
    // Entries stay enabled even though no callback has been set for them.
    for (QAction* a : menu.actions()) EXPECT_TRUE(a->isEnabled());
}

TEST(GalleryMoreMenu, EntriesReachTheirActionsAfterTheMenuCloses)
{
    QStringList ran;
    GalleryMoreMenu::Actions actions;
    // The name is captured by value because the callback outlives this call, while the list is
    // shared by reference so that all callbacks add to the same one.
    const auto note = [&ran](const QString& what) { return [&ran, what] { ran << what; }; };
    actions.share = note("share");
    actions.openSettings = note("settings");
    actions.howToAddWidget = note("how");
    actions.repairWidget = note("repair");
    actions.checkForUpdates = note("updates");
    actions.updatesEnabled = true;
    actions.openHelp = note("help");
    actions.quit = note("quit");
    // Empty means the setter was never called, which a plain bool could not tell from a call with
    // false.
    std::optional<bool> song;
    QMenu menu;
    fill(menu, true, [&song](bool on) { song = on; }, actions);
    for (const QString& text : {QStringLiteral("Share Current Deck\u2026"), QStringLiteral("Settings\u2026"), QStringLiteral("How to Add the Widget\u2026"),
                                QStringLiteral("Repair Widget\u2026"), QStringLiteral("Check for Updates\u2026"), QStringLiteral("Help & FAQ\u2026"),
                                QStringLiteral("Quit Rudodor")}) {
        entry(menu, text)->trigger();
    }
    EXPECT_TRUE(ran.isEmpty());  // not while the menu is still up
    // The triggers only queued their actions. Running the event loop delivers them, in the order
    // the entries were triggered.
    QApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"share", "settings", "how", "repair", "updates", "help", "quit"}));
    entry(menu, QStringLiteral("Show Current Song"))->trigger();
    // The menu was filled with the song shown, so triggering the ticked entry unticks it and
    // passes false. No events are processed in between: this entry acts at once, unlike the ones
    // above.
    EXPECT_EQ(song, std::optional<bool>(false));
}
