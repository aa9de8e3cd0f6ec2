#pragma once
// The program's script texts as the Linux engine understands them: each fixed text the program sends
// to a player or a browser is matched exactly and turned into a request over the players' media
// interface; every other text is refused.

#include "MprisScriptEngine.h"
#include "ScriptRequest.h"

#include <memory>
#include <optional>

namespace LinuxScripting {

// The request a text stands for; nothing for a text this program does not send.
std::optional<ScriptRequest> request(const QString& source);
// How the application of a bundle identifier shows itself on the session bus.
std::optional<ScriptTarget> target(const QString& bundleID);
// The engine over this session's bus.
std::shared_ptr<const ScriptEngine> makeEngine();

}  // namespace LinuxScripting
