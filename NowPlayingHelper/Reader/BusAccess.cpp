/*
 * Builds an ordered list of bus addresses and connects to them in turn until one gives a usable
 * session bus. The environment's value is taken as it stands, while the per-user socket is listed
 * only if the ownership check accepts it.
 */
#include "BusAccess.h"

#include <QDBusConnectionInterface>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace BusAccess {

QString userSocketPath(uid_t uid) { return QStringLiteral("/run/user/%1/bus").arg(uid); }

bool isOwnSocket(const QString& path, uid_t uid)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISSOCK(st.st_mode) && st.st_uid == uid;
}

QStringList candidateAddresses(const QByteArray& environmentValue, uid_t uid,
                               const std::function<bool(const QString& path, uid_t uid)>& ownSocket)
{
    QStringList out;
    if (!environmentValue.trimmed().isEmpty()) out << QString::fromLocal8Bit(environmentValue);
    const QString socket = userSocketPath(uid);
    if (ownSocket && ownSocket(socket, uid)) out << QStringLiteral("unix:path=") + socket;
    return out;
}

std::optional<QDBusConnection> connect()
{
    int attempt = 0;
    for (const QString& address : candidateAddresses(qgetenv("DBUS_SESSION_BUS_ADDRESS"), ::getuid())) {
        // Qt keeps connections by name and would hand back an existing one, so each attempt gets
        // its own: "nowplaying-1", then "nowplaying-2".
        const QString name = QStringLiteral("nowplaying-%1").arg(++attempt);
        QDBusConnection connection = QDBusConnection::connectToBus(address, name);
        if (connection.isConnected() && connection.interface()) return connection;
        QDBusConnection::disconnectFromBus(name);
    }
    return std::nullopt;
}

}  // namespace BusAccess
