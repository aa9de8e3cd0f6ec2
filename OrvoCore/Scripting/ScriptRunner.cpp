#include "Scripting/ScriptRunner.h"

#include "Scripting/PlayerScripts.h"
#include "Scripting/ScriptingEnvironment.h"

#include <map>

namespace MusicPlayerScripting {

namespace {

std::map<QString, std::shared_ptr<const CompiledScript>>& compiledScripts()
{
    static std::map<QString, std::shared_ptr<const CompiledScript>> scripts;
    return scripts;
}

}  // namespace

std::size_t compiledScriptCount() { return compiledScripts().size(); }

void forgetCompiledScripts() { compiledScripts().clear(); }

std::expected<ScriptValue, ScriptError> runScript(MusicPlayer player, const QString& body, int timeoutSeconds)
{
    const auto source = PlayerScripts::source(player, body, timeoutSeconds);
    if (!source) return std::unexpected(ScriptError{std::nullopt, QStringLiteral("the player has no application")});

    auto& cache = compiledScripts();
    auto it = cache.find(*source);
    if (it == cache.end()) {
        const auto& engine = scriptingEnvironment().engine;
        if (!engine) return std::unexpected(ScriptError{std::nullopt, QStringLiteral("no script engine")});
        auto compiled = engine->compile(*source);
        if (!compiled) return std::unexpected(ScriptError{std::nullopt, compiled.error().message});
        it = cache.emplace(*source, std::move(*compiled)).first;
    }
    // Hold the script: a nested run could otherwise drop the cache entry under it.
    const std::shared_ptr<const CompiledScript> script = it->second;
    auto result = script->execute();
    if (!result) {
        const auto number = result.error().number;
        if (number == ScriptErrorNumber::notPermitted || number == ScriptErrorNumber::needsConsent) MusicPlayers::noteRefused(player);
        return result;
    }
    MusicPlayers::noteAnswered(player);
    return result;
}

}  // namespace MusicPlayerScripting
