#pragma once
// Compiling and running script texts sent to other applications, and the system's test whether this
// program may send them at all. The real engine is chosen by the program; tests use ScriptTable.

#include "ScriptError.h"
#include "ScriptValue.h"

#include <QString>

#include <expected>
#include <memory>

// A script ready to run; running it again sends it again.
class CompiledScript {
public:
    virtual ~CompiledScript() = default;
    // Runs synchronously on the calling thread, bounded by the script's own time-out.
    virtual std::expected<ScriptValue, ScriptError> execute() const = 0;
};

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // A failure without number when the text does not compile.
    virtual std::expected<std::shared_ptr<const CompiledScript>, ScriptError> compile(const QString& source) const = 0;

    // Whether this program may send scripts to the application: 0 granted, -1743 refused, -600 not
    // running, or another number (such as -1744, not decided). Safe to call from any thread; it may
    // wait for the user when asking is allowed.
    virtual int permissionToAutomate(const QString& bundleID, bool askUserIfNeeded) const = 0;

    // Whether the system asks the user before this program may read or control another application.
    // Where it never does, a player is readable from the first launch.
    virtual bool asksUserForConsent() const { return true; }
};
