/*
 * Implements the player interface by passing each call to the scripting functions or to free
 * functions of the same name, keeping no state of its own per player. The class is hidden in this
 * source, so live() is the way to get one.
 */
#include "PlayerServices.h"

#include "Scripting/AutomationPermission.h"
#include "Scripting/PlayerTransport.h"
#include "Scripting/ScriptingEnvironment.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

namespace {

class LivePlayerServices final : public PlayerServices {
public:
    std::optional<PlaybackInfo> currentInfo(MusicPlayer player, bool fresh) override
    {
        return MusicPlayerScripting::currentInfo(player, fresh);
    }
    std::pair<std::optional<Modes>, std::optional<Progress>> modesAndProgress(MusicPlayer player) override
    {
        return MusicPlayerScripting::modesAndProgress(player);
    }
    std::optional<Modes> playbackModes(MusicPlayer player) override { return MusicPlayerScripting::playbackModes(player); }
    std::optional<Progress> progress(MusicPlayer player) override { return MusicPlayerScripting::progress(player); }
    std::optional<Position> position(MusicPlayer player) override { return MusicPlayerScripting::position(player); }
    bool isInStore(MusicPlayer player, const QString& trackID) override
    {
        return MusicPlayerScripting::isInStore(player, trackID);
    }
    // The leading :: is needed: without it the name would find this method, which would call
    // itself without end. The same holds for artwork().
    bool isRunning(MusicPlayer player) override { return ::isRunning(player); }
    MusicPlayer preferred(std::optional<MusicPlayer> lastUsed) override { return MusicPlayers::preferred(lastUsed); }
    void perform(MusicPlayer player, const PlaybackCommand& command, std::function<void(bool)> done) override
    {
        MusicPlayerScripting::perform(player, command, std::move(done));
    }
    void artwork(MusicPlayer player, const QString& trackID, int maxPixels, ArtworkCompletion done) override
    {
        // Built on the first request and shared by all later ones, so the reference handed on
        // stays valid while a cover is still being fetched.
        static const ArtworkSources sources = ArtworkSources::live();
        ::artwork(player, trackID, maxPixels, sources, std::move(done));
    }
    void checkAutomation(MusicPlayer player, bool askingUser, std::function<void(bool)> done) override
    {
        MusicPlayerScripting::checkAutomation(player, askingUser, std::move(done));
    }
    bool youTubeMusicMayHaveChanged() override { return MusicPlayerScripting::youTubeMusicMayHaveChanged(); }
    bool readingAsksConsent() override
    {
        const auto& engine = scriptingEnvironment().engine;
        // With no engine the answer is true, the cautious side: PlayerObserver then holds back
        // readings until the welcome was seen or the player has answered. Only an engine that says
        // it asks nobody gives false.
        return !engine || engine->asksUserForConsent();
    }
};

}  // namespace

std::unique_ptr<PlayerServices> PlayerServices::live() { return std::make_unique<LivePlayerServices>(); }
