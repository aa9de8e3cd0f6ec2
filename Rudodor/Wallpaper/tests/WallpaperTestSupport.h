/*
 * WallpaperRig hands the controller service and player callbacks that read and write the rig's own
 * fields, so a test steers it by changing a field and then letting pump or advance run what is
 * due. What the controller makes or registers comes back the same way, as pages, decks, counters
 * and stored callbacks. A test usually saves a state, calls make and setOn, then ready for a page
 * and drawFirstFrame on its deck. Pages and decks can be reached only after the controller has
 * asked the factories for them.
 */
#pragma once
// A live-wallpaper controller over fakes: a scripted page and a deck that draws when told for every
// display, virtual time, two displays, a window list the test writes, a desktop that keeps a picture
// per display, and the session's events.

#include "CoverFeed.h"
#include "DesktopStills.h"
#include "LiveWallpaperController.h"
#include "NotificationCenter.h"
#include "PowerSource.h"
#include "ManualScheduler.h"
#include "ScriptedPageView.h"
#include "UserDefaults.h"
#include "WorkspaceEvents.h"
#include "Display/LiveWallpaperLooks.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace wallpapertest {

// Logs what it is told and keeps a few flags. It raises no event by itself: the first frame, a
// still and a fallback come only when the test calls the method for it.
class FakeWallpaperDeck final : public WallpaperDeck {
public:
    // The rig holds this log too and gives the same one to each deck, so the counts outlive the
    // decks, and entries from two displays land in one list.
    struct Log {
        std::vector<FullScreenPayload> updates;
        int resets = 0;
        std::vector<qint64> captures;
        int deleted = 0;
    };
    explicit FakeWallpaperDeck(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    ~FakeWallpaperDeck() override { ++log_->deleted; }
    // The view is a member, so the deck owns it. A parent widget that takes it in must not be
    // destroyed before the deck, because Qt deletes children and this one is not on the heap.
    QWidget* widget() override { return &view_; }
    void update(const FullScreenPayload& payload) override { log_->updates.push_back(payload); }
    QString heldScript() const override { return QStringLiteral("Rudodor.held([])"); }
    void reset(FullScreenWebView&) override { ++log_->resets; }
    void capture(qint64 gen, const std::optional<QString>&, const std::optional<QString>&, FullScreenWebView&) override
    {
        log_->captures.push_back(gen);
    }
    void relight(qint64, const QMap<QString, QString>&) override {}
    // Only the flag changes, not the view, so isVisible tells what the controller last asked for.
    void setVisible(bool visible) override { visible_ = visible; }
    // These hosts' pages have no controls: the native deck always lets them go.
    void setPageStepsAside(bool) override {}
    bool isVisible() const override { return visible_; }
    bool isClear() const override { return clear_; }
    void setClear(bool clear) override { clear_ = clear; }
    void setSpinRate(const LiveWallpaper::FrameRateRange& rate) override { spinRate = rate; }
    std::optional<QRectF> recordFrame() const override { return record; }

    void drawFirstFrame()
    {
        // The callback is taken out before it runs, so a second call does nothing unless a new one
        // has been set, and one set during the call is kept.
        if (onFirstFrame) std::exchange(onFirstFrame, nullptr)();
    }
    void showStill(const QString& key)
    {
        FullScreenDeck::Still still;
        still.key = key;
        still.size = QSizeF(16, 9);
        QImage image(16, 9, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 120, 60));
        // One opaque layer fills the whole 16 by 9 still, so the picture has a single known
        // colour.
        still.layers.push_back({image, QRectF(0, 0, 16, 9), std::nullopt, 1});
        if (onStill) onStill(still);
    }
    void fallBack()
    {
        // This callback stays in place, so a test can report a fallback more than once.
        if (onFallBack) onFallBack();
    }

    // Set by the test. Empty stands for a deck without a native scene, and then the whole display
    // counts when windows cover it.
    std::optional<QRectF> record;
    LiveWallpaper::FrameRateRange spinRate;

private:
    std::shared_ptr<Log> log_;
    QWidget view_;
    bool visible_ = true;
    bool clear_ = false;
};

