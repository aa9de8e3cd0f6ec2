/*
 * Binds the live wallpaper's two sets of replaceable functions to the running program. One set
 * reaches the session: clock, screens, windows, settings, stills and background work. The other
 * forwards to a player observer. Both are plain structs of callables, so their users call through
 * them without naming the real sources, and most entries do their work only when called.
 */
#include "LiveWallpaperController.h"

#include "Compositing.h"
#include "FreedMemory.h"
#include "FullScreenController.h"
#include "NotificationCenter.h"
#include "PlayerObserver.h"
#include "PowerSource.h"
#include "Scheduler.h"
#include "SurfaceCache.h"
#include "UserDefaults.h"
#include "WorkspaceSwitches.h"
#include "WorkspaceEvents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QThreadPool>

WallpaperServices WallpaperServices::live()
{
    WallpaperServices s;
    s.scheduler = Scheduler::mainLoop();
    s.now = &Date::now;
    s.screens = &Screens::current;
    s.workspace = WorkspaceEvents::system();
    s.power = PowerSource::system();
    s.defaults = &UserDefaults::standard();
    s.local = &NotificationCenter::defaultCenter();
    s.watchSettings = &FullScreenServices::watchSettingsFolder;
    s.compositing = &Compositing::isRunning;
    s.isExposed = &FullScreenServices::isExposed;
    std::shared_ptr<WindowList> list = WindowList::system();
    // The lambda shares ownership of the list, so the list lives as long as any copy of this
    // function. No value means the windows could not be read, which differs from an empty list.
    s.windows = [list]() -> std::optional<std::vector<WindowInfo>> {
        auto windows = list->windows();
        if (!windows) return std::nullopt;
        // The window system counts device pixels; Qt places windows in its own scaled units.
        const QScreen* primary = QGuiApplication::primaryScreen();
        const double scale = primary ? primary->devicePixelRatio() : 1.0;
        // The primary display's ratio is applied to every window, position and size alike: at
        // ratio 2, a 3840 by 2160 window at (200, 100) becomes 1920 by 1080 at (100, 50).
        if (scale != 1.0)
            for (WindowInfo& w : *windows)
                w.bounds = QRectF(w.bounds.topLeft() / scale, w.bounds.size() / scale);
        return windows;
    };
    s.watchWorkspaces = &WorkspaceSwitches::watch;
    s.watchActivations = &WorkspaceSwitches::watchActivations;
    s.pageFile = FullScreenWebView::pageFile();
    s.makeDeck = &WallpaperDeck::native;
    s.stills = std::make_shared<DesktopStills>(DesktopStills::defaultFolder(), SurfaceCache::version(), UserDefaults::standard(),
                                               DesktopPictures::Backend::system());
    s.desktopTools = &DesktopPictures::inOrder;
    s.dropKeptImages = [] { FullScreenDeck::keptRotors().clear(); };
    s.giveBackMemory = &FreedMemory::giveBack;
    s.background = [](std::function<bool()> work, std::function<void(bool)> done) {
        QPointer<QObject> application(QCoreApplication::instance());
        QThreadPool::globalInstance()->start([work = std::move(work), done = std::move(done), application] {
            // Painting a desktop picture is never urgent.
            const QThread::Priority was = QThread::currentThread()->priority();
            // Pool threads are reused, so the lowered priority must be undone after the work or
            // later tasks would inherit it.
            QThread::currentThread()->setPriority(QThread::LowPriority);
            const bool answer = work();
            // A thread whose priority was never set reports InheritPriority, which setPriority
            // does not accept, so normal priority stands in for it.
            QThread::currentThread()->setPriority(was == QThread::InheritPriority ? QThread::NormalPriority : was);
            // The queued call runs `done` on the application object's thread, not on the pool's;
            // once the application is gone, the answer is dropped.
            if (application) QMetaObject::invokeMethod(application, [done, answer] { done(answer); }, Qt::QueuedConnection);
        });
    };
    return s;
}

WallpaperPlayer WallpaperPlayer::of(const std::shared_ptr<PlayerObserver>& observer)
{
    // The functions below hold the observer weakly, so keeping a WallpaperPlayer does not keep the
    // observer alive. After it is gone, `shows` answers false and the others do nothing.
    std::weak_ptr<PlayerObserver> weak = observer;
    WallpaperPlayer p;
    p.addChangeCallback = [weak](std::function<void()> callback) {
        if (const auto o = weak.lock()) o->addChangeCallback(std::move(callback));
    };
    p.shows = [weak] {
        const auto o = weak.lock();
        return o && o->wallpaperShows();
    };
    p.setShows = [weak](bool shows) {
        if (const auto o = weak.lock()) o->setWallpaperShows(shows);
    };
    p.rescheduleTimers = [weak](const PlayerState& state) {
        if (const auto o = weak.lock()) o->rescheduleTimers(state);
    };
    return p;
}
