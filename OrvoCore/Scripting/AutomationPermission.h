#pragma once
// Whether this program may script a player, asked of the system (off the main thread, since asking
// may wait for the user), with the Automation bookkeeping kept in line with the answer.

#include "Player/Browser.h"
#include "Player/MusicPlayer.h"

#include <functional>
#include <optional>

namespace MusicPlayerScripting {

enum class AutomationAction { query, denied, retry, giveUp };

// The outcome of a permission status for Spotify or Apple Music (-600 is retried by the caller).
AutomationAction automationAction(int status);

// `done` gets true when the permission is decided (granted or refused), false when the player could
// not be reached or nobody has decided yet. Starts and ends on the main thread.
void checkAutomation(MusicPlayer player, bool askingUser, std::function<void(bool)> done);

// The user's request to allow access: starts a closed player first and always lets the system ask.
// For YouTube Music, only the given browser (or every running one) is asked.
void askForAutomation(MusicPlayer player, std::optional<Browser> in, std::function<void(bool)> done);

}  // namespace MusicPlayerScripting
