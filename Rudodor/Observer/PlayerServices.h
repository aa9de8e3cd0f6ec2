#pragma once
// What the player observer asks of the players: readings, modes and positions, commands, covers and
// the Automation check. The live services read the players over the session bus; tests script them.

#include "Artwork/CoverArt.h"
#include "Commands/PlaybackCommand.h"
#include "Player/MusicPlayer.h"
#include "Player/PlaybackInfo.h"
#include "Scripting/PlayerReaders.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class PlayerServices {
public:
    using Modes = MusicPlayerScripting::PlaybackModes;
    using Progress = MusicPlayerScripting::PlaybackProgress;
    using Position = MusicPlayerScripting::PlaybackPosition;

    virtual ~PlayerServices() = default;

    virtual std::optional<PlaybackInfo> currentInfo(MusicPlayer player, bool fresh) = 0;
    virtual std::pair<std::optional<Modes>, std::optional<Progress>> modesAndProgress(MusicPlayer player) = 0;
    virtual std::optional<Modes> playbackModes(MusicPlayer player) = 0;
    virtual std::optional<Progress> progress(MusicPlayer player) = 0;
    virtual std::optional<Position> position(MusicPlayer player) = 0;
    virtual bool isInStore(MusicPlayer player, const QString& trackID) = 0;
    virtual bool isRunning(MusicPlayer player) = 0;
    virtual MusicPlayer preferred(std::optional<MusicPlayer> lastUsed) = 0;
    // `done` gets whether the player accepted the command; it runs on the main thread, later.
    virtual void perform(MusicPlayer player, const PlaybackCommand& command, std::function<void(bool)> done) = 0;
    virtual void artwork(MusicPlayer player, const QString& trackID, int maxPixels, ArtworkCompletion done) = 0;
    // `done` runs once the permission is known (or could not be learnt); the process-wide sets follow it.
    virtual void checkAutomation(MusicPlayer player, bool askingUser, std::function<void(bool)> done) = 0;
    virtual bool youTubeMusicMayHaveChanged() = 0;
    // Whether reading a player asks the user first (the consent the welcome explains); where nobody is
    // asked, every player is readable from the first launch.
    virtual bool readingAsksConsent() = 0;

    // The players over the session bus, through the script runner and the tab reader.
    static std::unique_ptr<PlayerServices> live();
};
