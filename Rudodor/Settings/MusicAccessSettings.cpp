/*
 * Turns two sets of players into an ordered list of known access, then turns that list into the
 * texts and flags the Automation group shows. Neither function keeps state or asks a player
 * anything: what they need comes in as arguments, and the result of the first is meant as the
 * input of the second. The row order set in the first therefore carries through to the rows and
 * the refused list.
 */
#include "MusicAccessSettings.h"

#include "DesktopWords.h"

std::vector<PlayerAccess> accessStatuses(const std::set<MusicPlayer>& refused, const std::set<MusicPlayer>& allowed)
{
    std::vector<PlayerAccess> out;
    // Walking the enum instead of the sets gives a fixed order; a player whose access is unknown
    // gets no row.
    for (MusicPlayer p : json::allCases<MusicPlayer>()) {
        switch (AutomationAccess::of(p, refused, allowed)) {
        case AutomationAccess::allowed: out.push_back({p, true}); break;
        case AutomationAccess::refused: out.push_back({p, false}); break;
        case AutomationAccess::unknown: break;
        }
    }
    return out;
}

MusicAccessGroup musicAccessGroup(const std::vector<PlayerAccess>& statuses, bool anyRunning, const std::optional<YouTubeMusicSetup>& setup,
                                  bool openedSite, const std::optional<Browser>& youTubeMusicBrowser,
                                  const std::optional<BrowserRefusal>& youTubeMusicRefusal)
{
    MusicAccessGroup g;
    if (statuses.empty()) g.emptyLine = anyRunning ? QStringLiteral("Play a song to check access") : QStringLiteral("No music app open");
    for (const PlayerAccess& s : statuses) {
        // Nothing is granted here: a player on the session bus is simply read and controlled.
        g.rows.emplace_back(statusName(s.player, youTubeMusicBrowser), s.allowed ? QStringLiteral("Read and controlled") : QStringLiteral("Not allowed"));
        if (!s.allowed) g.refused.push_back(s.player);
    }
    if (!g.refused.empty()) {
        g.fixHelp = MusicPlayers::fixInstructions(g.refused, youTubeMusicRefusal);
        const bool inBrowser = std::any_of(g.refused.begin(), g.refused.end(),
                                           [&](MusicPlayer p) { return isFixedInBrowser(p, youTubeMusicRefusal); });
        // One refused player that is fixed in the browser is enough for the line, which then
        // repeats the help for the whole refused list.
        if (inBrowser) g.instructionLine = g.fixHelp;
    }
    if (setup) {
        g.setupHelp = youTubeMusicSetupHelp(*setup);
        g.comeBackLine = setup->kind() == YouTubeMusicSetup::Kind::openSite && openedSite;
    }
    return g;
}

