#pragma once
// The platform effects that reading and driving the players need, in one replaceable place: the
// script engine, the workspace, the waits between attempts and the opening of an application.
// The program uses the live environment; tests put doubles in for a scope.

#include "Date.h"
#include "ScriptEngine.h"
#include "System/Workspace.h"

#include <QString>

#include <functional>
#include <memory>

struct ScriptingEnvironment {
    std::shared_ptr<const ScriptEngine> engine;
    const Workspace* workspace = nullptr;
    // Waits on the main thread without holding it, then continues there.
    std::function<void(TimeInterval seconds, std::function<void()> then)> wait;
    // Waits on a worker thread (the permission test's retries).
    std::function<void(TimeInterval seconds)> sleep;
    // Opens an installed application (its desktop entry) in the background; tells whether it opened.
    std::function<void(const QString& location, std::function<void(bool opened)> done)> openApplication;

    // The session bus engine, this session's workspace, timer waits and the desktop entry's command.
    static ScriptingEnvironment live();
};

// The environment in force (the live one until replaced). Main thread only.
const ScriptingEnvironment& scriptingEnvironment();

// Replaces the environment for its lifetime; compiled scripts of the engine it replaces are dropped.
class ScopedScriptingEnvironment {
public:
    explicit ScopedScriptingEnvironment(ScriptingEnvironment environment);
    ~ScopedScriptingEnvironment();
    ScopedScriptingEnvironment(const ScopedScriptingEnvironment&) = delete;
    ScopedScriptingEnvironment& operator=(const ScopedScriptingEnvironment&) = delete;

private:
    std::unique_ptr<ScriptingEnvironment> previous_;
};

// Starts an application by its desktop entry's command line, detached from this program.
bool launchDesktopEntry(const QString& path);
// The arguments of a desktop entry's "Exec" value: quoting undone, field codes dropped.
std::optional<QStringList> desktopEntryCommand(const QString& exec);
