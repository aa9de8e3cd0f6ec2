#pragma once
// The full-screen turntable: one panel covering a display, black behind, the native deck beneath and
// the turntable page on top. The user opens it from the tray menu or the gallery; the idle full
// screen, the program's own screen saver, opens it by itself after some minutes without input while
// music plays and closes it again when the user comes back. While it is open the page is fed a payload
// on every change; while music plays and it is closed, one page is kept loading so that opening is
// quick. The panel is shown at the deck's first frame, or after 1.5 s at the latest, with a short fade.

#include "Commands/PlaybackCommand.h"
#include "Display/FullScreenPayload.h"
#include "Display/IdleSaver.h"
#include "FullScreenWebView.h"
#include "Notes/AlbumLookup.h"
#include "ObserverToken.h"
#include "PanelDeck.h"
#include "Scheduler.h"
#include "Player/PlayerState.h"
#include "Screens.h"
#include "Store/SharedStore.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class CoverFeed;
class DisplaySleep;
class FullScreenWindow;
class NotificationCenter;
class PlayerObserver;
class PlayerServices;
class PowerSource;
class QWidget;
class ScheduledTimer;
class Scheduler;
class UserDefaults;
class WorkspaceEvents;

// What the controller needs of the system; tests give fakes for every one.
struct FullScreenServices {
    std::shared_ptr<Scheduler> scheduler;
    // Seconds on the monotonic clock, and since the last input (nothing when unknown).
    std::function<double()> uptime;
    std::function<std::optional<double>()> idleSeconds;
    // Whether an unknown idle time is on its way (asked in the background, not answered yet).
    std::function<bool()> idlePending;
    // The displays (primary first) and the pointer, y up.
    std::function<std::vector<DisplayScreen>()> screens;
    std::function<QPointF()> pointer;
    std::shared_ptr<DisplaySleep> display;
    // Screens asleep and awake, the lock, the desktop's screen saver, display changes.
    std::shared_ptr<WorkspaceEvents> workspace;
    std::shared_ptr<PowerSource> power;
    UserDefaults* defaults = nullptr;
    NotificationCenter* local = nullptr;
    // Runs `changed` after every change of the program's settings.
    std::function<void(std::function<void()> changed)> watchSettings;
    // Whether windows can fade (a compositing manager runs).
    std::function<bool()> compositing;
    // Whether the panel is seen now (not covered by another window).
    std::function<bool(const QWidget& window)> isSeen;
    // Whether assistive technology (a screen reader) is listening.
    std::function<bool()> screenReader;
    // The pages and decks the panel is made of.
    std::optional<QString> pageFile;
    FullScreenWebView::MakeView makePage;
    std::function<std::unique_ptr<PanelDeck>()> makeDeck;
    // Frees the record images the decks keep between panels.
    std::function<void()> dropKeptImages;
    // Gives what the program has freed back to the system.
    std::function<void()> giveBackMemory;

    static FullScreenServices live();
    // Shared with the live wallpaper: `changed` after every change of the program's settings, and
    // whether the window system shows a window at all.
    static void watchSettingsFolder(std::function<void()> changed);
    static bool isExposed(const QWidget& window);
};

// What the controller needs of the player observer.
struct FullScreenPlayer {
    std::function<void(std::function<void()>)> addChangeCallback;
    std::function<void(bool shows)> setShows;
    std::function<void(const PlaybackCommand&)> perform;
    // Whether a player may be asked about the album (its access was answered or the welcome seen).
    std::function<bool(MusicPlayer)> mayAsk;
    std::function<bool(MusicPlayer, const QString& trackID)> isInStore;
    std::function<void(const QString& artist, const QString& album, AlbumLookup::Completion)> lookUpNotes;

    static FullScreenPlayer of(const std::shared_ptr<PlayerObserver>& observer, std::shared_ptr<PlayerServices> players);
};

class FullScreenController final : public QObject {
    Q_OBJECT
public:
    FullScreenController(SharedStore store, FullScreenPlayer observer, std::shared_ptr<CoverFeed> covers,
                         FullScreenServices services);
    ~FullScreenController() override;

    // Opens the panel (`idle`: as the screen saver); does nothing while one is open.
    void open(bool idle);
    // Closes the panel and forgets everything about it.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    void sendPayload();
    void escape();
    void idleTick();
    void pointerMoved(bool idle);
    void prewarm();
    // Loads the page in advance a little after music starts, once the readings it came with have
    // been written: starting the browser engine holds this thread for a second or more.
    void prewarmLater();
    void reveal(bool idle, double startedAt, bool timedOut);
    void restartPointerRest();
    // Any input in the panel. The page's controls may be down and the page out of the window, the
    // deck alone turning the record: the page comes back at once, and leaves again once no input
    // has come for a while and its controls are down.
    void inputArrived();

