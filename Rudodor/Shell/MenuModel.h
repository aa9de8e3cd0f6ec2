#pragma once
// The rows of the tray menu, top to bottom, from the program's state at the moment it opens. Rows of
// windows and controllers that do not exist are left out; text lines are rows that cannot be chosen.

#include "LoginItem.h"
#include "Player/MusicPlayer.h"

#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

struct MenuRow {
    enum class Kind { action, toggle, text, divider };
    Kind kind = Kind::action;
    QString title;
    bool checked = false;  // toggles only
    QKeySequence shortcut;
    // Actions get no argument; toggles get the new state.
    std::function<void(bool)> action;

    static MenuRow divider() { return {Kind::divider, {}, false, {}, {}}; }
    static MenuRow text(QString title) { return {Kind::text, std::move(title), false, {}, {}}; }
    static MenuRow button(QString title, std::function<void()> run, QKeySequence shortcut = {});
    static MenuRow toggle(QString title, bool on, std::function<void(bool)> change);
};

struct MenuState {
    // Sorted by display name.
    std::vector<MusicPlayer> refusedPlayers;
    bool updatePending = false;
    bool updatesEnabled = false;
    bool hasGallery = false;
    std::optional<bool> fullScreenUp;  // nothing while there is no full-screen turntable
    std::optional<bool> wallpaperOn;   // nothing while there is no live wallpaper
    LoginItem::Status loginStatus = LoginItem::Status::notRegistered;
    // Items that other windows supply once they exist.
    std::optional<MenuRow> shareItem;
    std::optional<MenuRow> settingsItem;
    std::vector<MenuRow> supportItems;
};

struct MenuActions {
    std::function<void()> checkForUpdates;
    std::function<void(MusicPlayer)> explainAutomation;
    std::function<void()> showGallery;
    std::function<void()> toggleFullScreen;
    std::function<void(bool)> setWallpaper;
    std::function<void()> repairWidget;
    std::function<void()> howToAddWidget;
    std::function<void(bool)> setOpenAtLogin;
    std::function<void()> quit;
};

namespace MenuModel {

std::vector<MenuRow> rows(const MenuState& state, const MenuActions& actions);

// The Automation rows alone: one "Allow Control of …" per refused player and a divider, or nothing.
std::vector<MenuRow> automationRows(const std::vector<MusicPlayer>& refused, const std::function<void(MusicPlayer)>& explain);

// Replaces the menu's actions with the rows.
void fill(QMenu& menu, const std::vector<MenuRow>& rows);

}  // namespace MenuModel
