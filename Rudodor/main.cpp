#include "Bundle.h"
#include "Logger.h"
#include "ProgramLifecycle.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ProgramLifecycle::prepare(QStringLiteral("rudodor"), ProgramLifecycle::Display::wanted);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // a menu-bar program keeps running without windows
    ProgramLifecycle lifecycle;
    const Logger log("app");

    const Bundle& bundle = Bundle::main();
    const auto container = ProgramLifecycle::openContainer(bundle, ProgramLifecycle::Container::create);
    if (!container) {
        log.error("App-group container: %{private}s", container.error());
        return ProgramLifecycle::fatal(log, ProgramLifecycle::containerUnavailableMessage);
    }

    log.notice("Rudodor %{public}s (%{public}s) started", bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString(),
               bundle.objectForInfoDictionaryKey("CFBundleVersion").toString());
    const int status = app.exec();
    log.notice("Rudodor quit");
    return status;
}
