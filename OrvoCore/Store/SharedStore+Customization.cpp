/*
 * Loads and saves the deck's customization and picks the options for the current theme. Loading
 * fills in every `follows` left unset, in the general options and in those of each stored theme,
 * using the older tonearm file where the general one is missing.
 */
#include "Store/SharedStore.h"

#include "Store/StoreFiles.h"

namespace {

const QString kCustomizeFile = QStringLiteral("customize.json");
const QString kLegacyTonearmFile = QStringLiteral("tonearm.json");
const QString kDefaultThemeID = QStringLiteral("walnutBare");

// The arm setting of builds that kept nothing else; a missing or damaged file counts as following.
bool legacyTonearmMoves(const SharedStore& store)
{
    const auto saved = storefiles::readDocument<SavedTonearm>(store.fileURL(kLegacyTonearmFile));
    return saved ? saved->moves : true;
}

}  // namespace

DeckCustomization SharedStore::loadCustomization() const
{
    auto customization = storefiles::readDocument<DeckCustomization>(fileURL(kCustomizeFile));
    if (!customization) {
        // Without a usable file the general options still get definite values for the arm and the
        // seven-inch setting.
        DeckCustomization fallback;
        fallback.all.follows = legacyTonearmMoves(*this);
        fallback.all.sevenInch = false;
        return fallback;
    }
    // The general value, or else the older file's, fills the gaps of the themes. If it is false, a
    // theme without a value gets false, while one that says true keeps it.
    const bool moves = customization->all.follows ? *customization->all.follows : legacyTonearmMoves(*this);
    customization->all.follows = moves;
    for (auto& [themeID, options] : customization->themes)
        if (!options.follows) options.follows = moves;
    return std::move(*customization);
}

std::expected<void, QString> SharedStore::saveCustomization(const DeckCustomization& customization) const
{
    return storefiles::writeDocument(fileURL(kCustomizeFile), customization);
}

DeckCustomization::Options SharedStore::loadDeckOptions() const
{
    return loadCustomization().options(loadThemeID().value_or(kDefaultThemeID));
}
