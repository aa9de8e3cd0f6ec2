#pragma once
// The record in the system tray and its menu, the program's entry point. The menu is built afresh
// each time it opens, after the refusals and the login item have been read again. A desktop without a
// tray host shows no icon; the program runs on all the same and says why in its log.

#include <QObject>

#include <memory>

class AppDelegate;
class GalleryOpener;
class QMenu;
class QSystemTrayIcon;

class ShellTray : public QObject {
    Q_OBJECT
public:
    ShellTray(AppDelegate& delegate, GalleryOpener& opener, QObject* parent = nullptr);
    ~ShellTray() override;

    // Shows the icon when the desktop has a tray; false (and a log line) when it has none.
    bool show();

    QMenu& menu() const { return *menu_; }
    // Reads the state again and rebuilds the rows, as when the menu opens.
    void rebuild();

private:
    AppDelegate& delegate_;
    GalleryOpener& opener_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    bool labelShown_ = false;
};
