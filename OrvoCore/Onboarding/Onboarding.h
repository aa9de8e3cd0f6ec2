#pragma once
// The small rules behind the welcome sheet, the Automation banner and the settings' player list:
// how far onboarding is, what is known of a player's Automation access, how YouTube Music is set
// up, which other players to suggest, and how to tell the user to grant access.

#include "Date.h"
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

struct OnboardingProgress {
    bool widgetPlaced = false;     // at least one of the program's widgets is on the desktop
    bool playerConnected = false;  // at least one player is connected and not refused

    bool isComplete() const { return widgetPlaced && playerConnected; }

    static OnboardingProgress from(const QStringList& placedKinds, const std::set<MusicPlayer>& denied,
                                   const std::set<MusicPlayer>& connected);

    bool operator==(const OnboardingProgress&) const = default;
};

// What is known of the program's Automation permission for one player.
struct AutomationAccess {
    enum Value { allowed, refused, unknown };

    // A player that is both refused and connected counts as refused.
    static Value of(MusicPlayer player, const std::set<MusicPlayer>& denied, const std::set<MusicPlayer>& connected);
    // At most once a day, unless the clock went back.
    static bool explainsAgain(std::optional<Date> lastExplained, Date now);
};

// The next step of setting up YouTube Music in a browser.
class YouTubeMusicSetup {
public:
    enum class Kind {
        ask,       // ask the system to let the program script this browser
        openSite,  // no supported browser runs: open the YouTube Music site first
    };

    static YouTubeMusicSetup ask(Browser browser) { return YouTubeMusicSetup(Kind::ask, browser); }
    static YouTubeMusicSetup openSite() { return YouTubeMusicSetup(Kind::openSite, std::nullopt); }

    Kind kind() const { return kind_; }
    std::optional<Browser> browser() const { return browser_; }

    bool operator==(const YouTubeMusicSetup&) const = default;

private:
    YouTubeMusicSetup(Kind kind, std::optional<Browser> browser) : kind_(kind), browser_(browser) {}
    Kind kind_;
    std::optional<Browser> browser_;
};

// The next step of the YouTube Music setup now, from the refused and allowed players, the supported
// browsers installed and running, and the browser the tab was last seen in; nothing when there is
// nothing to do.
std::optional<YouTubeMusicSetup> currentYouTubeMusicSetup(const std::set<MusicPlayer>& denied, const std::set<MusicPlayer>& connected,
                                                          const Workspace& workspace = Workspace::shared());

// The player's name in status lines: "YouTube Music (Arc)" when the browser is known.
QString statusName(MusicPlayer player, const std::optional<Browser>& browser);
// Only a browser's JavaScript refusal for YouTube Music is cured in the browser's own menus.
bool isFixedInBrowser(MusicPlayer player, const std::optional<BrowserRefusal>& refusal);

namespace MusicPlayers {

// Browser lists are in the browsers' own order. Nothing when there is nothing to set up.
std::optional<YouTubeMusicSetup> youTubeMusicSetup(AutomationAccess::Value access, const std::vector<Browser>& installed,
                                                   const std::vector<Browser>& running,
                                                   const std::optional<Browser>& seenIn);
// The browser the tab was last seen in when it runs, else the first running one.
std::optional<Browser> browserToAsk(const std::optional<Browser>& seenIn, const std::vector<Browser>& running);
// Installed applications, and YouTube Music once there is a sign of it; never the current player.
std::vector<MusicPlayer> alternatives(MusicPlayer to, const std::set<MusicPlayer>& installed,
                                      const std::set<MusicPlayer>& running, bool tabSeen,
                                      const std::optional<MusicPlayer>& lastUsed);
// The sentences that tell the user what to do about the refused players; empty when none.
QString fixInstructions(const std::vector<MusicPlayer>& players, const std::optional<BrowserRefusal>& refusal);

}  // namespace MusicPlayers
