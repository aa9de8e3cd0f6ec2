/*
 * Shows the tray icon and fills its menu from the delegate's state. Opening the menu refreshes the
 * refusals and the login item first and rebuilds the rows after, so they show what was just read.
 * Later changes from either source rebuild the menu only while it is visible, as the next opening
 * does so anyway.
 */
#include "ShellTray.h"

#include "AppDelegate.h"
#include "GalleryOpener.h"
#include "Logger.h"
#include "MenuModel.h"
#include "RecordIcon.h"

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

ShellTray::ShellTray(AppDelegate& delegate, GalleryOpener& opener, QObject* parent)
    : QObject(parent), delegate_(delegate), opener_(opener), menu_(std::make_unique<QMenu>())
{
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        if (delegate_.services().refusals.refresh) delegate_.services().refusals.refresh();
        if (LoginItem* item = delegate_.services().loginItem) item->refresh();
        rebuild();
    });
    // The silent re-check answers after the menu opened; an open menu follows it.
    if (delegate_.services().refusals.setChangeHandler) {
        // The handler stays with the delegate's services, which may outlive the tray; the guarded
        // pointer then turns a late call into nothing.
        QPointer<ShellTray> self(this);
        delegate_.services().refusals.setChangeHandler([self] {
            if (self && self->menu_->isVisible()) self->rebuild();
        });
    }
    if (LoginItem* item = delegate_.services().loginItem)
        connect(item, &LoginItem::statusChanged, this, [this] {
            if (menu_->isVisible()) rebuild();
        });
    rebuild();
}

ShellTray::~ShellTray() = default;

void ShellTray::rebuild() { MenuModel::fill(*menu_, MenuModel::rows(delegate_.menuState(), delegate_.menuActions())); }

bool ShellTray::show()
{
    // The opener is told once however often show() runs, and before the tray check, so it hears of
    // it on a desktop without a tray too.
    if (!labelShown_) {
        labelShown_ = true;
        opener_.labelShown();
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Logger("shell").notice("No system tray on this desktop (no status-icon host runs), so Rudodor shows no icon; "
                               "it keeps running, and a second launch of it opens the Theme Gallery");
        return false;
    }
    icon_ = std::make_unique<QSystemTrayIcon>(RecordIcon::icon());
    icon_->setToolTip(QStringLiteral("Rudodor"));
    icon_->setContextMenu(menu_.get());
    // Trays that only report a click still open the menu.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !menu_->isVisible()) menu_->popup(QCursor::pos());
    });
    icon_->show();
    return true;
}
