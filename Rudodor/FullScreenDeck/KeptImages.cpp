/*
 * Keeps decoded images by name and key, two per name, so a scene can reuse them. Rotors sit in one
 * list shared by all decks, other names in the deck's own map.
 */
#include "FullScreenDeck.h"

namespace {

constexpr size_t keptPerName = 2;

// The entry with the key, moved to the end of its list as the most recently used.
std::optional<QImage> takeMostRecent(std::vector<FullScreenDeck::KeptImage>& list, const QString& key)
{
    const auto found = std::ranges::find(list, key, &FullScreenDeck::KeptImage::key);
    if (found == list.end()) return std::nullopt;
    // Looking up a in [a, b] leaves [b, a], so b is the next to go.
    std::rotate(found, found + 1, list.end());
    return list.back().image;
}

}  // namespace

std::vector<FullScreenDeck::KeptImage>& FullScreenDeck::keptRotors()
{
    static std::vector<KeptImage> rotors;
    return rotors;
}

std::optional<QImage> FullScreenDeck::keptImage(const QString& name, const std::optional<QString>& key)
{
    if (!key) return std::nullopt;
    if (name == QLatin1String("rotor")) {
        // The record on show answers first and leaves the list's order alone.
        if (shown && shown->record && shown->record->key == *key) return shown->record->image;
        return takeMostRecent(keptRotors(), *key);
    }
    return takeMostRecent(kept[name], *key);
}

void FullScreenDeck::keep(const QImage& image, const QString& name, const std::optional<QString>& key)
{
    if (!key) return;
    std::vector<KeptImage>& list = name == QLatin1String("rotor") ? keptRotors() : kept[name];
    list.push_back({*key, image});
    // The oldest entries are at the front and leave first.
    if (list.size() > keptPerName) list.erase(list.begin(), list.end() - keptPerName);
}

// Drops each list but the surfaces; the shared rotors are untouched.
void FullScreenDeck::pruneKept()
{
    std::map<QString, std::vector<KeptImage>> surfaces;
    if (auto surface = kept.find(QStringLiteral("surface")); surface != kept.end()) surfaces.insert(std::move(*surface));
    kept = std::move(surfaces);
}