// A desktop that keeps one picture per display name.
class FakeDesktop final : public DesktopPictures::Backend {
public:
    std::map<QString, LiveWallpaper::Picture> shown;
    // Both counters count calls, so setting the same picture twice adds two.
    int set = 0;
    int restored = 0;
    bool manages(const DesktopPictures::Display&) const override { return true; }
    std::optional<LiveWallpaper::Picture> current(const DesktopPictures::Display& d) override
    {
        const auto found = shown.find(d.name);
        // A display that has had no picture yet answers nullopt.
        return found == shown.end() ? std::nullopt : std::optional(found->second);
    }
    std::expected<void, QString> setStill(const QString& path, const DesktopPictures::Display& d) override
    {
        ++set;
        // The path is only recorded and never opened here, so the file need not exist.
        shown[d.name] = LiveWallpaper::Picture{QUrl::fromLocalFile(path), 5, std::nullopt, std::nullopt};
        return {};
    }
    std::expected<void, QString> restore(const LiveWallpaper::Picture& p, const DesktopPictures::Display& d) override
    {
        ++restored;
        shown[d.name] = p;
        return {};
    }
};

// The frame is worked out against a fixed 800 by 600 rectangle, the geometry of the rig's first
// display. A test that gives that display another size has to set the frames itself. The visible
// frame equals the frame, as if no panel took up space.
inline DisplayScreen wallpaperDisplay(const QString& name, quint32 id, const QRect& geometry)
{
    DisplayScreen d;
    d.name = name;
    d.displayID = id;
    d.uuid = QStringLiteral("UUID-%1").arg(id);
    d.geometry = geometry;
    d.frame = Screens::flipped(QRectF(geometry), QRect(0, 0, 800, 600));
    d.visibleFrame = d.frame;
    d.backingScale = 1;
    return d;
}

