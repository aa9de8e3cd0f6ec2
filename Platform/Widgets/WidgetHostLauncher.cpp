/*
 * Finds the widget host's executable, starts it detached and asks about it on the session bus.
 * live() packs the real file checks, bus questions and launches into an Operations, and
 * startIfNeeded() and showGallery() decide which of them to run and in what order. Bus answers
 * arrive through callbacks, so each decision goes on in lambdas that hold their own copies of what
 * they need.
 */
#include "WidgetHostLauncher.h"

#include "Logger.h"
#include "WidgetCenter.h"
#include "WidgetPlacements.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace WidgetHostLauncher {

namespace {

const Logger& widgetHostLauncherLog()
{
    static const Logger logger("widgets");
    return logger;
}

bool isExecutable(const QString& path)
{
    const QFileInfo info(path);
    // Folders can carry the execute permission too, so being a file is checked as well.
    return info.isFile() && info.isExecutable();
}

// The call's answer, later on the main thread: whether it was a reply, and the reply.
void ask(const QDBusMessage& call, std::function<void(const QDBusMessage& answer)> answered)
{
    QObject* application = QCoreApplication::instance();
    // A default message has the invalid type, not the reply type, so both callers in live() read
    // it as a "no". It is handed over at once, not later.
    if (!application) return answered(QDBusMessage());
    // The application is both the watcher's parent and the handler's context, so no answer is
    // delivered once it is gone.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), application);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, application, [watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        answered(watcher->reply());
    });
}

}  // namespace

std::optional<QString> locate(const QString& programFolder)
{
    const QDir folder(programFolder);
    // The first match wins. For "/opt/app/bin" these are "/opt/app/bin/rudodor-widgets" and
    // "/opt/app/bin/../OrvoWidgetExtension/rudodor-widgets"; canonicalFilePath() then removes the
    // ".." and resolves links.
    for (const QString& candidate : {folder.filePath(executableName()),
                                     folder.filePath(QStringLiteral("../OrvoWidgetExtension/") + executableName())})
        if (isExecutable(candidate)) return QFileInfo(candidate).canonicalFilePath();
    const QString onPath = QStandardPaths::findExecutable(executableName());
    if (!onPath.isEmpty()) return onPath;
    return std::nullopt;
}

Operations live(const QString& programFolder)
{
    Operations o;
    o.widgetsPlaced = [] { return WidgetPlacements::anyPlaced(WidgetPlacements::defaultPath()); };
    o.hostRunning = [](Operations::Answer running) {
        // The bus itself answers NameHasOwner, so the question neither needs a running host nor
        // starts one.
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        call << WidgetCenter::hostBusName();
        ask(call, [running = std::move(running)](const QDBusMessage& answer) {
            // An error answer counts as "not running", and value(0) turns an answer without
            // arguments into false.
            running(answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool());
        });
    };
    const auto start = [programFolder](const QStringList& arguments) {
        // Looked up at each start, not when live() runs, so a host installed in between is found.
        const auto path = locate(programFolder);
        if (!path) {
            widgetHostLauncherLog().error("The widget host %{public}s wasn't found", executableName());
            return false;
        }
        // No shell: the path and our own fixed arguments are run as they stand.
        if (!QProcess::startDetached(*path, arguments)) {
            widgetHostLauncherLog().error("Couldn't start the widget host");
            return false;
        }
        // True says only that the process started; the host may not have taken its bus name yet.
        return true;
    };
    o.launch = [start] { return start({}); };
    o.launchWithGallery = [start] { return start({QStringLiteral("--gallery")}); };
    o.askForGallery = [](Operations::Answer took) {
        QDBusMessage call = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                           WidgetCenter::interfaceName(), QStringLiteral("ShowGallery"));
        // If the host has gone, the bus must answer with an error instead of starting it.
        // showGallery() then launches it with "--gallery".
        call.setAutoStartService(false);
        ask(call, [took = std::move(took)](const QDBusMessage& answer) { took(answer.type() == QDBusMessage::ReplyMessage); });
    };
    return o;
}

void startIfNeeded(Operations operations, Operations::Answer started)
{
    const auto tell = [started](bool value) {
        // Calling an empty std::function would throw, and `started` may be left out.
        if (started) started(value);
    };
    // The placement check comes before the bus question, so with nothing placed the bus isn't
    // asked at all.
    if (!operations.widgetsPlaced || !operations.widgetsPlaced() || !operations.launch) return tell(false);
    // Captured by copy, because the answer may come after startIfNeeded() has returned.
    const auto launch = [operations, tell](bool running) {
        if (running) return tell(false);
        const bool launched = operations.launch();
        if (launched) widgetHostLauncherLog().notice("Started the widget host");
        tell(launched);
    };
    // With no means of asking, the host is taken as not running.
    if (!operations.hostRunning) return launch(false);
    operations.hostRunning(launch);
}

void showGallery(Operations operations, Operations::Answer opened)
{
    const auto tell = [opened](bool value) {
        if (opened) opened(value);
    };
    const auto launch = [operations, tell] {
        if (!operations.launchWithGallery || !operations.launchWithGallery()) return tell(false);
        widgetHostLauncherLog().notice("Started the widget host for its gallery");
        tell(true);
    };
    // Both questions are needed to reach a running host; if either is missing, one is started
    // straight away.
    if (!operations.hostRunning || !operations.askForGallery) return launch();
    // A host that ends between the question and the request is started afresh.
    operations.hostRunning([operations, launch, tell](bool running) {
        if (!running) return launch();
        operations.askForGallery([launch, tell](bool took) {
            if (took) return tell(true);
            // The host refused or ended meanwhile, so `opened` now hears the result of the launch
            // instead.
            launch();
        });
    });
}

}  // namespace WidgetHostLauncher
