#include "Bundle.h"
#include "Logger.h"
#include "Observer/Automation.h"
#include "Observer/PlayerObserver.h"
#include "Observer/SceneMirror.h"
#include "Observer/SetupCountSender.h"
#include "ProgramLifecycle.h"
#include "UserDefaults.h"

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

    // The player observer keeps the shared state current from here on; it is the last to let go at quit.
    const SharedStore store(*container);
    SetupCountSender setupCounts(UserDefaults::standard(), SetupCountSender::liveFetch(), SetupCountSender::bundleVersion(),
                                 SetupCountSender::isDebugBuild());
    SetupCounts::begin(UserDefaults::standard(), store.hasSeenWelcome(), Date::now());
    setupCounts.send(SetupCount::opened);
    setupCounts.send(SetupCount::week);
    PlayerObserver::Effects effects = PlayerObserver::Effects::live();
    effects.sendSetupCount = [&setupCounts](SetupCount step) { setupCounts.send(step); };
    effects.explainAutomation = [](const std::set<MusicPlayer>& players) {
        Automation::explain(players, UserDefaults::standard(), Automation::Presenter::live(), Date::now());
    };
    const auto observer = std::make_shared<PlayerObserver>(store, std::move(effects));
    observer->start();
    SceneMirror sceneMirror(store, UserDefaults::standard());
    sceneMirror.start();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&observer] { observer->finish(); });

    const int status = app.exec();
    log.notice("Rudodor quit");
    return status;
}
