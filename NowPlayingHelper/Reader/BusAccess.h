#pragma once
// Finding the session bus with an environment that holds little more than PATH: the address the
// starting program passed on, else this user's own socket under /run/user.

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace BusAccess {

// "/run/user/<uid>/bus".
QString userSocketPath(uid_t uid);
// Whether `path` is itself (not through a link) a socket owned by `uid`.
bool isOwnSocket(const QString& path, uid_t uid);

// The addresses to try, in order: the environment's value when there is one, then the per-user socket
// when it checks out.
QStringList candidateAddresses(const QByteArray& environmentValue, uid_t uid,
                               const std::function<bool(const QString& path, uid_t uid)>& ownSocket = isOwnSocket);

// A connection to the first candidate that answers; nothing when none does.
std::optional<QDBusConnection> connect();

}  // namespace BusAccess
