/*
 * Builds the tray menu in two steps: rows() turns a snapshot of state and callbacks into plain row
 * values, and fill() turns those into the actions of a QMenu. Rows hold copies of their callbacks,
 * so they do not depend on the state or actions they were built from. A change in state shows only
 * after both steps run again.
 */
#include "MenuModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

MenuRow MenuRow::button(QString title, std::function<void()> run, QKeySequence shortcut)
{
    // Buttons and toggles share one callback type, so the checked state is accepted here and
    // dropped.
    return {Kind::action, std::move(title), false, std::move(shortcut), [run = std::move(run)](bool) {
                if (run) run();
            }};
}

MenuRow MenuRow::toggle(QString title, bool on, std::function<void(bool)> change)
{
    return {Kind::toggle, std::move(title), on, {}, std::move(change)};
}

namespace MenuModel {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

std::function<void()> orNothing(const std::function<void()>& f)
{
    return f ? f : [] {};
}

}  // namespace

// Two refused players give three rows, the last a divider; none give an empty list, so no stray
// divider is left.
std::vector<MenuRow> automationRows(const std::vector<MusicPlayer>& refused, const std::function<void(MusicPlayer)>& explain)
{
    std::vector<MenuRow> out;
    for (MusicPlayer player : refused)
        out.push_back(MenuRow::button(QStringLiteral("Allow Control of ") + displayName(player) + ellipsis, [explain, player] {
            if (explain) explain(player);
        }));
    if (!out.empty()) out.push_back(MenuRow::divider());
    return out;
}

std::vector<MenuRow> rows(const MenuState& state, const MenuActions& actions)
{
    std::vector<MenuRow> out;
    const auto add = [&out](MenuRow row) {
        // Items that are not there yet must not leave two dividers in a row, or one at the top.
        if (row.kind == MenuRow::Kind::divider && (out.empty() || out.back().kind == MenuRow::Kind::divider)) return;
        out.push_back(std::move(row));
    };

    if (state.updatePending) {
        add(MenuRow::button(QStringLiteral("Update Available") + ellipsis, orNothing(actions.checkForUpdates)));
        add(MenuRow::divider());
    }
    for (MenuRow& row : automationRows(state.refusedPlayers, actions.explainAutomation)) add(std::move(row));
    if (state.hasGallery) add(MenuRow::button(QStringLiteral("Theme Gallery") + ellipsis, orNothing(actions.showGallery)));
    // This tests whether there is a value, not what it is: a turntable that exists but is down
    // still gets its row, unchecked.
    if (state.fullScreenUp)
        add(MenuRow::toggle(QStringLiteral("Full-Screen Turntable"), *state.fullScreenUp, [f = actions.toggleFullScreen](bool) {
            if (f) f();
        }));
    if (state.wallpaperOn) add(MenuRow::toggle(QStringLiteral("Turntable Wallpaper"), *state.wallpaperOn, actions.setWallpaper));
    if (state.shareItem) add(*state.shareItem);
    if (state.updatesEnabled) add(MenuRow::button(QStringLiteral("Check for Updates") + ellipsis, orNothing(actions.checkForUpdates)));
    add(MenuRow::button(QStringLiteral("Repair Widget") + ellipsis, orNothing(actions.repairWidget)));
    add(MenuRow::button(QStringLiteral("How to Add the Widget") + ellipsis, orNothing(actions.howToAddWidget)));
    add(MenuRow::toggle(LoginItemToggle::label(state.loginStatus), LoginItemToggle::isOn(state.loginStatus), actions.setOpenAtLogin));
    if (state.loginStatus != LoginItem::Status::enabled)
        add(MenuRow::text(QStringLiteral("Turn on Open at Login to keep the widget working after a restart")));
    if (state.settingsItem) add(*state.settingsItem);
    // With no support items the next divider would follow this one directly; add() drops it,
    // leaving a single line above Quit.
    add(MenuRow::divider());
    for (const MenuRow& row : state.supportItems) add(row);
    add(MenuRow::divider());
    add(MenuRow::button(QStringLiteral("Quit Rudodor"), orNothing(actions.quit), QKeySequence(QStringLiteral("Ctrl+Q"))));
    add(MenuRow::text(QStringLiteral("The widget stops until you open it again")));
    return out;
}

void fill(QMenu& menu, const std::vector<MenuRow>& rows)
{
    // Clearing deletes the actions the menu owns, along with their connections, so a refill never
    // runs an old callback.
    menu.clear();
    for (const MenuRow& row : rows) {
        if (row.kind == MenuRow::Kind::divider) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(row.title);
        switch (row.kind) {
        case MenuRow::Kind::text:
            action->setEnabled(false);
            break;
        case MenuRow::Kind::toggle:
            action->setCheckable(true);
            // setChecked() does not emit triggered, so showing the current state never runs the
            // row's callback.
            action->setChecked(row.checked);
            break;
        default:
            break;
        }
        if (!row.shortcut.isEmpty()) action->setShortcut(row.shortcut);
        if (row.action)
            // After the menu has closed: an action may open a modal alert or rebuild this menu.
            QObject::connect(action, &QAction::triggered, action, [run = row.action](bool checked) {
                // The timer's context is the application, not the action: a refill may delete the
                // action before the timer fires, and the call would be lost with it. The callback
                // is copied for the same reason.
                QTimer::singleShot(0, qApp, [run, checked] { run(checked); });
            });
    }
}

}  // namespace MenuModel
