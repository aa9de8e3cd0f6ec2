#include "ShareMenus.h"

#include "NotificationCenter.h"
#include "ShareWindow.h"


#include <QCoreApplication>
#include <QTimer>

namespace ShareMenuItem {

QString title() { return ShareNames::menuTitle(); }

void perform(const std::function<void(const QString&)>& openWindow, NotificationCenter& center, const std::function<void()>& activate)
{
    if (openWindow) openWindow(ShareNames::windowID());
    // Also when the window was open already: it shows the deck as it is now.
    center.post(ShareNames::deckRequested());
    if (activate) activate();
}

}  // namespace ShareMenuItem

namespace SettingsMenuItem {

QString title() { return QStringLiteral("Settings\u2026"); }
QKeySequence shortcut() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
QString windowID() { return QStringLiteral("settings"); }

void perform(const std::function<void(const QString&)>& openWindow, const std::function<void()>& activate)
{
    // Forward first, so the window does not open behind another program's.
    if (activate) activate();
    if (openWindow) openWindow(windowID());
}

}  // namespace SettingsMenuItem

namespace GalleryMoreMenu {

QString title() { return QStringLiteral("More"); }
QString systemImage() { return QStringLiteral("ellipsis"); }
QString help() { return QStringLiteral("Sharing, settings, widget help and more"); }

std::vector<views::MenuItem> items(bool showsSong, const std::function<void(bool)>& setShowsSong, const Actions& actions)
{
    std::vector<views::MenuItem> menu;
    const auto add = [&menu](const QString& text, const std::function<void()>& run, QKeySequence shortcut = {}) {
        views::MenuItem item;
        item.title = text;
        // After the menu has closed: an action may open a window or a modal dialog.
        item.action = [run] {
            if (run) QTimer::singleShot(0, qApp, run);
        };
        item.shortcut = shortcut;
        menu.push_back(std::move(item));
    };

    views::MenuItem song;
    song.title = QStringLiteral("Show Current Song");
    song.checked = showsSong;
    song.action = [setShowsSong, showsSong] {
        if (setShowsSong) setShowsSong(!showsSong);
    };
    menu.push_back(std::move(song));
    menu.push_back(views::MenuItem::separator());
    add(ShareMenuItem::title(), actions.share);
    add(SettingsMenuItem::title(), actions.openSettings, SettingsMenuItem::shortcut());
    menu.push_back(views::MenuItem::separator());
    add(QStringLiteral("How to Add the Widget\u2026"), actions.howToAddWidget);
    add(QStringLiteral("Repair Widget\u2026"), actions.repairWidget);
    if (actions.updatesEnabled) add(QStringLiteral("Check for Updates\u2026"), actions.checkForUpdates);
    // "&&": a single one would mark the next letter as the item's key.
    add(QStringLiteral("Help && FAQ\u2026"), actions.openHelp);
    menu.push_back(views::MenuItem::separator());
    add(QStringLiteral("Quit Rudodor"), actions.quit);
    return menu;
}

views::ToolbarItem toolbarItem(bool showsSong, const std::function<void(bool)>& setShowsSong, const Actions& actions)
{
    views::ToolbarItem more;
    more.kind = views::ToolbarItem::Kind::menu;
    more.title = title();
    more.systemImage = systemImage();
    more.help = help();
    more.menu = items(showsSong, setShowsSong, actions);
    return more;
}

}  // namespace GalleryMoreMenu
