/*
 * Holds one replaceable set of system services for the process, behind a mutex. The first shared()
 * call fills it with live() unless setShared() came earlier, and each caller gets its own copy, so
 * a later replacement doesn't alter a set already in use.
 */
#include "ExtensionServices.h"

#include "Bundle.h"
#include "Host/HostApp.h"

#include <QThread>

#include <chrono>
#include <cmath>
#include <mutex>

namespace {

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::optional<ExtensionServices>& current()
{
    static std::optional<ExtensionServices> services;
    return services;
}

}  // namespace

ExtensionServices ExtensionServices::live()
{
    return {
        .store = [] { return SharedStore::appGroup(Bundle::main()); },
        .isHostRunning = [] { return HostApp::isRunning(); },
        .sleep =
            [](TimeInterval seconds) {
                // Converting a negative, infinite or NaN value to an unsigned integer is
                // undefined, so those return at once. 0.04 s becomes 40000 microseconds.
                if (seconds > 0 && std::isfinite(seconds)) QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
            },
        .uptime =
            [] {
                return std::chrono::duration<TimeInterval>(std::chrono::steady_clock::now().time_since_epoch()).count();
            },
    };
}

ExtensionServices ExtensionServices::shared()
{
    std::lock_guard guard(lock());
    if (!current()) current() = live();
    // Copied while the lock is held; the callbacks then run outside it, so a long sleep doesn't
    // block other threads.
    return *current();
}

void ExtensionServices::setShared(std::optional<ExtensionServices> services)
{
    std::lock_guard guard(lock());
    // Passing nullopt empties the slot, and the next shared() call builds the live set again.
    current() = std::move(services);
}
