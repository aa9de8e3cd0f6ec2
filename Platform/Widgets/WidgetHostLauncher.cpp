#include "WidgetHostLauncher.h"

#include "Logger.h"
#include "WidgetCenter.h"
#include "WidgetPlacements.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace WidgetHostLauncher {

namespace {

const Logger& log()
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
    o.launch = [programFolder] {
        const auto path = locate(programFolder);
        if (!path) {
            log().error("The widget host %{public}s wasn't found", executableName());
            return false;
        }
        // No arguments and no shell: the path is run as it stands.
        if (!QProcess::startDetached(*path, {})) {
            log().error("Couldn't start the widget host");
            return false;
        }
        return true;
    };
    return o;
}

bool startIfNeeded(const Operations& operations)
{
    if (!operations.widgetsPlaced || !operations.widgetsPlaced()) return false;
    if (operations.hostRunning && operations.hostRunning()) return false;
    if (!operations.launch) return false;
    const bool started = operations.launch();
    if (started) log().notice("Started the widget host");
    return started;
}

}  // namespace WidgetHostLauncher
