#pragma once
// The main program as a whole: the real services behind the application object, the tray, the
// single-instance service on the bus, and the quit hook on every way out (the menu, a Quit call from
// another copy, SIGTERM or SIGINT, the end of the session).

#include "Alerts.h"
#include "AppDelegate.h"
#include "ShellLinks.h"
#include "UserNotificationCenter.h"
#include "WindowRegistry.h"

#include <QDBusConnection>
#include <QStringList>

class QApplication;

namespace ShellProgram {

// What the rest of the program plugs into the shell.
struct Parts {
    ObserverFactory makeObserver;
    AutomationLink automation;
    RefusalsLink refusals;
    FullScreenLink fullScreen;
    WallpaperLink wallpaper;
    WidgetCenterLink* widgets = nullptr;
    ShellHooks hooks;
    // Windows register their scenes here as they are built.
    std::function<void(WindowRegistry&)> addScenes;
    // Once the delegate exists: the tray menu's actions, for window menus that offer the same.
    std::function<void(const MenuActions&)> takeMenuActions;
    // Once the launch goes on: starts the desktop widget host when widgets are placed and it isn't running.
    std::function<void()> startWidgetHost;
};

// The addresses among the arguments a launch was given (the desktop passes one per "%u").
QStringList launchURLs(const QStringList& arguments);

// The real objects behind the delegate's services, alive as long as the program runs.
struct Live {
    WindowRegistry windows;
    MessageBoxAlerts alerts;
    UserNotificationCenter userNotifications{QDBusConnection::sessionBus()};
    StayInPlace mover;
};

// The delegate's services as the program runs them, for the copy whose executable is `executable`;
// takes over the program's parts.
AppDelegate::Services services(Live& live, Parts& parts, const QString& executable);

// The application object as the program wants it: running on without windows (a tray program), named
// by its desktop entry, and shown to the user as "Rudodor" (window titles, titleless dialogs).
void prepareApplication(QApplication& app);

// Runs the program to its end and returns the exit status.
int run(QApplication& app, Parts parts);

}  // namespace ShellProgram
