// A second copy of the program in miniature for the shell's tests: it owns an instance name on the bus
// and either serves (obeying or ignoring a Quit) or launches the way `rudodor` does, handing over to or
// forwarding addresses to the copy already running.
//
//   rudodor-shell-testcopy serve obedient|deaf|stubborn
//   rudodor-shell-testcopy launch [address...]

#include "AppDelegate.h"
#include "DistributedNotificationCenter.h"
#include "Host/HostApp.h"
#include "InstanceBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();

    if (args[1] == QLatin1StringView("serve")) {
        const QString mode = args.value(2);
        // deaf: no Quit on the bus, ends on SIGTERM. stubborn: neither; only SIGKILL ends it.
        if (mode == QLatin1StringView("stubborn")) std::signal(SIGTERM, SIG_IGN);
        InstanceService service(bus, mode == QLatin1StringView("obedient") ? std::function<void()>([] { QCoreApplication::quit(); })
                                                                          : std::function<void()>([] {}),
                                {});
        if (mode != QLatin1StringView("deaf") && !service.registerInstance()) return 3;
        if (mode == QLatin1StringView("deaf")) {
            // The name only, without the calls.
            if (!bus.registerService(InstanceService::namePrefix() + QString::number(QCoreApplication::applicationPid()))) return 3;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }

    if (args[1] == QLatin1StringView("launch")) {
        AppDelegate::Services s;
        s.distributed = &DistributedNotificationCenter::defaultCenter();
        s.executablePath = QCoreApplication::applicationFilePath();
        s.now = [] { return Date::now(); };
        s.instances.others = [bus] { return RunningInstances::others(bus, qint32(QCoreApplication::applicationPid())); };
        s.instances.forwardURLs = [bus](const RunningCopy& copy, const QStringList& urls) {
            return RunningInstances::forwardURLs(bus, copy, HostApp::mainProgramIdentifier(), urls);
        };
        s.instances.settle = [bus] { RunningInstances::settle(bus); };
        AppDelegate delegate(std::move(s));
        const bool goesOn = delegate.decideSingleInstance(args.mid(2));
        std::printf("%s\n", goesOn ? "proceed" : "handed over");
        return goesOn ? 0 : 10;
    }
    return 2;
}
