/*
 * Connects the controller to the running system and the player. `live()` fills one table of
 * functions from process-wide objects, and `of()` fills the other from a player observer; the
 * controller calls through these tables, so fakes can stand in. Settings changes come back through
 * the event loop, not inside the call that saved them.
 */
#include "FullScreenController.h"

#include "Compositing.h"
#include "DisplaySleep.h"
#include "FreedMemory.h"
#include "IdleTime.h"
#include "NativePanelDeck.h"
#include "NotificationCenter.h"
#include "PlayerObserver.h"
#include "PlayerServices.h"
#include "Scheduler.h"
#include "PowerSource.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QWindow>

// `defaults` and `local` are plain pointers to shared objects that the table does not own. Each
// call of `makeDeck` gives a new deck, while the rotors it may reuse are kept outside any one
// deck, hence the separate `dropKeptImages`.
FullScreenServices FullScreenServices::live()
{
    FullScreenServices s;
    s.scheduler = Scheduler::mainLoop();
    s.uptime = &Uptime::seconds;
    s.idleSeconds = &IdleTime::seconds;
    s.idlePending = &IdleTime::pending;
    s.screens = &Screens::current;
    s.pointer = &Screens::pointer;
    s.display = DisplaySleep::system();
    s.workspace = WorkspaceEvents::system();
    s.power = PowerSource::system();
    s.defaults = &UserDefaults::standard();
    s.local = &NotificationCenter::defaultCenter();
    s.watchSettings = &watchSettingsFolder;
    s.compositing = &Compositing::isRunning;
    s.isSeen = &isExposed;
    s.screenReader = &QAccessible::isActive;
    s.pageFile = FullScreenWebView::pageFile();
    s.makeDeck = [] { return std::make_unique<NativePanelDeck>(); };
    s.dropKeptImages = [] { FullScreenDeck::keptRotors().clear(); };
    s.giveBackMemory = &FreedMemory::giveBack;
    return s;
}

// Needs the application object to exist, as it is the receiver. Every call adds a connection and
// hands back nothing to undo it, so `changed` must cope with running after its maker is gone.
void FullScreenServices::watchSettingsFolder(std::function<void()> changed)
{
    // The settings read the file again when another writer replaced it and only then tell: a watch
    // of the folder of our own could run first and read the old values, and nothing reads them again.
    // Queued, so that a setting saved from inside a handler is not acted on in the middle of it.
    QObject::connect(UserDefaults::standard().changes(), &UserDefaultsChanges::changed, QCoreApplication::instance(),
                     [changed] { changed(); }, Qt::QueuedConnection);
}

bool FullScreenServices::isExposed(const QWidget& window)
{
    // A widget has no window handle until its native window is made; until then it counts as not
    // exposed.
    const QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && !window.isMinimized();
}

FullScreenPlayer FullScreenPlayer::of(const std::shared_ptr<PlayerObserver>& observer, std::shared_ptr<PlayerServices> players)
{
    // Held weakly, so these functions do not keep the observer alive. Once it is gone, commands do
    // nothing and `mayAsk` answers false.
    std::weak_ptr<PlayerObserver> weak = observer;
    FullScreenPlayer p;
    p.addChangeCallback = [weak](std::function<void()> callback) {
        if (const auto o = weak.lock()) o->addChangeCallback(std::move(callback));
    };
    p.setShows = [weak](bool shows) {
        if (const auto o = weak.lock()) o->setFullScreenShows(shows);
    };
    p.perform = [weak](const PlaybackCommand& command) {
        if (const auto o = weak.lock()) o->perform(command);
    };
    p.mayAsk = [weak](MusicPlayer player) {
        const auto o = weak.lock();
        return o && o->isReadable(player);
    };
    p.isInStore = [players](MusicPlayer player, const QString& trackID) { return players && players->isInStore(player, trackID); };
    p.lookUpNotes = [weak](const QString& artist, const QString& album, AlbumLookup::Completion done) {
        const auto o = weak.lock();
        // `done` is dropped without being run here, so a caller must not count on an answer.
        if (!o) return;
        AlbumLookup::lookUp(artist, album, o->store(), std::move(done));
    };
    return p;
}
