/*
 * Gives a running copy a bus name that ends in its process number, and lets a launch list, message
 * and end the other copies. On the receiving side registerInstance() exports the slots; a slot
 * checks the caller's user first and then queues its work to the event loop. On the sending side
 * others() builds the list whose entries forwardURLs() and quitOtherCopies() take. Forwarding
 * blocks until a reply or a timeout, while quitting goes from a bus call to SIGTERM to SIGKILL and
 * keeps this process's events running.
 */
#include "InstanceBus.h"

#include "Host/RunningCopies.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const Logger& instanceBusLog()
{
    static const Logger logger("shell");
    return logger;
}

std::optional<uint> ownerUid(const QDBusConnection& connection, const QString& name)
{
    QDBusConnectionInterface* bus = connection.interface();
    if (!bus) return std::nullopt;
    const QDBusReply<uint> uid = bus->serviceUid(name);
    if (!uid.isValid()) return std::nullopt;
    return uid.value();
}

std::optional<uint> processUid(qint32 pid)
{
    // The owner of the process's /proc folder stands for its user. A process that has gone gives
    // nothing, which equals no user id, so the signals below are not sent.
    struct stat st {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &st) != 0) return std::nullopt;
    return st.st_uid;
}

QDBusMessage shellCall(const QString& busName, const QString& method)
{
    return QDBusMessage::createMethodCall(busName, InstanceService::objectPath(), InstanceService::interfaceName(), method);
}

}  // namespace

InstanceService::InstanceService(QDBusConnection connection, std::function<void()> quit,
                                 std::function<void(const QStringList&, bool)> openURLs, QObject* parent)
    : QObject(parent), connection_(std::move(connection)), quit_(std::move(quit)), openURLs_(std::move(openURLs))
{
}

InstanceService::~InstanceService()
{
    // The name is empty unless registerInstance() took it, so only a name this object holds is
    // released.
    if (!instanceName_.isEmpty()) connection_.unregisterService(instanceName_);
    connection_.unregisterObject(objectPath());
}

bool InstanceService::registerInstance()
{
    if (!connection_.isConnected()) {
        instanceBusLog().notice("No session bus: other copies of Rudodor can't be found or reached");
        return false;
    }
    // The object is exported before the name is taken, so a copy that finds the name can already
    // call it.
    if (!connection_.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots)) return false;
    instanceName_ = namePrefix() + QString::number(QCoreApplication::applicationPid());
    if (!connection_.registerService(instanceName_)) {
        instanceBusLog().error("Couldn't take the bus name %{public}s", instanceName_);
        instanceName_.clear();
        return false;
    }
    return true;
}

bool InstanceService::callerIsThisUser()
{
    // A direct call from within the process has no bus sender to check.
    if (!calledFromDBus()) return true;
    // The bus itself reports the sender's user id, so the caller cannot claim another one. A
    // lookup that fails counts as a refusal.
    const std::optional<uint> uid = ownerUid(connection(), message().service());
    if (uid && *uid == ::getuid()) return true;
    instanceBusLog().error("Refused a call from another user's connection");
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not allowed"));
    return false;
}

void InstanceService::Quit()
{
    if (!callerIsThisUser()) return;
    instanceBusLog().notice("Asked to quit by another copy");
    // After the reply has gone out, so the caller is not left waiting for a vanished process.
    QMetaObject::invokeMethod(this, [this] { if (quit_) quit_(); }, Qt::QueuedConnection);
}

void InstanceService::OpenURLs(const QStringList& urls) { open(urls, false); }

void InstanceService::OpenLaunchURLs(const QStringList& urls) { open(urls, true); }

void InstanceService::open(const QStringList& urls, bool fromLaunch)
{
    if (!callerIsThisUser()) return;
    // The queued lambda runs after this call has returned, so it holds its own list. Addresses
    // past the 64th are dropped.
    const QStringList copy = urls.mid(0, 64);  // a launch carries a handful at most
    QMetaObject::invokeMethod(this, [this, copy, fromLaunch] { if (openURLs_) openURLs_(copy, fromLaunch); }, Qt::QueuedConnection);
}

