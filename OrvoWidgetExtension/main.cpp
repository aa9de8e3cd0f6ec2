#include "Bundle.h"
#include "Logger.h"
#include "ProgramLifecycle.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ProgramLifecycle::prepare(QStringLiteral("rudodor-widgets"), ProgramLifecycle::Display::wanted);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ProgramLifecycle lifecycle;
    const Logger log("widgets");

    // Only the main program creates the container; until it has, the widgets show what a missing store shows.
    const Bundle& bundle = Bundle::main();
    ProgramLifecycle::existingContainer(bundle, log);

    log.notice("Widgets %{public}s started", bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString());
    const int status = app.exec();
    log.notice("Widgets quit");
    return status;
}
