#pragma once
// The main program as a whole: the real services behind the application object, the tray, the
// single-instance service on the bus, and the quit hook on every way out (the menu, a Quit call from
// another copy, SIGTERM or SIGINT, the end of the session).

#include "ShellLinks.h"

#include <QStringList>

class QApplication;
class WindowRegistry;

namespace ShellProgram {

// What the rest of the program plugs into the shell.
struct Parts {
    ObserverFactory makeObserver;
    AutomationLink automation;
    RefusalsLink refusals;
    WidgetCenterLink* widgets = nullptr;
    ShellHooks hooks;
    // Windows register their scenes here as they are built.
    std::function<void(WindowRegistry&)> addScenes;
    // Once the launch goes on: starts the desktop widget host when widgets are placed and it isn't running.
    std::function<void()> startWidgetHost;
};

// The addresses among the arguments a launch was given (the desktop passes one per "%u").
QStringList launchURLs(const QStringList& arguments);

// Runs the program to its end and returns the exit status.
int run(QApplication& app, Parts parts);

}  // namespace ShellProgram
