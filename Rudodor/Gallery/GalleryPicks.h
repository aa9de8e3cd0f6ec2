#pragma once
// What the gallery lists and in which order: the pick ids of each filter value (classic looks and
// themes), their titles, the chips of the filter row, the order against the desktop picture, the
// idle deck kind and the scene in use. Pure functions of the theme list they are given.

#include "Display/WallpaperMatch.h"
#include "Resting/RestingStyle.h"
#include "Theme/Theme.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One pick of the gallery: a theme id or a classic-look id.
struct ThemePick {
    QString id;
    bool operator==(const ThemePick&) const = default;
};

namespace GalleryPicks {

// The deck shown while no theme is saved, and the selection before anything is read.
inline QString savedDefault() { return QStringLiteral("walnutBare"); }

// The nine classic looks in the order the gallery lists them.
const QStringList& classicLookIDs();

// The picks of a filter: no category lists the classic looks then every theme; the album-colour
// category lists the classic looks alone; any other category its own themes.
QStringList picks(std::optional<Theme::Category> category, const std::vector<Theme>& themes);

// A theme's name, else the classic look's title, else "Classic".
QString title(const QString& id, const std::vector<Theme>& themes);

// The ids in display order: unchanged without a ranking; with one, ranked ids first in ranking order
// and every unranked id after them in the order given.
QStringList ordered(const QStringList& ids, const std::vector<WallpaperMatch::Ranking>* ranking);

// The filter a shelf value names: a category by raw value, else none.
std::optional<Theme::Category> category(const QString& shelf);

struct Chip {
    QString title;
    QString value;
    int count = 0;
    bool selected = false;
    // "<title>, <count>"
    QString accessibilityLabel() const;
};
// "All" and one chip per category, with the counts of their picks.
std::vector<Chip> chips(const QString& shelf, const std::vector<Theme>& themes);
QString chipTitle(Theme::Category category);

// What the deck in use is, for the idle styles.
RestingDeck restingDeck(const QString& selectedID, const std::vector<Theme>& themes);

// The scene the full-screen turntable shows: the stored one when it is a scene, else "colorfield".
QString sceneInUse(const QString& stored);

}  // namespace GalleryPicks
