/*
 * Reads the arguments strictly into a HelperOptions, where one bad argument voids the whole
 * result, and ties the process's life to its parent through the kernel. The parent given by
 * "--parent-pid=" is the value dieWithParent expects.
 */
#include "HelperOptions.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// With commandGiven false the command stays "test" and options start at index 0, so the options
// meant for "stream" are refused there.
std::optional<HelperOptions> HelperOptions::parse(const QStringList& arguments, bool commandGiven)
{
    HelperOptions options;
    qsizetype i = 0;
    if (commandGiven) {
        if (arguments.isEmpty()) return std::nullopt;
        const QString& command = arguments.first();
        if (command == QLatin1StringView("stream"))
            options.command = Command::stream;
        else if (command == QLatin1StringView("get"))
            options.command = Command::get;
        else if (command == QLatin1StringView("test"))
            options.command = Command::test;
        else
            return std::nullopt;
        i = 1;
    }
    for (; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        bool ok = false;
        if (a.startsWith(QLatin1StringView("--parent-pid="))) {
            const int pid = a.mid(13).toInt(&ok);
            // An orphan may be adopted by process 1, so accepting 1 could make a lost parent look
            // like the expected one.
            if (!ok || pid <= 1) return std::nullopt;
            options.parent = pid_t(pid);
        } else if (options.command == Command::stream && a.startsWith(QLatin1StringView("--debounce="))) {
            const int ms = a.mid(11).toInt(&ok);
            if (!ok || ms < 0 || ms > 10'000) return std::nullopt;
            options.debounceMs = ms;
        } else if (options.command == Command::stream &&
                   (a == QLatin1StringView("--no-diff") || a == QLatin1StringView("--no-artwork"))) {
            // Lines always carry the whole item and never a picture.
        } else {
            return std::nullopt;
        }
    }
    return options;
}

namespace ParentGuard {

bool dieWithParent(std::optional<pid_t> expected)
{
    // The request must come before the getppid() check: in the other order a parent dying between
    // the two would be missed.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    return !expected || ::getppid() == *expected;
}

}  // namespace ParentGuard
