#include "WidgetHostLauncher.h"

#include "Logger.h"
#include "WidgetCenter.h"
#include "WidgetPlacements.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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
    return info.isFile() && info.isExecutable();
}

}  // namespace

std::optional<QString> locate(const QString& programFolder)
{
    const QDir folder(programFolder);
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
    o.hostRunning = [] {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        if (!bus) return false;
        const QDBusReply<bool> reply = bus->isServiceRegistered(WidgetCenter::hostBusName());
        return reply.isValid() && reply.value();
    };
    const auto start = [programFolder](const QStringList& arguments) {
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
        return true;
    };
    o.launch = [start] { return start({}); };
    o.launchWithGallery = [start] { return start({QStringLiteral("--gallery")}); };
    o.askForGallery = [] {
        QDBusMessage ask = QDBusMessage::createMethodCall(WidgetCenter::hostBusName(), WidgetCenter::objectPath(),
                                                          WidgetCenter::interfaceName(), QStringLiteral("ShowGallery"));
        ask.setAutoStartService(false);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    return o;
}

bool startIfNeeded(const Operations& operations)
{
    if (!operations.widgetsPlaced || !operations.widgetsPlaced()) return false;
    if (operations.hostRunning && operations.hostRunning()) return false;
    if (!operations.launch) return false;
    const bool started = operations.launch();
    if (started) widgetHostLauncherLog().notice("Started the widget host");
    return started;
}

bool showGallery(const Operations& operations)
{
    // A host that ends between the question and the request is started afresh.
    if (operations.hostRunning && operations.hostRunning() && operations.askForGallery && operations.askForGallery()) return true;
    if (!operations.launchWithGallery || !operations.launchWithGallery()) return false;
    widgetHostLauncherLog().notice("Started the widget host for its gallery");
    return true;
}

}  // namespace WidgetHostLauncher
