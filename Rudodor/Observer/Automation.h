#pragma once
// The Automation permission as the main program keeps it: which players are refused and allowed,
// the silent re-check of refusals, the explanation alert and where the user fixes a refusal. The
// players here answer through the session bus, which asks no consent, so the live checks allow;
// the bookkeeping stays so that a refusal (from a test double, or a future consent system) works.

#include "Date.h"
#include "Player/Browser.h"
#include "Onboarding/Onboarding.h"
#include "Player/MusicPlayer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PlayerServices;
class SharedStore;
class UserDefaults;

namespace Automation {

QString allowedKey();        // "automationAllowed"
QString explainedAtKey();    // "automationExplainedAt"
// The settings page that explains how to allow control; a setting with no target by default.
QString settingsAddressKey();  // "automationSettingsAddress"
std::optional<QUrl> settingsAddress(const UserDefaults& defaults);

// The players to treat as refused now: the saved refusals, minus those granted during this run,
// plus those refused during this run.
std::set<MusicPlayer> refusedPlayers(const SharedStore* store);
// The players to treat as allowed now; rewrites "automationAllowed" when it changed.
std::set<MusicPlayer> allowedPlayers(const SharedStore* store, UserDefaults& defaults);
// Re-checks the refused players that run, without a prompt; `done` gets the refused set afterwards.
void fixAccess(const SharedStore* store, PlayerServices& players, std::function<void(std::set<MusicPlayer>)> done);

// The players sorted by their display names.
std::vector<MusicPlayer> sortedByName(const std::set<MusicPlayer>& players);

// The explanation alert's texts.
struct Alert {
    QString message;
    QString informativeText;
    QString firstButton;   // "Open Settings" or "Open <browser>"
    QString secondButton;  // "Not Now"
    std::vector<MusicPlayer> players;  // sorted by display name
    bool fixedInBrowser = false;

    static Alert forPlayers(const std::set<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal);
    bool operator==(const Alert&) const = default;
};

// What opening the fix does.
struct FixTarget {
    std::optional<Browser> browser;  // open this browser
    std::optional<QUrl> address;     // otherwise open this page (nothing when no page is set)
    bool operator==(const FixTarget&) const = default;
};
FixTarget fixTarget(const std::vector<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal,
                    bool browserInstalled, const std::optional<QUrl>& settingsAddress);

// The YouTube Music site the setup opens in the default browser: the build's setting, and only when
// it is a web address.
std::optional<QUrl> youTubeMusicAddress();

// The effects of explaining and fixing, passed in so that the flow runs in tests.
struct Presenter {
    // Shows the alert modally; true when the first button was chosen.
    std::function<bool(const Alert&)> runAlert;
    std::function<void(Browser)> openBrowser;
    std::function<void(const QUrl&)> openAddress;
    std::function<bool(Browser)> isInstalled;
    // Asks for access to YouTube Music in the browser; `done` gets whether the browser answered.
    std::function<void(Browser, std::function<void(bool)> done)> askBrowser;

    // A message box, the browser's desktop entry, the desktop's address handler and the browser's
    // media session on the bus.
    static Presenter live();
};

// Records the time under "automationExplainedAt", shows the alert and opens the fix when asked.
void explain(const std::set<MusicPlayer>& players, UserDefaults& defaults, const Presenter& presenter, Date now);
void openFix(const std::vector<MusicPlayer>& players, const UserDefaults& defaults, const Presenter& presenter);
// The next step of the YouTube Music setup: open the site, or ask the browser. `done` runs once the
// step has returned, so that the caller can look again.
void askYouTubeMusicAccess(const YouTubeMusicSetup& setup, const Presenter& presenter, std::function<void()> done);

}  // namespace Automation

// The refused players as the menu shows them, sorted by name; recomputed whenever the menu is about
// to open, and made exact once the silent re-check returns.
class AutomationRefusals {
public:
    AutomationRefusals(const SharedStore* store, PlayerServices& players);

    const std::vector<MusicPlayer>& players() const { return players_; }
    // Runs after `players()` changed.
    void setChangeHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    void refresh();

private:
    void assign(std::vector<MusicPlayer> players);

    const SharedStore* store_;
    PlayerServices& services_;
    std::vector<MusicPlayer> players_;
    std::function<void()> handler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
