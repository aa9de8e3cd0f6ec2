// Bringing the saved state's etching and wear up to date after the options or the history changed.

#include "Store/SharedStore.h"

#include "Log/Etching.h"
#include "Log/ListeningLog.h"

std::expected<bool, QString> SharedStore::refreshEtching(const DeckCustomization::Options& options) const
{
    const auto state = load();
    if (!state) return false;
    const auto pressing = loadListeningLog().pressing(state->artist, state->album, Date::now());
    const PlayerState refreshed = etched(*state, pressing, options);
    if (refreshed == *state) return false;
    if (auto saved = save(refreshed); !saved) return std::unexpected(saved.error());
    return true;
}
