#pragma once
// What the application shell needs of the parts of the main program it starts but does not own: the
// player observer and its Automation bookkeeping, the widget centre, the setup-count sender and the
// screen-saver scene mirror. The shell holds them through these narrow links so it is built and
// tested on its own; the program wires the real ones in `rudodor`'s entry point.

#include "MenuModel.h"
#include "Onboarding/Onboarding.h"
#include "Player/MusicPlayer.h"
#include "Setup/SetupCount.h"
#include "Store/SharedStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

// The now-playing driver as the launch tasks and the quit hook use it.
class ObserverLink {
public:
    virtual ~ObserverLink() = default;
    // Observers, timers, the now-playing helper and the first reading.
    virtual void start() = 0;
    // Stops the helper; as the last running copy, writes the final state and the "host-quit" marker.
    virtual void finish() = 0;
    // `then` runs on the main thread once the first reading of the players has been written.
    virtual void whenFirstRead(std::function<void()> then) { then(); }
};
using ObserverFactory = std::function<std::unique_ptr<ObserverLink>(const SharedStore& store)>;

// The Automation permission operations the menu items and the banner call.
struct AutomationLink {
    // The players to treat as refused now.
    std::function<std::set<MusicPlayer>(const std::optional<SharedStore>&)> refusedPlayers;
    // The players to treat as allowed now (may rewrite the stored list).
    std::function<std::set<MusicPlayer>(const std::optional<SharedStore>&)> allowedPlayers;
    // Re-checks the refused players without prompting; `done` gets the refused set afterwards.
    std::function<void(const std::optional<SharedStore>&, std::function<void(std::set<MusicPlayer>)> done)> fixAccess;
    // The explanation alert for a non-empty set of players.
    std::function<void(const std::set<MusicPlayer>&)> explain;
    // Opens the place that fixes the given players' access.
    std::function<void(const std::vector<MusicPlayer>&)> openFix;
    // The next step of the YouTube Music setup for the refused and allowed sets.
    std::function<std::optional<YouTubeMusicSetup>(const std::set<MusicPlayer>& denied, const std::set<MusicPlayer>& connected)>
        youTubeMusicSetup;
    // Performs a setup step; `done` runs when it has returned.
    std::function<void(const YouTubeMusicSetup&, std::function<void()> done)> askYouTubeMusicAccess;
    // The sentences that tell the user where to allow access for the players.
    std::function<QString(const std::vector<MusicPlayer>&)> fixInstructions;
};

// The shared list of refused players behind the tray menu's "Allow Control of …" items.
struct RefusalsLink {
    // Sorted by display name.
    std::function<std::vector<MusicPlayer>()> players;
    // The refusals on record now, then the silent re-check's answer when it comes back.
    std::function<void()> refresh;
    // Runs after the list changed.
    std::function<void(std::function<void()>)> setChangeHandler;
};

// The widget centre: reloads of the desktop widgets and Control Center controls, and the widget host.
class WidgetCenterLink {
public:
    virtual ~WidgetCenterLink() = default;
    virtual void reloadAllTimelines() = 0;
    virtual void reloadAllControls() = 0;
    // Asks the widget host to drop what it holds of the widgets' registration and load them afresh.
    virtual void reloadHost() = 0;
};

// The full-screen turntable as the menu reaches it, once the launch tasks have made its controller.
struct FullScreenLink {
    // Whether its window is up; empty while there is no controller.
    std::function<bool()> isUp;
    std::function<void(bool idle)> open;
    std::function<void()> close;
};

// The live wallpaper as the menu and the quit hook reach it, once the launch tasks have made it. The
// menu switches it only through the "liveWallpaperOn" setting, which the wallpaper follows.
struct WallpaperLink {
    // Whether its controller exists; empty while there is none.
    std::function<bool()> exists;
    // Whether any display has a wallpaper window now.
    std::function<bool()> hasWindows;
    // Puts the user's own desktop pictures back where the wallpaper's stills show.
    std::function<void()> putBackDesktopPictures;
};

// Operations of later parts of the program that the launch tasks, the menu and the notifications
// reach when they exist; an empty one is simply not run.
struct ShellHooks {
    std::function<void(SetupCount)> sendSetupCount;
    std::function<void(const SharedStore&)> startSceneMirror;
    // The pass that draws missing scene cards a minute after launch.
    std::function<void()> startSceneCards;
    std::function<void(Date now)> askForFeedbackIfDue;
    std::function<void(bool openingForm)> finishFeedbackAsk;
    // Opens the desktop's widget gallery, which on this desktop is the widget host's own (started
    // for it when it does not run).
    std::function<void()> showWidgetGallery;
    // The support rows of the tray menu (help, the mail to support, diagnostics, About).
    std::function<std::vector<MenuRow>()> supportItems;
};
