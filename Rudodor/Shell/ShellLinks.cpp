/*
 * Fills in the Automation operations that stored and in-memory records can answer, and leaves the
 * other members of the link empty for the caller to set.
 */
#include "ShellLinks.h"

#include "Player/MusicPlayer.h"

AutomationLink AutomationLink::fromRecords()
{
    AutomationLink link;
    link.refusedPlayers = [](const std::optional<SharedStore>& store) {
        std::set<MusicPlayer> refused = store ? store->loadAutomationDenied() : std::set<MusicPlayer>{};
        // An answer in memory overrides a stored refusal, but a denial in memory is added last and
        // wins over both.
        for (MusicPlayer p : MusicPlayers::answeredAutomation()) refused.erase(p);
        refused.insert(MusicPlayers::deniedAutomation().begin(), MusicPlayers::deniedAutomation().end());
        return refused;
    };
    // Captures a copy of the function, since the local link is gone when this runs.
    link.allowedPlayers = [refused = link.refusedPlayers](const std::optional<SharedStore>& store) {
        std::set<MusicPlayer> allowed = MusicPlayers::answeredAutomation();
        for (MusicPlayer p : refused(store)) allowed.erase(p);
        return allowed;
    };
    link.fixAccess = [refused = link.refusedPlayers](const std::optional<SharedStore>& store,
                                                      std::function<void(std::set<MusicPlayer>)> done) {
        // Nothing is re-checked here: the recorded set is handed over before the call returns.
        if (done) done(refused(store));
    };
    link.fixInstructions = [](const std::vector<MusicPlayer>& players) {
        return MusicPlayers::fixInstructions(players, MusicPlayers::youTubeMusicRefusal());
    };
    return link;
}
