#include "Bundle.h"
#include "Host/HostApp.h"
#include "Logger.h"
#include "OrvoWidgetBundle/OrvoWidgetBundle.h"
#include "ProgramLifecycle.h"
#include "URLOpener.h"
#include "WidgetGallery.h"
#include "WidgetHost.h"
#include "WidgetHostService.h"

#include <QApplication>
#include <QDBusConnection>

int main(int argc, char** argv)
{
    ProgramLifecycle::prepare(QStringLiteral("rudodor-widgets"), ProgramLifecycle::Display::wanted);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setDesktopFileName(QStringLiteral("com.brovik.rudodor"));
    ProgramLifecycle lifecycle;
    const Logger log("widgets");
    const bool galleryAsked = app.arguments().contains(QStringLiteral("--gallery"));
    QDBusConnection bus = QDBusConnection::sessionBus();

    // Only the main program creates the container; until it has, the widgets show what a missing store shows.
    const Bundle& bundle = Bundle::main();
    ProgramLifecycle::existingContainer(bundle, log);

    // Addresses of our own scheme go to the main program on its bus name, or start it through the desktop.
    URLOpener::setShared(std::make_shared<SystemURLOpener>(QStringLiteral("rudodor"),
                                                           SystemURLOpener::live(HostApp::mainProgramIdentifier())));

    // The extension's widgets and controls are the members of this bundle.
    WidgetHost host(OrvoWidgetBundle(), {});
    WidgetHostService service(bus, {
                                       .reloadAllTimelines = [&host] { host.reloadAllTimelines(); },
                                       .reloadTimelines = [&host](const QString& kind) { host.reloadTimelines(kind); },
                                       .reloadAllControls = [&host] { host.reloadAllControls(); },
                                       .currentConfigurations = [&host] { return host.currentConfigurations(); },
                                       .reloadRegistration = [&host] { host.reloadRegistration(); },
                                       .showGallery = [&host] { host.showGallery(); },
                                   });
    if (!service.registerHost() && bus.isConnected()) {
        // Another host already shows the widgets: it opens the gallery when asked, and this copy ends.
        if (galleryAsked && WidgetHostService::askRunningHostToShowGallery(bus)) return 0;
        log.notice("The widgets are already shown by another host");
        return 0;
    }

    host.start();
    if (!galleryAsked && host.placements().empty()) {
        log.notice("No widgets are placed");
        return 0;
    }
    QObject::connect(&host, &WidgetHost::nothingPlaced, &app, &QCoreApplication::quit);
    if (galleryAsked) host.showGallery();

    log.notice("Widgets %{public}s started", bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString());
    const int status = app.exec();
    log.notice("Widgets quit");
    return status;
}
