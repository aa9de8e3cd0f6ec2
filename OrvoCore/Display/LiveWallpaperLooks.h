#pragma once
// The looks of the live wallpaper: the catalogue with display names, the ones offered for use, the
// default, the rule that turns a saved look id into the look to show, and the wallpaper's settings keys.

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace LiveWallpaper {

struct Look {
    QString id;                      // lower-case and hyphenated; also the scene name the page is given
    QString scene;                   // the family's display name
    std::optional<QString> surface;  // the surface within the family; absent for a family of one look

    // "Lamplight, Walnut"; the scene alone without a surface.
    QString name() const;

    bool operator==(const Look&) const = default;
};

// Every look, in catalogue order (searches by id take the first match).
const std::vector<Look>& allLooks();
// The families offered for use.
const QSet<QString>& shippingScenes();
// The looks of the offered families, in catalogue order.
const std::vector<Look>& looks();
// The ids of `looks()`.
const QSet<QString>& ids();
QString defaultLook();

// The main program's settings keys.
QString enabledKey();    // "liveWallpaperOn", Boolean
QString lookKey();       // "liveWallpaperLook", the chosen look id
QString originalsKey();  // "liveWallpaperOriginals", the user's own desktop pictures by display

// A "picture-" look shows the user's own desktop picture under the deck.
bool isSeeThrough(const QString& look);

// The look to show for a saved id: the id itself when it is offered, else the default look.
QString look(const std::optional<QString>& saved);

// The light of the "Sun Patch" looks at an hour of the day (14:30 is 14.5).
QString sunPatch(double hour);

}  // namespace LiveWallpaper
