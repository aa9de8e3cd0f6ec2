#include "Bundle.h"
#include "Logger.h"
#include "ProgramLifecycle.h"
#include "WebProfile.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ProgramLifecycle::prepare(QStringLiteral("rudodor-saver"), ProgramLifecycle::Display::wanted);
    WebProfile::prepareProcess();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ProgramLifecycle lifecycle;
    const Logger log("saver");

    // The saver only reads what the main program writes; it never creates the container.
    const Bundle& bundle = Bundle::main();
    ProgramLifecycle::existingContainer(bundle, log);

    log.notice("Screen saver %{public}s started", bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").toString());
    const int status = app.exec();
    log.notice("Screen saver quit");
    return status;
}