namespace RunningInstances {

std::optional<QString> executableOf(qint32 pid) { return RunningCopies::executablePath(pid); }

void settle(const QDBusConnection& connection)
{
    // The answer is thrown away; blocking until it arrives is the point.
    if (QDBusConnectionInterface* bus = connection.interface()) (void)bus->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
}

bool isTerminated(qint32 pid)
{
    // Signal 0 only probes. A failure other than ESRCH, such as EPERM, means that the process
    // exists.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    // An ended child that nobody has reaped yet still has its entry.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself contain spaces or ")", so the last ")"
    // is the one that ends it. In "42 (a) b) Z 1" the state is two characters after that one: "Z",
    // a zombie.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size()) return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

std::vector<RunningCopy> others(const QDBusConnection& connection, qint32 ownPid)
{
    std::vector<RunningCopy> out;
    QDBusConnectionInterface* bus = connection.interface();
    if (!bus) return out;
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid()) return out;
    QStringList sorted = names.value();
    sorted.sort();
    for (const QString& name : sorted) {
        if (!name.startsWith(InstanceService::namePrefix())) continue;
        const QDBusReply<uint> pid = bus->servicePid(name);
        // A copy may leave the bus between the listing and this query; its name then has no owner
        // and is skipped, as is our own.
        if (!pid.isValid() || qint32(pid.value()) == ownPid) continue;
        out.push_back({qint32(pid.value()), name, executableOf(qint32(pid.value()))});
    }
    return out;
}

bool forwardURLs(const QDBusConnection& connection, const RunningCopy& copy, const QString& mainName, const QStringList& urls)
{
    QStringList targets;
    if (QDBusConnectionInterface* bus = connection.interface()) {
        const QDBusReply<uint> owner = bus->servicePid(mainName);
        // The main name may belong to a different copy than the one chosen, so it is tried only
        // when the bus gives the same process for both.
        if (owner.isValid() && qint32(owner.value()) == copy.pid) targets << mainName;
    }
    targets << copy.busName;
    for (const QString& target : targets) {
        QDBusMessage call = shellCall(target, QStringLiteral("OpenLaunchURLs"));
        call << urls;
        const QDBusMessage reply = connection.call(call, QDBus::Block, 3000);
        // An error or a 3 s timeout moves on to the next target, so two silent targets hold the
        // caller for about 6 s.
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
    }
    return false;
}

void quitOtherCopies(const QDBusConnection& connection, const std::vector<RunningCopy>& copies, std::chrono::milliseconds grace)
{
    for (const RunningCopy& copy : copies) {
        bool failed = false;
        // The call gets at least 100 ms for its answer, even when the grace period is shorter.
        auto* watcher = new QDBusPendingCallWatcher(
            connection.asyncCall(shellCall(copy.busName, QStringLiteral("Quit")), int(std::max<qint64>(100, grace.count()))));
        // The handler writes to a local of this loop pass, and it can run only while events are
        // served below. It is disconnected before the pass ends, or a late answer would write to a
        // dead variable.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [&failed](QDBusPendingCallWatcher* w) {
            if (w->isError()) failed = true;
        });
        bool signalled = false;
        QDeadlineTimer deadline(grace);
        while (!isTerminated(copy.pid) && !deadline.hasExpired()) {
            if (failed && !signalled) {
                // No one answers on the bus: ask the process itself, as a session end would.
                if (processUid(copy.pid) == ::getuid()) ::kill(copy.pid, SIGTERM);
                signalled = true;
            }
            // A failed call is noticed between slices, so SIGTERM follows within about 0.1 s of
            // the error, and only once per copy.
            QDeadlineTimer slice(100);
            while (!slice.hasExpired() && !isTerminated(copy.pid)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(5);
            }
        }
        QObject::disconnect(watcher, nullptr, nullptr, nullptr);
        watcher->deleteLater();
        if (isTerminated(copy.pid)) continue;
        // The process number may have been reused meanwhile: only the same program of this user is killed.
        if (processUid(copy.pid) == ::getuid() && executableOf(copy.pid) == copy.executablePath) {
            instanceBusLog().notice("A copy did not quit within %{public}lld ms; forcing it", qlonglong(grace.count()));
            ::kill(copy.pid, SIGKILL);
        }
    }
}

}  // namespace RunningInstances
