#pragma once
// The desk surfaces the page handed over, kept on disk under the page's content key, so that a later
// build (after a relaunch, on another display, for another scene on the same surface) need not ask
// the page again. One folder and one index for the whole process, named after the page's version:
// a new build or a changed page starts empty. Failures are quiet; the work goes back to the page.

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class Bundle;

namespace SurfaceCache {

// The bundle's "CFBundleVersion" text, "-", then the newest modification time (whole seconds since
// 1970) of anything below its "Web" resource folder; 0 when there is none.
QString versionOf(const Bundle& bundle);
// <caches>/<bundle identifier, or "Rudodor">/"Wallpaper Surfaces"/<version>.
QString folderIn(const QString& caches, const Bundle& bundle, const QString& version);

// Both fixed at first use for the life of the process.
const QString& version();
const QString& folder();

// The file of a key's image: the SHA-256 of its UTF-8 bytes in lowercase hex, then ".jpg".
QString file(const QString& key);

// The keys whose images are stored, oldest first; loaded once from "keys.json". Main thread only.
QStringList& keptKeys();

// The decoded image of a file, through the deck's decoder; nothing when it cannot be read or decoded,
// or holds more pixels than the deck draws. Any thread.
std::optional<QImage> image(const QString& path);

// Makes the version folder, removing the folders of other versions first. Not on the main thread.
void prepare();

// Makes the list the index, deleting the images of keys that left it. Main thread only.
void save(const QStringList& keys);

}  // namespace SurfaceCache
