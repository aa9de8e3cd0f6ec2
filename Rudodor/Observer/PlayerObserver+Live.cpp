// The real effects of the player observer.

#include "PlayerObserver.h"

#include "Bundle.h"
#include "DistributedNotificationCenter.h"
#include "Host/RunningCopies.h"
#include "MprisChangeNotices.h"
#include "Notes/ITunesSearch.h"
#include "Notes/Singles.h"
#include "NotificationCenter.h"
#include "NowPlaying/NowPlayingTrigger.h"
#include "PlayerServices.h"
#include "PowerSource.h"
#include "Scheduler.h"
#include "Theme/Theme.h"
#include "UserDefaults.h"
#include "WidgetCenter.h"
#include "WindowCoverage.h"
#include "WorkspaceEvents.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>

namespace {

// The shared centre lives for the process; the observer must not delete it.
std::shared_ptr<WidgetCenter> sharedWidgetCenter()
{
    return std::shared_ptr<WidgetCenter>(&WidgetCenter::shared(), [](WidgetCenter*) {});
}

}  // namespace

PlayerObserver::Effects PlayerObserver::Effects::live()
{
    Effects e;
    e.scheduler = Scheduler::mainLoop();
    e.players = PlayerServices::live();
    e.widgets = sharedWidgetCenter();
    e.power = PowerSource::system();
    e.workspace = WorkspaceEvents::system();
    e.windows = WindowList::system();
    e.distributed = &DistributedNotificationCenter::defaultCenter();
    e.local = &NotificationCenter::defaultCenter();
    e.defaults = &UserDefaults::standard();
    e.widgetHostPID = [] {
        auto* center = dynamic_cast<SessionBusWidgetCenter*>(&WidgetCenter::shared());
        return center ? center->hostProcessID() : std::nullopt;
    };
    // The players are read from the mirror of the session bus, which the program starts with its observer.
    const std::shared_ptr<const MprisMirror> mirror = MprisMirror::startSession();
    e.makeChangeNotices = [mirror](PlayerChangeNotices::Handler handler) -> std::unique_ptr<PlayerChangeNotices> {
        return std::make_unique<MprisChangeNotices>(mirror, MprisChangeNotices::supported(), std::move(handler));
    };
    e.playersReady = [mirror] { return mirror->isSynced(); };
    e.whenPlayersReady = [mirror](std::function<void()> then) { mirror->whenSynced(QCoreApplication::instance(), std::move(then)); };
    e.makeTrigger = [](const QString& copies, std::function<void()> browserChanged, std::function<void()> statusChanged) {
        return NowPlayingTrigger::create(Bundle::main(), copies, std::move(browserChanged), std::move(statusChanged));
    };
    e.runningCopies = [] { return RunningCopies::pids(RunningCopies::current()); };
    e.ownPID = qint32(::getpid());
    e.singlesFetch = &Singles::fetch;
    e.albumNotesFetch = &ITunesSearch::fetch;
    e.offMain = [](std::function<void()> work, std::function<void()> then) {
        // The result comes back through the main loop; a context object keeps it on the main thread.
        auto* context = new QObject;
        QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then), context] {
            work();
            QMetaObject::invokeMethod(context, [then, context] {
                then();
                context->deleteLater();
            }, Qt::QueuedConnection);
        });
    };
    // Whether a deck is a cassette follows the built-in table, whatever images are installed: an unknown
    // id is a deck without a theme for the timers.
    e.isCassetteTheme = [](const QString& themeID) {
        for (const Theme& theme : Theme::library())
            if (theme.id == themeID) return theme.layout.isCassette();
        return false;
    };
    return e;
}
