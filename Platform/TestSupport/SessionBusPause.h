#pragma once
// Stops the test's own session-bus daemon for as long as it lives, so that nothing on the bus answers:
// a caller that waits for an answer hangs until its call times out, while one that does not goes on.
// Only for test programs that run under a bus of their own (dbus-run-session).

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <signal.h>
#include <sys/types.h>

class SessionBusPause {
public:
    SessionBusPause()
    {
        // The daemon tells its own process for its own name.
        if (QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface()) {
            const QDBusReply<uint> pid = bus->servicePid(QStringLiteral("org.freedesktop.DBus"));
            if (pid.isValid() && pid.value() > 1) pid_ = pid_t(pid.value());
        }
        if (pid_ > 0 && ::kill(pid_, SIGSTOP) != 0) pid_ = 0;
    }
    ~SessionBusPause() { resume(); }
    SessionBusPause(const SessionBusPause&) = delete;
    SessionBusPause& operator=(const SessionBusPause&) = delete;

    bool paused() const { return pid_ > 0; }
    void resume()
    {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};
