/*
 * Serves pictures by name from a map that is filled from disk on first request, unless a
 * replacement lookup has been set. One mutex guards both the map and the lookup, so calls may come
 * from several threads.
 */
#include "WallpaperArt.h"

#include "Bundle.h"

#include <QFile>
#include <QHash>

#include <mutex>

namespace WallpaperArt {

namespace {
std::mutex mutex;
QHash<QString, std::optional<QImage>> cache;
std::function<std::optional<QImage>(const QString&)> override_;
}  // namespace

QString folder() { return Bundle::main().resourcePath().value_or(QString()) + QStringLiteral("/Wallpaper"); }

std::optional<QImage> image(const QString& name)
{
    std::lock_guard lock(mutex);
    // The lookup runs with the lock held, so it must not call back into this namespace's image or
    // setLookup.
    if (override_) return override_(name);
    const auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    std::optional<QImage> found;
    const QString path = folder() + u'/' + name + QStringLiteral(".png");
    if (QFile::exists(path)) {
        QImage image(path);
        // The pictures are drawn at twice their swatch size.
        if (!image.isNull()) {
            image.setDevicePixelRatio(2);
            found = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    // A missing picture is remembered too: a file added later stays unseen until setLookup clears
    // the map.
    cache.insert(name, found);
    return found;
}

void setLookup(std::function<std::optional<QImage>(const QString&)> lookup)
{
    std::lock_guard lock(mutex);
    override_ = std::move(lookup);
    cache.clear();
}

}  // namespace WallpaperArt
