// The real platform effects of a cover fetch.

#include "Artwork/CoverArt.h"

#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptRunner.h"
#include "Scripting/ScriptingEnvironment.h"
#include "YouTubeMusic/BrowserTabBridge.h"
#include "YouTubeMusic/YouTubeMusicPlayer.h"

ArtworkSources ArtworkSources::live()
{
    ArtworkSources sources;
    sources.isRunning = [](MusicPlayer player) {
        // The workspace is looked up at each call, so one set after live() has returned is still
        // used. The leading :: is needed to reach the free function, because the member isRunning
        // hides it here.
        const Workspace* workspace = scriptingEnvironment().workspace;
        return workspace ? ::isRunning(player, *workspace) : ::isRunning(player);
    };
    sources.runArtworkScript = [](MusicPlayer player) {
        return MusicPlayerScripting::runScript(player, PlayerScripts::artworkBody(player), PlayerScripts::readTimeout);
    };
    sources.readYouTubeMusic = []() -> std::optional<YouTubeMusicCover> {
        const auto outcome = MusicPlayerScripting::readYouTubeMusic(false);
        if (!outcome) return std::nullopt;
        // The identifier and the address are taken from one reading, so the track check made on
        // the first also holds for the second.
        return YouTubeMusicCover{outcome->reading.info.trackID, outcome->reading.artworkURL};
    };
    sources.youTubeMusicCandidates = [](const QUrl& artworkURL, int pixels) {
        return BrowserTabBridge::artworkCandidates(artworkURL, pixels);
    };
    sources.allowsYouTubeMusicArtwork = [](const QUrl& url) { return BrowserTabBridge::allowsArtwork(url); };
    sources.fetch = artworkClient();
    return sources;
}
