#pragma once
// The one process-wide cache of theme part images: PNG files "Themes/<assetName>-<part>.png" of the
// drawing library's resource folder, decoded once and kept under a cost limit (pixels wide × high
// × 4). A missing or unreadable file gives no image and is not remembered, so the next request
// looks for the file again. Safe to use from any thread.

#include "Bundle.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

class ThemeImageCache {
public:
    // The widget program keeps far fewer pixels than the main program.
    static constexpr std::int64_t widgetCostLimit() { return 8388608; }
    static constexpr std::int64_t programCostLimit() { return 67108864; }

    ThemeImageCache(Bundle resources, std::int64_t costLimit);

    // This process's cache: the resource folder of the program's bundle, the widget program's limit
    // when this is the widget program. Made on first use.
    static ThemeImageCache& shared();
    // Whether the running program is the desktop-widget program.
    static bool isWidgetProgram();

    // The part image named `key` ("<assetName>-<part>").
    std::optional<QImage> image(const QString& key);
    // The file behind a key, when the resource folder has it.
    std::optional<QString> file(const QString& key) const;

    static std::int64_t cost(const QImage& image);
    std::int64_t totalCost() const;
    std::int64_t costLimit() const { return costLimit_; }
    bool contains(const QString& key) const;

private:
    struct Entry {
        QImage image;
        std::int64_t cost = 0;
        std::list<QString>::iterator use;
    };
    void store(const QString& key, const QImage& image);

    const Bundle resources_;
    const std::int64_t costLimit_;
    mutable std::mutex mutex_;
    std::unordered_map<QString, Entry> entries_;
    std::list<QString> recency_;  // most recent first
    std::int64_t total_ = 0;
};
