/*
 * Looks intent types up by identifier and builds new intents from descriptors. The constructor
 * registers the URL-opening intent, so it is known before the first add(). The lookups return an
 * empty optional for an unknown identifier, where make() returns an error text.
 */
#include "IntentRegistry.h"

#include "OpenURLIntent.h"

IntentRegistry::IntentRegistry() { add<OpenURLIntent>(); }

std::optional<QString> IntentRegistry::title(const QString& identifier) const
{
    const auto found = types_.constFind(identifier);
    if (found == types_.constEnd()) return std::nullopt;
    return found->title;
}

std::optional<bool> IntentRegistry::isDiscoverable(const QString& identifier) const
{
    const auto found = types_.constFind(identifier);
    if (found == types_.constEnd()) return std::nullopt;
    return found->discoverable;
}

std::expected<std::unique_ptr<AppIntent>, QString> IntentRegistry::make(const views::IntentDescriptor& descriptor) const
{
    const auto found = types_.constFind(descriptor.type);
    if (found == types_.constEnd()) return std::unexpected(QStringLiteral("no intent named %1").arg(descriptor.type));
    std::unique_ptr<AppIntent> intent = found->make();
    const std::vector<IntentParameterBase*> parameters = intent->parameterList();
    // Only the descriptor's keys are walked, so a parameter it leaves out stays unset. The first
    // unknown key or refused value ends the call, and the half-filled intent is destroyed with it.
    for (auto it = descriptor.parameters.constBegin(); it != descriptor.parameters.constEnd(); ++it) {
        const auto parameter =
            std::find_if(parameters.begin(), parameters.end(), [&](const IntentParameterBase* p) { return p->key() == it.key(); });
        if (parameter == parameters.end())
            return std::unexpected(QStringLiteral("%1 has no parameter %2").arg(descriptor.type, it.key()));
        if (!(*parameter)->decode(it.value()))
            return std::unexpected(QStringLiteral("%1's parameter %2 has the wrong type").arg(descriptor.type, it.key()));
    }
    return intent;
}
