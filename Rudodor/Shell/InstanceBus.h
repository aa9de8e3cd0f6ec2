#pragma once
// One running copy per user, on the session bus: every copy owns "com.brovik.rudodor.Instance_<pid>"
// and answers three calls there, Quit, OpenURLs (a widget's tap) and OpenLaunchURLs (the addresses of
// a later launch's command line); a launch finds the other copies by that prefix, their
// executables through /proc, and quits, forwards to or hands over to them. Only callers of this user
// are obeyed.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct RunningCopy {
    qint32 pid = 0;
    QString busName;
    // Nothing when the process table does not say (the copy is ending, or hidden from us).
    std::optional<QString> executablePath;
};

class InstanceService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.brovik.rudodor.Shell")
public:
    static QString namePrefix() { return QStringLiteral("com.brovik.rudodor.Instance_"); }
    static QString objectPath() { return QStringLiteral("/com/brovik/rudodor/Shell"); }
    static QString interfaceName() { return QStringLiteral("com.brovik.rudodor.Shell"); }

    // `openURLs` hears the addresses and whether a launch's command line gave them.
    InstanceService(QDBusConnection connection, std::function<void()> quit, std::function<void(const QStringList&, bool fromLaunch)> openURLs,
                    QObject* parent = nullptr);
    ~InstanceService() override;

    // Exports the calls and takes this process's instance name.
    bool registerInstance();

public slots:
    Q_SCRIPTABLE void Quit();
    Q_SCRIPTABLE void OpenURLs(const QStringList& urls);
    Q_SCRIPTABLE void OpenLaunchURLs(const QStringList& urls);

private:
    bool callerIsThisUser();
    void open(const QStringList& urls, bool fromLaunch);

    QDBusConnection connection_;
    std::function<void()> quit_;
    std::function<void(const QStringList&, bool)> openURLs_;
    QString instanceName_;
};

namespace RunningInstances {

// The other copies on the bus, in the order of their names; the process identifier is the bus's own
// account of the name's owner, never the name's suffix.
std::vector<RunningCopy> others(const QDBusConnection& connection, qint32 ownPid);

// Hands the addresses of a launch's command line to a copy: on the main program's name when that copy
// owns it, else on its instance name. False when neither answered.
bool forwardURLs(const QDBusConnection& connection, const RunningCopy& copy, const QString& mainName, const QStringList& urls);

// Asks each copy in turn to quit and waits up to `grace` for it to end, serving this process's events
// in 0.1 s slices. A copy that does not answer the call gets SIGTERM; one still running at the deadline
// gets SIGKILL, provided it is still the same program of this user.
void quitOtherCopies(const QDBusConnection& connection, const std::vector<RunningCopy>& copies,
                     std::chrono::milliseconds grace = std::chrono::seconds(5));

// A round trip to the bus: messages sent before it have left this process when it returns.
void settle(const QDBusConnection& connection);

bool isTerminated(qint32 pid);
std::optional<QString> executableOf(qint32 pid);

}  // namespace RunningInstances
