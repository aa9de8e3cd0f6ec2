#include "ShareMenus.h"

#include "NotificationCenter.h"
#include "ShareWindow.h"

#include <UserDefaults.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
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
QString showsSongKey() { return QStringLiteral("galleryShowsSong"); }

bool showsSong(const UserDefaults& defaults)
{
    const QVariant value = defaults.objectForKey(showsSongKey());
    return !value.isValid() || value.toBool();
}

void fill(QMenu& menu, bool showsSong, const std::function<void(bool)>& setShowsSong, const Actions& actions)
{
    menu.clear();
    menu.setToolTip(help());
    menu.setToolTipsVisible(true);
    const auto add = [&menu](const QString& text, const std::function<void()>& run, QKeySequence shortcut = {}) {
        QAction* action = menu.addAction(text);
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        // After the menu has closed: an action may open a window or a modal dialog.
        QObject::connect(action, &QAction::triggered, action, [run] {
            if (run) QTimer::singleShot(0, qApp, run);
        });
    };

    QAction* song = menu.addAction(QStringLiteral("Show Current Song"));
    song->setCheckable(true);
    song->setChecked(showsSong);
    QObject::connect(song, &QAction::toggled, song, [setShowsSong](bool on) {
        if (setShowsSong) setShowsSong(on);
    });
    menu.addSeparator();
    add(ShareMenuItem::title(), actions.share);
    add(SettingsMenuItem::title(), actions.openSettings, SettingsMenuItem::shortcut());
    menu.addSeparator();
    add(QStringLiteral("How to Add the Widget\u2026"), actions.howToAddWidget);
    add(QStringLiteral("Repair Widget\u2026"), actions.repairWidget);
    if (actions.updatesEnabled) add(QStringLiteral("Check for Updates\u2026"), actions.checkForUpdates);
    // "&&": a single one would mark the next letter as the item's key.
    add(QStringLiteral("Help && FAQ\u2026"), actions.openHelp);
    menu.addSeparator();
    add(QStringLiteral("Quit Rudodor"), actions.quit);
}

}  // namespace GalleryMoreMenu
