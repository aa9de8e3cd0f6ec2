#pragma once
// The command line of the reader and of the bus check, and the guard that ties them to the script
// that started them.

#include <QStringList>

#include <optional>
#include <sys/types.h>

struct HelperOptions {
    enum class Command { stream, get, test };

    Command command = Command::test;
    int debounceMs = 200;
    std::optional<pid_t> parent;  // "--parent-pid=N": the process that must stay our parent

    // `arguments` without the program name. Nothing for an unknown command or option, or a bad value.
    static std::optional<HelperOptions> parse(const QStringList& arguments, bool commandGiven = true);
};

namespace ParentGuard {
// Asks the kernel to kill this process when its parent dies, then checks that the parent is still the
// one expected: a parent that died before the request would otherwise go unnoticed.
bool dieWithParent(std::optional<pid_t> expected);
}  // namespace ParentGuard
