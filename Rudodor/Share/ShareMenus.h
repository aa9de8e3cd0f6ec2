#pragma once
// The menu items that lead to sharing and settings, placed by the tray menu and the gallery's More
// menu alike, and the More menu itself: what the gallery does not show (whether its previews show
// the song now playing, sharing, settings, widget help and repair, updates, help, quitting).

#include <Input/Gestures.h>
#include <Presentation/Presentation.h>

#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class NotificationCenter;

namespace ShareMenuItem {

QString title();  // "Share Current Deck…"
// Opens the share window (through `openWindow` with its id), asks it to load the deck afresh,
// and brings the program forward.
void perform(const std::function<void(const QString& id)>& openWindow, NotificationCenter& center,
             const std::function<void()>& activate);

}  // namespace ShareMenuItem

namespace SettingsMenuItem {

QString title();  // "Settings…"
// The desktop's usual shortcut for a program's settings.
QKeySequence shortcut();
QString windowID();  // the Settings window's scene
// Brings the program forward first, then opens the Settings window or brings it forward.
void perform(const std::function<void(const QString& id)>& openWindow, const std::function<void()>& activate);

}  // namespace SettingsMenuItem

namespace GalleryMoreMenu {

QString title();       // "More"
QString systemImage(); // "ellipsis"
QString help();        // the tooltip: what the menu holds

struct Actions {
    std::function<void()> share;
    std::function<void()> openSettings;
    std::function<void()> howToAddWidget;
    std::function<void()> repairWidget;
    // Shown only while the program can update itself.
    std::function<void()> checkForUpdates;
    bool updatesEnabled = false;
    std::function<void()> openHelp;
    std::function<void()> quit;
};

// The menu's items: "Show Current Song" checked as `showsSong` (a change goes to `setShowsSong`), a
// divider, sharing and settings, a divider, the widget help and repair, updates and help, a divider,
// and "Quit Rudodor". Actions run after the menu has closed.
std::vector<views::MenuItem> items(bool showsSong, const std::function<void(bool)>& setShowsSong, const Actions& actions);
// The toolbar's More button: its symbol, tooltip and the items above.
views::ToolbarItem toolbarItem(bool showsSong, const std::function<void(bool)>& setShowsSong, const Actions& actions);

}  // namespace GalleryMoreMenu
