#pragma once
// The live wallpaper: on every display a window at the desktop's level, behind the icons, with the
// native deck beneath the turntable page. The windows follow the "liveWallpaperOn" setting and the
// connected displays; every display's page gets the song's payload when it changed; a display that
// sleeps, is locked, or is covered by other windows for 15 s stops drawing; and each shown scene's
// still becomes that display's desktop picture, with the user's own put back when the wallpaper stops,
// turns see-through or the program quits.

#include "Player/Spin.h"
#include "DesktopStills.h"
#include "Display/FullScreenPayload.h"
#include "FullScreenWebView.h"
#include "ObserverToken.h"
#include "Player/PlayerState.h"
#include "Scheduler.h"
#include "Screens.h"
#include "Store/SharedStore.h"
#include "WallpaperDeck.h"
#include "WallpaperWindow.h"
#include "WindowCoverage.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CoverFeed;
class NotificationCenter;
class PlayerObserver;
class PowerSource;
class QWidget;
class ScheduledTimer;
class Scheduler;
class UserDefaults;
class WorkspaceEvents;

// What the controller needs of the system; tests give fakes for every one.
struct WallpaperServices {
    std::shared_ptr<Scheduler> scheduler;
    std::function<Date()> now;
    // The displays, the primary one first.
    std::function<std::vector<DisplayScreen>()> screens;
    // Screens asleep and awake, the lock, display changes, reduce motion.
    std::shared_ptr<WorkspaceEvents> workspace;
    std::shared_ptr<PowerSource> power;
    UserDefaults* defaults = nullptr;
    NotificationCenter* local = nullptr;
    std::function<void(std::function<void()> changed)> watchSettings;
    // Whether windows can fade (a compositing manager runs).
    std::function<bool()> compositing;
    // Whether the system reports the window visible at all (exposed, not minimised).
    std::function<bool(const QWidget& window)> isExposed;
    // The windows from the bottom up, in Qt's coordinates; nothing where the system keeps the list to
    // itself (Wayland).
    std::function<std::optional<std::vector<WindowInfo>>()> windows;
    // Runs `switched` whenever another workspace is shown; the stills belong to one workspace.
    std::function<void(std::function<void()> switched)> watchWorkspaces;
    // Runs `activated` whenever another application comes forward: the windows over the wallpaper
    // may have changed, and waiting for the next timed look would leave an uncovered display still.
    std::function<void(std::function<void()> activated)> watchActivations;
    // The page and deck each display is made of.
    std::optional<QString> pageFile;
    FullScreenWebView::MakeView makePage;
    std::function<std::unique_ptr<WallpaperDeck>()> makeDeck;
    // The stills as desktop pictures; none where the desktop keeps no pictures we can set.
    std::shared_ptr<DesktopStills> stills;
    // Runs the desktop's settings work (reading and setting its pictures) off the main thread, after the
    // work handed over before it; at once where unset.
    std::function<void(std::function<void()> work)> desktopTools;
    // Runs `work` off the main thread, then `done` with its answer on the main thread.
    std::function<void(std::function<bool()> work, std::function<void(bool)> done)> background;
    // Frees the record images the decks keep between displays and panels, and gives what the
    // program has freed back to the system.
    std::function<void()> dropKeptImages;
    std::function<void()> giveBackMemory;

    static WallpaperServices live();
};

// What the controller needs of the player observer.
struct WallpaperPlayer {
    std::function<void(std::function<void()>)> addChangeCallback;
    std::function<bool()> shows;
    std::function<void(bool shows)> setShows;
    std::function<void(const PlayerState& state)> rescheduleTimers;

    static WallpaperPlayer of(const std::shared_ptr<PlayerObserver>& observer);
};

class LiveWallpaperController final : public QObject {
    Q_OBJECT
public:
    // One display's window, page and deck.
    struct Screen {
        std::unique_ptr<WallpaperWindow> window;
        std::unique_ptr<FullScreenWebView> webView;
        std::unique_ptr<WallpaperDeck> deck;
        bool isReady = false;
        bool revealed = false;
        bool fellBack = false;
        double scale = 0;
        QRect geometry;
        std::optional<FullScreenPayload> sent;
        std::optional<Date> coveredSince;
        std::optional<QString> still;
        std::optional<QString> stillKey;
        QPointer<QObject> fade;

        ~Screen();
    };

    static constexpr double coverCheckInterval = 2.0;
    static constexpr int fadeMilliseconds = 350;

    LiveWallpaperController(SharedStore store, WallpaperPlayer observer, std::shared_ptr<CoverFeed> covers, WallpaperServices services);
    ~LiveWallpaperController() override;

    void update();
    void sync();
    void setHidden(bool hides, const QString& reason);
    void spaceChanged();
    QString lookID() const;
    void putBackDesktopPictures();
    bool hasWindows() const { return !screens_.empty(); }

    // ---- Visibility ----
    bool shouldShow(const Screen& screen) const;
    void apply(std::optional<bool> visible, Screen& screen);
    bool shows() const;
    void refreshWallpaperShows();
    void checkCovers();

    // ---- Stills ----
    void onStill(const FullScreenDeck::Still& still, const std::shared_ptr<Screen>& screen, quint32 display);
    void applyStill(Screen& screen, quint32 display);
    // The picture the user chose for the display, also while a still covers it.
    std::optional<QUrl> userDesktopPicture(quint32 display) const;

    // ---- What tests look at ----
    const std::map<quint32, std::shared_ptr<Screen>>& screens() const { return screens_; }
    const QSet<QString>& hiddenBy() const { return hiddenBy_; }
    bool coverCheckRuns() const { return coverCheck_ != nullptr; }
    void handle(const FullScreenWebView::Message& message, const std::shared_ptr<Screen>& screen);

private:
    void addScreen(const DisplayScreen& display);
    void removeScreen(quint32 id);
    void reveal(const std::shared_ptr<Screen>& screen);
    void deckFellBack(const std::shared_ptr<Screen>& screen);
    void letGo();
    std::optional<DisplayScreen> display(quint32 id, int* index = nullptr) const;
    std::vector<DesktopStills::Screen> stillScreens() const;
    // Each desktop tool may take seconds: the main thread never waits for one.
    void desktopTools(std::function<void()> work) const;
    ThermalState thermalState() const;
    bool reduceMotion(const Screen& screen) const;
    PlayerState loadState() const;
    bool isExposed(const Screen& screen) const;

    SharedStore store_;
    WallpaperPlayer observer_;
    std::shared_ptr<CoverFeed> covers_;
    WallpaperServices services_;

    std::map<quint32, std::shared_ptr<Screen>> screens_;
    QSet<QString> hiddenBy_;
    std::optional<bool> wasUp_;
    QSet<quint32> displaysSeen_;
    std::optional<bool> wasSeeThrough_;
    std::shared_ptr<ScheduledTimer> coverCheck_;
    ScheduledRuns givingBack_;
    // Windows fading out after their display was removed.
    std::vector<std::shared_ptr<Screen>> leaving_;
    std::vector<ObserverToken> tokens_;
};
