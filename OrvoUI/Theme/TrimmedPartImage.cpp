/*
 * Crops a theme's part image to its covered pixels and remembers the result. trimmedPartImage
 * takes the picture from the theme, looks its cacheKey up in a short list under a lock, and on a
 * miss lets TrimmedImage::of scan and copy with the lock released.
 */
#include "Theme/TrimmedPartImage.h"

#include <algorithm>
#include <deque>
#include <mutex>

QRect TrimmedImage::coveredRect(const QImage& image)
{
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return image.rect();
    // Both formats hold alpha in the top byte of a 32-bit pixel, so rows can be read as QRgb
    // without converting.
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = pixels.width();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int first = 0;
        while (first < w && qAlpha(row[first]) == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while (qAlpha(row[last]) == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TrimmedImage TrimmedImage::of(const QImage& whole)
{
    TrimmedImage out{QImage(), QRect(), whole.size()};
    const QRect covered = coveredRect(whole);
    if (covered.isEmpty()) return out;
    // In a 100 × 100 image a covered area of 10 × 10 at (0, 5) becomes 11 × 12 at (0, 4): no
    // margin exists on the left.
    out.rect = covered.adjusted(-1, -1, 1, 1).intersected(whole.rect());
    out.image = out.rect == whole.rect() ? whole : whole.copy(out.rect);
    return out;
}

std::optional<TrimmedImage> trimmedPartImage(const Theme& theme, const QString& part)
{
    const std::optional<QImage> whole = theme.image(part);
    if (!whole) return std::nullopt;
    // A few themes' parts are on screen at once; the image cache hands out the same picture (the
    // same key) for as long as it keeps it.
    static std::mutex mutex;
    static std::deque<std::pair<qint64, TrimmedImage>> kept;
    constexpr std::size_t keptLimit = 16;
    const qint64 key = whole->cacheKey();
    {
        std::lock_guard lock(mutex);
        const auto it = std::ranges::find(kept, key, &std::pair<qint64, TrimmedImage>::first);
        if (it != kept.end()) return it->second;
    }
    TrimmedImage trimmed = TrimmedImage::of(*whole);
    std::lock_guard lock(mutex);
    // Newest first, and a hit does not reorder, so the oldest entry leaves once there are 17.
    kept.emplace_front(key, trimmed);
    if (kept.size() > keptLimit) kept.pop_back();
    return trimmed;
}
