#pragma once
// Carrying out a playback command on a player: a short script for Spotify and Apple Music (retried
// while the player is starting or quitting), the matching button in the YouTube Music tab, and
// play/pause on a closed player starting it in the background first.

#include "Commands/PlaybackCommand.h"
#include "Player/MusicPlayer.h"

#include <functional>

namespace MusicPlayerScripting {

// `done` gets whether the command reached the player. Runs on the main thread; between attempts it
// waits without holding the thread, so `done` may come later.
void perform(MusicPlayer player, const PlaybackCommand& command, std::function<void(bool)> done);

}  // namespace MusicPlayerScripting
