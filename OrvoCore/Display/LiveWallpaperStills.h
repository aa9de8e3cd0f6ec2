#pragma once
// The still pictures of the live wallpaper that are set as each display's desktop picture, and the
// user's own desktop pictures they cover, filed under "liveWallpaperOriginals" so they can be put back
// (also after a restart). A linked still's file name records which original it covers.

#include "Date.h"
#include "Json.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class UserDefaults;

namespace LiveWallpaper {

// One display's desktop picture with the options it was shown with.
struct Picture {
    QUrl url;
    std::optional<qint64> scaling;
    std::optional<bool> clipping;
    std::optional<std::vector<double>> fill;  // sRGB red, green, blue, alpha, each 0…1

    bool operator==(const Picture&) const = default;

    static json::Result<Picture> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// Original pictures by key: a display identifier alone (its latest original) or the identifier, "-"
// and a picture key (one particular original).
using Originals = std::map<QString, Picture>;
using StillTest = std::function<bool(const QUrl&)>;

// An empty store when the setting is missing or does not decode.
Originals originals(const UserDefaults& in);
std::expected<void, QString> saveOriginals(const Originals& originals, UserDefaults& in);
// Whether the picture comes back exactly as it was once filed and read again (a path holding a
// character the stored text cannot carry does not); one that would not must never be covered.
bool filesExactly(const Picture& picture);

// 64-bit FNV-1a of the UTF-8 bytes, in lower-case hexadecimal without leading zeros.
QString stableHash(const QString& text);
// The hash of the picture's compact JSON with sorted keys.
QString pictureKey(const Picture& picture);

// Pictures the system manages itself; the wallpaper leaves such a display's picture alone.
bool isManagedBySystem(const QUrl& url);
// The file lies inside the stills folder.
bool isStill(const QUrl& url, const QString& folder);

// "<display>-<hash of build and key>.jpg": the still as painted.
QString stillFile(const QString& display, const QString& build, const QString& key);
// "<covering key>-<the same hash>.jpg": the painted still linked under the original it covers.
QString stillName(const QString& painted, const QString& display, const QString& covering);
// The covering key a still's name carries: "<display>-<picture key>" for a linked still, the display
// identifier alone for a painted one; absent for a file that is no still of this display.
std::optional<QString> coveringKey(const QUrl& of, const QString& display);

// The key of the original the display's still covers; files the shown picture as the display's
// original when it is the user's own. "<display>-none" when no original is known.
QString covered(const QString& display, const std::optional<Picture>& shown, const StillTest& isStill,
                Originals& originals);
// The original to restore while one of the wallpaper's stills shows, also when the still was painted
// for another display; absent when the user's own picture shows or none is filed.
std::optional<Picture> putBack(const std::optional<QUrl>& shown, const QString& display, const StillTest& isStill,
                               const Originals& originals);

struct StillFileEntry {
    QString name;
    Date modified;
};

// The files of the stills folder (plain names, no folders).
std::vector<StillFileEntry> stillFiles(const QString& folder);
// The names to delete: stills of displays gone for more than 30 days, and for each connected display
// all but its `keep` newest paintings (a painted still and its linked copy go together). Only names of
// the given listing are returned.
QStringList stillsToDelete(const std::vector<StillFileEntry>& files, const QSet<QString>& connected, Date now, int keep);
// Deletes each named file directly inside the folder; a name that could reach elsewhere is skipped.
void deleteStills(const QString& folder, const QStringList& names);

}  // namespace LiveWallpaper
