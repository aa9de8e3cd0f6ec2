#pragma once
// Reading a player by script: the current track, shuffle and repeat, duration and position, and
// whether a track belongs to the player's catalogue. Spotify and Apple Music are asked by script
// (only while they run); YouTube Music answers from its tab reading. Main thread only.

#include "Player/MusicPlayer.h"
#include "Player/PlaybackInfo.h"

#include <QString>

#include <optional>
#include <utility>

namespace MusicPlayerScripting {

struct PlaybackModes {
    bool shuffling = false;
    bool repeating = false;
    bool operator==(const PlaybackModes&) const = default;
};

struct PlaybackProgress {
    std::optional<QString> trackID;
    double duration = 0;  // seconds, positive
    double position = 0;  // seconds
    bool operator==(const PlaybackProgress&) const = default;
};

struct PlaybackPosition {
    std::optional<QString> trackID;
    double seconds = 0;
    bool operator==(const PlaybackPosition&) const = default;
};

// Nothing when the player cannot be read now; `fresh` refuses YouTube Music's one-second cache.
std::optional<PlaybackInfo> currentInfo(MusicPlayer player, bool fresh);
std::optional<PlaybackModes> playbackModes(MusicPlayer player);
std::optional<PlaybackProgress> progress(MusicPlayer player);
// Both in one script where the player allows it; each half may be missing.
std::pair<std::optional<PlaybackModes>, std::optional<PlaybackProgress>> modesAndProgress(MusicPlayer player);
std::optional<PlaybackPosition> position(MusicPlayer player);
bool isInStore(MusicPlayer player, const QString& trackID);

// An Apple Music radio reading's stream title "Artist - Song" (or with an en dash) turned into the
// song, with the station's name kept apart; the reading as it was when the title does not split.
PlaybackInfo applyingStreamTitle(PlaybackInfo reading, const QString& streamTitle);

}  // namespace MusicPlayerScripting
