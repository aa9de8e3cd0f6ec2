#pragma once
// A desktop of players and browsers for the welcome tests: what runs and is installed, the player
// layer's records, set by each case.

#include "MusicAccessStep.h"

#include <map>

namespace welcometest {

struct FakePlayers {
    std::set<MusicPlayer> installed{MusicPlayer::spotify};
    std::set<MusicPlayer> running;
    std::set<Browser> browsers;  // running
    std::optional<MusicPlayer> lastUsed;
    std::optional<Browser> tabSeenIn;
    std::optional<BrowserRefusal> refusal;

    MusicAccessSystem system()
    {
        MusicAccessSystem s;
        s.isInstalled = [this](MusicPlayer p) { return installed.contains(p) || (p == MusicPlayer::youTubeMusic && !browsers.empty()); };
        s.isRunning = [this](MusicPlayer p) { return running.contains(p) || (p == MusicPlayer::youTubeMusic && !browsers.empty()); };
        s.browserIsRunning = [this](Browser b) { return browsers.contains(b); };
        // The player layer's own rule, over this desktop.
        s.preferred = [this](std::optional<MusicPlayer> last) {
            const bool spotify = running.contains(MusicPlayer::spotify), music = running.contains(MusicPlayer::appleMusic);
            if (spotify != music) return spotify ? MusicPlayer::spotify : MusicPlayer::appleMusic;
            if (last) return *last;
            return installed.contains(MusicPlayer::spotify) ? MusicPlayer::spotify : MusicPlayer::appleMusic;
        };
        s.lastUsed = [this] { return lastUsed; };
        s.youTubeMusicBrowser = [this] { return tabSeenIn; };
        s.youTubeMusicRefusal = [this] { return refusal; };
        return s;
    }
};

}  // namespace welcometest
