#include "Theme/ThemeImageCache.h"

#include "ImageIO.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

ThemeImageCache::ThemeImageCache(Bundle resources, std::int64_t costLimit)
    : resources_(std::move(resources)), costLimit_(costLimit)
{
}

bool ThemeImageCache::isWidgetProgram()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() == QLatin1String("rudodor-widgets");
}

ThemeImageCache& ThemeImageCache::shared()
{
    static ThemeImageCache cache(Bundle::main(), isWidgetProgram() ? widgetCostLimit() : programCostLimit());
    return cache;
}

std::optional<QString> ThemeImageCache::file(const QString& key) const
{
    return resources_.url(key, QStringLiteral("png"), QStringLiteral("Themes"));
}

std::int64_t ThemeImageCache::cost(const QImage& image)
{
    return std::int64_t(image.width()) * std::int64_t(image.height()) * 4;
}

std::optional<QImage> ThemeImageCache::image(const QString& key)
{
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(key); it != entries_.end()) {
            recency_.splice(recency_.begin(), recency_, it->second.use);
            return it->second.image;
        }
    }
    // Decoding happens outside the lock; two threads missing one key may both load it, and the
    // later store replaces the earlier.
    const auto path = file(key);
    if (!path) return std::nullopt;
    QImageReader reader(*path, "png");
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Painting converts straight alpha on every draw; converting once here spares that. The list of
    // themes is built in a function-local static that a pool task may be waiting on, so the
    // conversion must not wait for the pool itself.
    if (image.hasAlphaChannel()) image = imaging::convertedOnThisThread(image, QImage::Format_ARGB32_Premultiplied);
    store(key, image);
    return image;
}

void ThemeImageCache::store(const QString& key, const QImage& image)
{
    const std::int64_t c = cost(image);
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
        total_ -= it->second.cost;
        recency_.erase(it->second.use);
        entries_.erase(it);
    }
    // An image above the whole limit would only push everything else out and then go itself.
    if (c > costLimit_) return;
    recency_.push_front(key);
    entries_.emplace(key, Entry{image, c, recency_.begin()});
    total_ += c;
    while (total_ > costLimit_ && !recency_.empty()) {
        const QString oldest = recency_.back();
        recency_.pop_back();
        auto it = entries_.find(oldest);
        total_ -= it->second.cost;
        entries_.erase(it);
    }
}

std::int64_t ThemeImageCache::totalCost() const
{
    std::lock_guard lock(mutex_);
    return total_;
}

bool ThemeImageCache::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return entries_.contains(key);
}
