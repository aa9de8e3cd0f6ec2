#pragma once
// The "Automation" group of the Settings window: a row for each player whose access is known, the
// "Fix…" button while some player is refused, and the YouTube Music set-up while it is due. What the
// group shows is worked out here from what the last refresh found, so the rules run without players.

#include "Onboarding/Onboarding.h"
#include "Player/Browser.h"
#include "Player/MusicPlayer.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

struct PlayerAccess {
    MusicPlayer player;
    bool allowed = false;
    bool operator==(const PlayerAccess&) const = default;
};

// What the group shows, top to bottom.
struct MusicAccessGroup {
    // Only while no player's access is known.
    std::optional<QString> emptyLine;
    // Label and value of each player's row.
    std::vector<std::pair<QString, QString>> rows;
    // The refused players, in the rows' order; "Fix…" shows while there are some.
    std::vector<MusicPlayer> refused;
    // The fix instructions as a line of their own: only when the browser's own setting is the fix.
    std::optional<QString> instructionLine;
    QString fixHelp;
    // The "Set up…" button's tooltip, while the set-up is due.
    std::optional<QString> setupHelp;
    bool comeBackLine = false;
};

// The players whose access is known, in the players' order; a player in both sets counts as refused.
std::vector<PlayerAccess> accessStatuses(const std::set<MusicPlayer>& refused, const std::set<MusicPlayer>& allowed);

MusicAccessGroup musicAccessGroup(const std::vector<PlayerAccess>& statuses, bool anyRunning,
                                  const std::optional<YouTubeMusicSetup>& setup, bool openedSite,
                                  const std::optional<Browser>& youTubeMusicBrowser,
                                  const std::optional<BrowserRefusal>& youTubeMusicRefusal);

// The tooltip of a set-up step.
QString youTubeMusicSetupHelp(const YouTubeMusicSetup& setup);

// The permission bookkeeping the group calls (the observer's Automation records in the program).
struct MusicAccessServices {
    // Re-checks the refused players that run, without a prompt; `done` gets the players still refused.
    std::function<void(std::function<void(std::set<MusicPlayer>)> done)> fixAccess;
    std::function<std::set<MusicPlayer>()> allowedPlayers;
    std::function<bool(MusicPlayer)> isRunning;
    std::function<std::optional<YouTubeMusicSetup>(const std::set<MusicPlayer>& refused, const std::set<MusicPlayer>& allowed)>
        youTubeMusicSetup;
    std::function<std::optional<Browser>()> youTubeMusicBrowser;
    std::function<std::optional<BrowserRefusal>()> youTubeMusicRefusal;
    // Opens the place that fixes the players' access: the browser, or the settings page.
    std::function<void(const std::vector<MusicPlayer>&)> openFix;
    // Performs a set-up step; `done` runs once it has returned.
    std::function<void(const YouTubeMusicSetup&, std::function<void()> done)> askYouTubeMusicAccess;
};
