/*
 * Turns the theme list and a filter value into the ids, titles and counts the gallery shows. A
 * pick is a bare string id, and lookups try the themes before the classic looks, so an id used by
 * both reads as the theme. chips() counts by calling picks() itself, so a chip's number agrees
 * with the list its filter gives. The sole lasting state is the classic id list, built once.
 */
#include "GalleryPicks.h"

#include "Display/FullScreenPayload.h"
#include "Options/DeckOptionEnums.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace GalleryPicks {

namespace {

struct ClassicTitle {
    const char* id;
    const char* title;
};
// title() searches this table, so a look whose raw value is not listed here is shown as "Classic".
constexpr ClassicTitle classicTitles[] = {
    {"classic", "Classic"}, {"colourField", "Color Field"}, {"sleeve", "Sleeve"},       {"pictureDisc", "Picture Disc"}, {"player", "Player"},
    {"frost", "Frost"},     {"prism", "Prism"},             {"nightglow", "Nightglow"}, {"sorbet", "Sorbet"},
};

// The result points into the given vector and is good only while that vector lives unchanged. With
// duplicate ids the first theme wins.
const Theme* findTheme(const QString& id, const std::vector<Theme>& themes)
{
    for (const Theme& t : themes)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace

const QStringList& classicLookIDs()
{
    static const QStringList ids = [] {
        QStringList out;
        for (const auto& [c, raw] : json::EnumTable<ClassicLook>::cases) out << QString::fromUtf8(raw);
        return out;
    }();
    return ids;
}

QStringList picks(std::optional<Theme::Category> category, const std::vector<Theme>& themes)
{
    if (category == Theme::Category::albumColor) return classicLookIDs();
    QStringList out;
    // Without a category both steps add to the list: 9 looks and 4 themes give 13 ids, looks
    // first.
    if (!category) out = classicLookIDs();
    for (const Theme& t : themes)
        if (!category || t.category == *category) out << t.id;
    return out;
}

QString title(const QString& id, const std::vector<Theme>& themes)
{
    if (const Theme* t = findTheme(id, themes)) return t->name;
    for (const ClassicTitle& c : classicTitles)
        if (id == QLatin1StringView(c.id)) return QString::fromUtf8(c.title);
    return QStringLiteral("Classic");
}

QStringList ordered(const QStringList& ids, const std::vector<WallpaperMatch::Ranking>* ranking)
{
    if (!ranking) return ids;
    std::unordered_map<QString, int> position;
    // emplace keeps the first entry, so an id ranked twice holds its earlier place.
    for (int i = 0; i < int(ranking->size()); ++i) position.emplace((*ranking)[std::size_t(i)].id, i);
    const auto key = [&](const QString& id) {
        const auto found = position.find(id);
        // Unranked ids share the largest key and tie, and the stable sort then leaves them as
        // given: a, b, c, d with the ranking c, a becomes c, a, b, d.
        return found == position.end() ? std::numeric_limits<int>::max() : found->second;
    };
    QStringList out = ids;
    std::stable_sort(out.begin(), out.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return out;
}

std::optional<Theme::Category> category(const QString& shelf) { return json::fromRawValue<Theme::Category>(shelf); }

QString Chip::accessibilityLabel() const { return title + QStringLiteral(", ") + QString::number(count); }

QString chipTitle(Theme::Category c)
{
    switch (c) {
    case Theme::Category::wood: return QStringLiteral("Wood");
    case Theme::Category::cassette: return QStringLiteral("Cassette");
    case Theme::Category::retro: return QStringLiteral("Retro");
    default: return themeCategory::title(c);
    }
}

std::vector<Chip> chips(const QString& shelf, const std::vector<Theme>& themes)
{
    const std::optional<Theme::Category> chosen = category(shelf);
    std::vector<Chip> out;
    // "All" is selected whenever the shelf names no category, whatever else the value says.
    out.push_back({QStringLiteral("All"), QStringLiteral("all"), int(picks(std::nullopt, themes).size()), !chosen});
    for (const auto& [c, raw] : json::EnumTable<Theme::Category>::cases) {
        const QString value = QString::fromUtf8(raw);
        out.push_back({chipTitle(c), value, int(picks(c, themes).size()), shelf == value});
    }
    return out;
}

RestingDeck restingDeck(const QString& selectedID, const std::vector<Theme>& themes)
{
    const Theme* t = findTheme(selectedID, themes);
    // Classic look ids and unknown ids both end here, since neither is found among the themes.
    if (!t) return RestingDeck::classic;
    return t->layout.isCassette() ? RestingDeck::cassette : RestingDeck::turntable;
}

QString sceneInUse(const QString& stored)
{
    return FullScreenPayload::scenes().contains(stored) ? stored : QStringLiteral("colorfield");
}

}  // namespace GalleryPicks
