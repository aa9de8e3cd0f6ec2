#pragma once
// The user's saved wallpaper designs: a named look with its settings in their plainest form, kept
// newest first under "liveWallpaperDesigns". Entries this version can't read (written by another one)
// are hidden but survive every rewrite unchanged.

#include "Display/LiveWallpaperCustom.h"
#include "Display/LiveWallpaperPresets.h"
#include "Json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class UserDefaults;

namespace LiveWallpaper {

struct Design {
    QString id;  // "design-" and an upper-case UUID
    QString name;
    QString look;
    Custom custom;

    // So that a design can be a draft's origin.
    Preset preset() const { return Preset{id, name, look, custom}; }

    bool operator==(const Design&) const = default;

    // All four keys are required; inside "custom" the tolerant rules hold.
    static json::Result<Design> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

QString designsKey();  // "liveWallpaperDesigns"
constexpr int maxDesigns = 50;

// The readable designs, in stored order.
std::vector<Design> designs(const UserDefaults& in);
// Saves the draft first in the list under a trimmed name (a proposed one when it is blank); absent,
// with nothing stored, once `maxDesigns` readable designs exist.
std::optional<Design> saveDesign(const QString& named, const QString& look, const Custom& custom, UserDefaults& in);
// Renames the first readable design with the id to the trimmed name, keeping every other key of its
// stored object; a blank name or an unknown id changes nothing.
void renameDesign(const QString& id, const QString& to, UserDefaults& in);
// Drops every readable design with the id; unreadable entries stay.
void deleteDesign(const QString& id, UserDefaults& in);
// A name for a design of the look: its desk and mat, "Your Wallpaper", or the look's name, with " 2",
// " 3", ... added while the name is taken.
QString designName(const QString& look, const Custom& custom, const QStringList& taken);

}  // namespace LiveWallpaper
