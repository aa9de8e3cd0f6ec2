#pragma once
// The welcome sheet over the Theme Gallery: three pages that walk a new user through placing a
// widget and letting the program see a music player (ticking each off by itself while the user
// works elsewhere), then the deck and resting choices, then where the program lives. Finishing it
// in any way leaves the "welcome-seen" marker. `WelcomeModel` holds its state and does its work
// through `WelcomeServices`, so the page flow runs in tests on fakes and a manual task clock.

#include "MusicAccessStep.h"
#include "ShellLinks.h"
#include "Store/SharedStore.h"

#include <State/Task.h>
#include <State/ViewGraph.h>
#include <View.h>

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class WidgetCenter;

struct WelcomeServices {
    std::optional<SharedStore> store;
    WidgetCenter* widgets = nullptr;
    // The Automation records: the silent re-check, the allowed and refused players, the fix.
    AutomationLink automation;
    MusicAccessSystem players;
    // Asks the system for access to the player (through the browser for YouTube Music); `done`
    // gets false when the player or browser was out of reach.
    std::function<void(MusicPlayer, std::optional<Browser>, std::function<void(bool)> done)> askForAutomation;
    // Whether a script to the player succeeded in this process (its access is granted).
    std::function<bool(MusicPlayer)> hasAnswered;
    std::function<void()> postAutomationAnswered;
    std::function<void(const QString&)> announce;
    // Brings up the desktop's widget gallery, where widgets are added here.
    std::function<void()> showWidgetGallery;
    // Writes the gallery's shelf ("galleryShelf").
    std::function<void(const QString&)> setGalleryShelf;
    // The maker's web site, for the terms and privacy pages.
    QUrl site;
    // What the progress watch sleeps on; the event loop's timers unless a test gives its own.
    std::shared_ptr<views::TaskClock> clock;

    // The desktop's, over the gallery's store and the program's Automation records.
    static WelcomeServices live(std::optional<SharedStore> store, AutomationLink automation);
};

class WelcomeModel final : public views::Observable {
public:
    static constexpr int pageCount = 3;
    static constexpr double watchInterval = 2;

    // `onCustomize` opens the gallery's Customize Deck sheet; `dismiss` closes the sheet.
    WelcomeModel(WelcomeServices services, std::function<void()> onCustomize, std::function<void()> dismiss);
    ~WelcomeModel() override;

    const OnboardingProgress& progress() const { return get(progress_); }
    AutomationAccess::Value access() const { return get(access_); }
    bool isAsking() const { return get(isAsking_); }
    bool couldNotReach() const { return get(couldNotReach_); }
    std::optional<MusicPlayer> chosen() const { return get(chosen_); }
    std::optional<Browser> pickedBrowser() const { return get(pickedBrowser_); }
    bool hasRefreshed() const { return get(hasRefreshed_); }
    int page() const { return get(page_); }
    const WelcomeServices& services() const { return s_; }
    // The window's own way to close the sheet, when it has one.
    void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

    // The music step as the system stands now (nothing of it is kept).
    MusicAccessStep step() const;

    // Recomputes the progress and the access, announcing steps that became done after the first
    // refresh; `done` runs once it has.
    void refresh(std::function<void()> done = {});
    // The progress watch: a refresh now and every two seconds after the last one ended, until both
    // steps are done or the watch stops (the sheet went away); a stopped watch never refreshes again.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return watching_; }
    // Asks the system for the step's player.
    void ask();
    // An alternatives link: the step turns to `player`.
    void choose(MusicPlayer player);
    void pickBrowser(Browser browser);
    void openFix();

    void next();
    void back();

    // Marks the welcome as seen, then closes the sheet ("Done", Escape, "Open Theme Gallery").
    void finish();
    // The first step's button: the widget gallery comes up beside the sheet, which stays.
    void openWidgetGallery();
    void customize();
    void chooseRestingLook();
    // The marker alone, when the sheet goes by any means.
    void markSeen() const;

    QUrl termsURL() const;
    QUrl privacyURL() const;

private:
    template <typename T>
    const T& get(const T& field) const
    {
        Observable::access();
        return field;
    }

    WelcomeServices s_;
    std::function<void()> onCustomize_;
    std::function<void()> dismiss_;
    OnboardingProgress progress_;
    AutomationAccess::Value access_ = AutomationAccess::unknown;
    bool isAsking_ = false;
    bool couldNotReach_ = false;
    std::optional<MusicPlayer> chosen_;
    std::optional<Browser> pickedBrowser_;
    bool hasRefreshed_ = false;
    int page_ = 0;
    bool watching_ = false;
    int watchGeneration_ = 0;
    int watchTimer_ = 0;
    std::shared_ptr<std::function<void()>> watchRound_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The sheet. Its model is made when it first shows and lives as long as it does, so each
// presentation starts on page 1 with nothing known.
struct WelcomeSheet {
    std::function<WelcomeServices()> services;
    std::function<void()> onCustomize;
    // Closes the sheet where the window gives no dismiss action (tests, previews).
    std::function<void()> onClose;

    struct State {
        std::shared_ptr<WelcomeModel> model;
        bool operator==(const State&) const = default;
    };
    State makeState() const;
    views::View body(const views::StateRef<State>& state, const views::Environment& env) const;

    // "Welcome to Rudodor": the first page's header, and the sheet's window title.
    static QString windowTitle();

    // The sheet over a model made elsewhere (tests and sheets of pictures).
    static views::View over(std::shared_ptr<WelcomeModel> model);
};

// A small picture of the widget gallery with a medium widget's "Add Widget" button picked.
struct WidgetGalleryHint {
    views::View body(const views::Environment& env) const;
};
