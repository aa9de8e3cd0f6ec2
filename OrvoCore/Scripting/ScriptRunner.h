#pragma once
// Runs one script on Spotify or Apple Music and keeps the Automation bookkeeping in line with what
// the player answered. Main thread only; blocks while the script runs.

#include "Player/MusicPlayer.h"
#include "ScriptError.h"
#include "ScriptValue.h"

#include <expected>

namespace MusicPlayerScripting {

// The body in its envelope, compiled once per text for the life of the process, run synchronously.
// -1743 and -1744 mark the player as refused, any success as answered.
std::expected<ScriptValue, ScriptError> runScript(MusicPlayer player, const QString& body, int timeoutSeconds);

// How many texts are compiled and kept.
std::size_t compiledScriptCount();
// Drops every compiled script (they belong to the engine that compiled them).
void forgetCompiledScripts();

}  // namespace MusicPlayerScripting
