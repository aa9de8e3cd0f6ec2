/*
 * Puts the main program together and runs it to its exit status. The parts add their scenes first,
 * then the delegate's services are filled from the live objects and the parts, and this copy joins
 * the bus before the delegate decides whether the launch goes on. Only a launch that goes on takes
 * the program's bus name, shows the tray and enters the event loop. Locals go in reverse order, so
 * the tray and the opener are gone before the delegate, and the delegate before the live objects
 * its services point to.
 */
#include "ShellProgram.h"

#include "WorkspaceEvents.h"

#include "AppDelegate.h"
#include "Bundle.h"
#include "DesktopIntegration.h"
#include "DistributedNotificationCenter.h"
#include "GalleryOpener.h"
#include "Host/HostApp.h"
#include "Logger.h"
#include "NotificationCenter.h"
#include "ProgramLifecycle.h"
#include "ShellTray.h"
#include "UserDefaults.h"
#include "UserNotificationCenter.h"
#include "WindowRegistry.h"

#include <QApplication>
#include <QThreadPool>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

namespace ShellProgram {

QStringList launchURLs(const QStringList& arguments)
{
    QStringList out;
    for (const QString& argument : arguments.mid(1))
        if (!argument.startsWith(u'-') && argument.contains(QLatin1StringView("://"))) out << argument;
    return out;
}

// The services borrow pointers into `live` and the widget link, so both must outlive them. Six
// members of `parts` are moved out, so a Parts serves one call; addScenes, takeMenuActions and
// startWidgetHost stay behind for run() to use.
AppDelegate::Services services(Live& live, Parts& parts, const QString& executable)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    AppDelegate::Services s;
    s.defaults = &UserDefaults::standard();
    s.distributed = &DistributedNotificationCenter::defaultCenter();
    s.center = &NotificationCenter::defaultCenter();
    s.windows = &live.windows;
    s.alerts = &live.alerts;
    s.userNotifications = &live.userNotifications;
    s.mover = &live.mover;
    s.widgets = parts.widgets;
    s.loginItem = &LoginItem::shared();
    s.now = [] { return Date::now(); };
    s.after = [](double seconds, std::function<void()> work) {
        // Seconds become whole milliseconds, 2.0 giving 2000. With the application object as
        // context, work still waiting when that object goes is dropped.
        QTimer::singleShot(int(seconds * 1000), QCoreApplication::instance(), std::move(work));
    };
    s.executablePath = executable;
    s.launchPath = [](const QString& path) { return DesktopIntegration::launchPath(path); };
    s.buildVersion = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
    s.openStore = [] { return SharedStore::appGroup(Bundle::main()); };
    s.fatal = [](const char* message) { ProgramLifecycle::fatal(Logger("app"), message); };
    s.makeObserver = std::move(parts.makeObserver);
    // The bus handle is captured by value here and below, since these functions run long after
    // this call has returned.
    s.instances.others = [bus] { return RunningInstances::others(bus, qint32(QCoreApplication::applicationPid())); };
    s.instances.forwardURLs = [bus](const RunningCopy& copy, const QStringList& urls) {
        return RunningInstances::forwardURLs(bus, copy, HostApp::mainProgramIdentifier(), urls);
    };
    s.instances.settle = [bus] { RunningInstances::settle(bus); };
    s.instances.quitCopies = [bus](const std::vector<RunningCopy>& copies) { RunningInstances::quitOtherCopies(bus, copies); };
    s.registerApplication = [executable] { DesktopIntegration::registerUserEntry(executable); };
    s.installedCopies = [] { return DesktopIntegration::installedCopies(); };
    s.unregisterCopy = [](const QString& copy) { DesktopIntegration::unregisterCopy(copy); };
    s.moveToTrash = [](const QString& copy) { return QFile::moveToTrash(copy); };
    s.quitApplication = [] { QCoreApplication::quit(); };
    s.automation = std::move(parts.automation);
    s.refusals = std::move(parts.refusals);
    s.fullScreen = std::move(parts.fullScreen);
    s.wallpaper = std::move(parts.wallpaper);
    s.hooks = std::move(parts.hooks);
    return s;
}

void prepareApplication(QApplication& app)
{
    app.setQuitOnLastWindowClosed(false);
    app.setDesktopFileName(QStringLiteral("com.brovik.rudodor"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Rudodor"));
    ReduceMotion::followDesktop();
}

int run(QApplication& app, Parts parts)
{
    const Logger log("app");
    ProgramLifecycle lifecycle;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString executable = QCoreApplication::applicationFilePath();

    Live live;
    WindowRegistry& windows = live.windows;
    if (parts.addScenes) parts.addScenes(windows);
    AppDelegate::Services s = services(live, parts, executable);

    AppDelegate delegate(std::move(s));
    if (parts.takeMenuActions) parts.takeMenuActions(delegate.menuActions());
    // Declared after the delegate its callback refers to, so it is destroyed first and cannot call
    // into a delegate that is gone.
    InstanceService instance(
        bus, [] { QCoreApplication::quit(); }, [&delegate](const QStringList& urls, bool fromLaunch) {
            delegate.handleURLs(urls, fromLaunch ? AppDelegate::AddressSource::commandLine : AppDelegate::AddressSource::widgetTap);
        });
    // Taken before the decision, so two launches at once see each other.
    instance.registerInstance();

    // Before the launch tasks, which may already ask for the gallery or the what's-new card.
    GalleryOpener opener(NotificationCenter::defaultCenter(), windows);

    const QStringList urls = launchURLs(app.arguments());
    // A stopped launch exits with 1. Any other outcome but running, such as a hand-over to another
    // copy, is a normal end with 0; both leave before the tray and the event loop exist.
    switch (delegate.applicationDidFinishLaunching(urls)) {
    case AppDelegate::LaunchOutcome::running:
        break;
    case AppDelegate::LaunchOutcome::stopped:
        return 1;
    default:
        return 0;
    }
    // Addresses and playback commands reach the running copy on the main program's name.
    if (auto taken = DistributedNotificationCenter::defaultCenter().registerService(HostApp::mainProgramIdentifier()); !taken)
        log.notice("The main program's bus name is not ours: %{public}s", describe(taken.error()));
    DesktopIntegration::registerUserEntry(executable);
    if (parts.startWidgetHost) parts.startWidgetHost();

    ShellTray tray(delegate, opener);
    // This signal, the session's end and the line after exec() may each call
    // applicationWillTerminate() in one run, so it has to bear being called again.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    QObject::connect(qobject_cast<QGuiApplication*>(&app), &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager&) { delegate.applicationWillTerminate(); });
    // The result is not needed: without a tray the program still enters its event loop.
    tray.show();

    log.notice("Rudodor %{public}s (%{public}s) started", Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
               Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString());
    const int status = app.exec();
    delegate.applicationWillTerminate();
    // A queued call still waiting (a cover fetch's answer, say) may hold the last reference to the
    // player observer. Left to the application object's end, it would go with the event queue held,
    // and whatever the observer's parts post or wait for as they go would never come: the program
    // would hang instead of quitting. The pool's last work is let finish, then those calls go now.
    QThreadPool::globalInstance()->waitForDone();
    // A null receiver means the events of all objects, not of one. It comes after the wait because
    // pool work may post more as it ends.
    QCoreApplication::removePostedEvents(nullptr);
    log.notice("Rudodor quit");
    return status;
}

}  // namespace ShellProgram