// The order of the members matters. The store, settings and stills need dir, the scheduler needs
// start, and the stills also need defaults and desktop, so those come first. The controller is
// last and so is destroyed first, while everything its callbacks reach still exists.
struct WallpaperRig {
    QTemporaryDir dir;
    SharedStore store{dir.path()};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    NotificationCenter local;
    Date start = Date(800000000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(start);
    std::vector<DisplayScreen> screens{wallpaperDisplay(QStringLiteral("primary"), 11, QRect(0, 0, 800, 600)),
                                       wallpaperDisplay(QStringLiteral("side"), 12, QRect(800, 0, 640, 480))};
    std::shared_ptr<TestWorkspaceEvents> workspace = std::make_shared<TestWorkspaceEvents>();
    std::shared_ptr<TestPowerSource> power = std::make_shared<TestPowerSource>();
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::shared_ptr<DesktopStills> stills =
        std::make_shared<DesktopStills>(dir.filePath(QStringLiteral("Wallpaper")), QStringLiteral("b1"), defaults, desktop);
    std::function<void()> settingsChanged;
    bool exposed = true;
    // An empty list means that no windows are open; nullopt means that no list can be had. Tests
    // use both.
    std::optional<std::vector<WindowInfo>> windows = std::vector<WindowInfo>{};
    std::function<void()> workspaceSwitched;
    std::function<void()> applicationActivated;
    // Pages and decks by the order they were made.
    std::vector<QPointer<ScriptedPageView>> pages;
    // Plain pointers to decks the controller owns: they dangle once a deck is gone, while an entry
    // in pages turns null. Read deckLog for what happened to a deleted deck.
    std::vector<FakeWallpaperDeck*> decks;
    std::shared_ptr<FakeWallpaperDeck::Log> deckLog = std::make_shared<FakeWallpaperDeck::Log>();
    std::vector<std::function<void()>> changeCallbacks;
    bool shows = false;
    int reschedules = 0;
    int keptImagesDropped = 0;
    int memoryGivenBack = 0;
    // How the desktop's settings work runs; at once unless the test gives the program's own.
    std::function<void(std::function<void()>)> desktopTools;
    // Background work waits here until the test lets it finish.
    std::vector<std::function<void()>> background;
    std::unique_ptr<LiveWallpaperController> controller;

    // The callbacks capture this, so the rig must stay where it is while the controller lives.
    // Screens, windows and exposed are read at each call, but the shared fakes and desktopTools
    // are copied here, so replace those before make.
    WallpaperServices services()
    {
        WallpaperServices s;
        s.scheduler = scheduler;
        s.now = [this] { return scheduler->now(); };
        s.screens = [this] { return screens; };
        s.workspace = workspace;
        s.power = power;
        s.defaults = &defaults;
        s.local = &local;
        s.watchSettings = [this](std::function<void()> changed) { settingsChanged = std::move(changed); };
        s.compositing = [] { return false; };
        s.isExposed = [this](const QWidget&) { return exposed; };
        s.windows = [this] { return windows; };
        s.watchWorkspaces = [this](std::function<void()> switched) { workspaceSwitched = std::move(switched); };
        s.watchActivations = [this](std::function<void()> activated) { applicationActivated = std::move(activated); };
        s.pageFile = dir.filePath(QStringLiteral("index.html"));
        s.makePage = [this](const PageConfiguration&) {
            auto page = std::make_unique<ScriptedPageView>();
            // Noted before ownership passes to the caller; the index is the order of making.
            pages.emplace_back(page.get());
            return page;
        };
        s.makeDeck = [this]() -> std::unique_ptr<WallpaperDeck> {
            auto deck = std::make_unique<FakeWallpaperDeck>(deckLog);
            decks.push_back(deck.get());
            return deck;
        };
        s.stills = stills;
        s.desktopTools = desktopTools;
        s.dropKeptImages = [this] { ++keptImagesDropped; };
        s.giveBackMemory = [this] { ++memoryGivenBack; };
        s.background = [this](std::function<bool()> work, std::function<void(bool)> done) {
            // Neither the work nor its done callback runs until finishBackground, so a test can
            // look at the state in between.
            background.push_back([work, done] { done(work()); });
        };
        return s;
    }

    WallpaperPlayer player()
    {
        WallpaperPlayer p;
        p.addChangeCallback = [this](std::function<void()> callback) { changeCallbacks.push_back(std::move(callback)); };
        p.shows = [this] { return shows; };
        p.setShows = [this](bool s) { shows = s; };
        p.rescheduleTimers = [this](const PlayerState&) { ++reschedules; };
        return p;
    }

    LiveWallpaperController& make()
    {
        controller = std::make_unique<LiveWallpaperController>(store, player(), std::make_shared<CoverFeed>(store, CoverFeed::FetchArtwork{}),
                                                               services());
        return *controller;
    }

    // The setting is stored before the callback runs, because the callback carries no value and
    // the new one has to be read from the settings. Without a registered callback the value is
    // just stored.
    void setOn(bool on)
    {
        (void)defaults.set(on, LiveWallpaper::enabledKey());
        if (settingsChanged) settingsChanged();
        pump();
    }
    void setLook(const QString& look)
    {
        (void)defaults.set(look, LiveWallpaper::lookKey());
        if (settingsChanged) settingsChanged();
        pump();
    }

    // Writes the store and runs no change callback; call changed afterwards for that.
    void save(const PlayerState& state) const { (void)store.save(state); }
    static PlayerState playing(const QString& track = QStringLiteral("spotify:track:1"), bool isPlaying = true)
    {
        PlayerState s;
        s.player = MusicPlayer::spotify;
        s.trackID = track;
        s.title = QStringLiteral("Song");
        s.artist = QStringLiteral("Artist");
        s.album = QStringLiteral("Album");
        s.isPlaying = isPlaying;
        return s;
    }
    void changed()
    {
        // A callback must not register another one during this loop, as growing the vector would
        // invalidate it.
        for (const auto& callback : changeCallbacks) callback();
        pump();
    }
    // An event can make a timer due and a timer can post an event, so several rounds follow such a
    // chain to its end. The clock does not move here.
    void pump(int rounds = 5)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::processEvents();
            scheduler->runDue();
        }
    }
    void advance(double seconds)
    {
        scheduler->advance(seconds);
        pump();
    }
    void finishBackground()
    {
        // The list is emptied first, so work queued by a done callback waits for the next call
        // instead of growing the list being walked.
        auto work = std::move(background);
        background.clear();
        for (auto& w : work) w();
        pump();
    }

    // An id without a screen throws instead of adding an entry; the rig's displays are 11 and 12.
    LiveWallpaperController::Screen& screen(quint32 id) { return *controller->screens().at(id); }
    ScriptedPageView* page(size_t i) const { return pages.at(i).data(); }
    // Plays the page's own message that it has loaded. The page must have been made already, or
    // the lookup throws.
    void ready(size_t i)
    {
        page(i)->post(QJsonObject{{QStringLiteral("type"), QStringLiteral("ready")}});
        pump();
    }
    // Keeps only the scripts that carry a state, in the order they were sent, so other scripts do
    // not disturb a test's count.
    QStringList updates(size_t i) const
    {
        QStringList found;
        for (const QString& script : page(i)->evaluations())
            if (script.contains(QStringLiteral("Rudodor.update("))) found << script;
        return found;
    }
};

}  // namespace wallpapertest