    // ---- Events ----
    bool isOnScreen() const;
    // The window system shows the open panel (or cannot tell).
    bool isSeen() const;
    void applyVisibility();
    void setHidden(bool hidden, const QString& reason);
    void displaysChanged();
    void handle(const FullScreenWebView::Message& message);

    // ---- Display sleep ----
    void keepDisplayAwake(bool playing);
    void releaseDisplay();
    bool screenBusy(std::optional<MusicPlayer> player);

    std::optional<AlbumNotes> albumNotes(const PlayerState& state);

    static QString displayAwakeReason() { return QStringLiteral("Rudodor's full-screen turntable is playing"); }
    static QString sceneKey() { return QStringLiteral("fullScreenScene"); }

    // ---- What tests look at ----
    FullScreenWindow* window() const { return window_.get(); }
    FullScreenWebView* webView() const { return webView_.get(); }
    PanelDeck* deck() const { return deck_.get(); }
    bool hasWarmPage() const { return warm_.has_value(); }
    bool isReady() const { return isReady_; }
    bool revealed() const { return revealed_; }
    bool pointerHidden() const { return pointerHidden_; }
    // Whether the page may be out of the window now.
    bool pageStepsAside() const { return pageStepsAside_; }
    const IdleSaver& saver() const { return saver_; }
    const QSet<QString>& hiddenBy() const { return hiddenBy_; }
    std::optional<quint32> displayAwake() const { return displayAwake_; }
    bool releasePending() const { return displayRelease_ != nullptr; }
    const std::optional<FullScreenPayload>& sent() const { return sent_; }
    bool systemSaverRunning() const { return systemSaverRunning_; }

private:
    std::unique_ptr<FullScreenWebView> makeWebView();
    std::unique_ptr<FullScreenWebView> takeWebView();
    void observeSystem(const DisplayScreen& screen);
    void finishReveal();
    void showPointer();
    void restartInputRest();
    void placePage();
    void giveBackMemory();
    PlayerState loadState() const;
    bool reduceMotion() const;

    SharedStore store_;
    FullScreenPlayer observer_;
    std::shared_ptr<CoverFeed> covers_;
    FullScreenServices services_;

    std::unique_ptr<FullScreenWindow> window_;
    std::unique_ptr<FullScreenWebView> webView_;
    std::unique_ptr<PanelDeck> deck_;
    bool isReady_ = false;
    bool revealed_ = false;
    bool revealing_ = false;
    std::optional<bool> appliedShows_;  // what the last applied visibility was
    bool idle_ = false;
    std::shared_ptr<ScheduledTimer> revealTimeout_;
    struct Warm {
        std::unique_ptr<FullScreenWebView> page;
        bool ready = false;
    };
    std::optional<Warm> warm_;
    std::optional<FullScreenPayload> sent_;
    std::shared_ptr<ScheduledTimer> pointerRest_;
    bool pointerHidden_ = false;
    // What the page last said of its controls, and whether input has rested since the last.
    bool controlsShown_ = false;
    std::shared_ptr<ScheduledTimer> inputRest_;
    bool inputResting_ = false;
    bool pageStepsAside_ = false;
    std::optional<quint32> displayAwake_;
    std::shared_ptr<ScheduledTimer> displayRelease_;
    QMetaObject::Connection resignActive_;
    bool wasActive_ = false;  // the program was active since the user's panel was revealed
    bool observing_ = false;
    QSet<QString> hiddenBy_;
    std::optional<std::optional<quint32>> displayID_;  // outer: a panel is open; inner: its display's id
    std::optional<QString> notesAlbum_;
    std::optional<AlbumNotes> notes_;
    quint64 notesAsked_ = 0;
    std::shared_ptr<ScheduledTimer> pendingEscape_;
    quint64 escapes_ = 0;
    IdleSaver saver_;
    std::shared_ptr<ScheduledTimer> nextLook_;
    std::shared_ptr<ScheduledTimer> warmLater_;
    ScheduledRuns givingBack_;
    bool systemSaverRunning_ = false;
    std::vector<ObserverToken> tokens_;
    QPointer<QObject> fade_;
};
