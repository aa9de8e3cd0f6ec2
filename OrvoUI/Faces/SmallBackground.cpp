/*
 * Chooses and draws the backing of the small face. content() collects the inputs and row() makes
 * the decision, calling back for the backdrop's average only if nothing earlier applies. That
 * average comes from a small scaled copy of the image and is kept per theme id in a process-wide
 * table, which has no lock of its own: whoever calls cachedBackdropAverage() must already hold
 * backdropAverageLock().
 */
#include "Faces/SmallBackground.h"

#include "Faces/FaceBackgrounds.h"
#include "Faces/MutedTone.h"
#include "Faces/SmallFace.h"
#include "Theme/ThemeImageCache.h"

#include <EnvironmentValues.h>
#include <ImageView.h>

#include <QHash>
#include <QPainter>

#include <cmath>

using namespace views;

namespace {

// One sample column stands for 10 units of a theme's text x.
constexpr int sampleWidth = 36;
constexpr int sampleHeight = 17;

QHash<QString, std::optional<ArtworkColor>>& averages()
{
    static QHash<QString, std::optional<ArtworkColor>> cache;
    return cache;
}

}  // namespace

// A text x of 150 starts at column 15, so columns 15 to 33 and rows 2 to 14 count: 19 × 13 = 247
// pixels. At 340 the start is column 34, the loop finds nothing and the result is none.
std::optional<ArtworkColor> backdropAverage(const QImage& backdrop, double textX)
{
    if (backdrop.isNull()) return std::nullopt;
    // A column outside the sample (a text x left of the canvas or at its right edge) leaves
    // nothing to count, rather than reading beside the sample.
    const int c0 = int(std::trunc(textX / 10));
    if (!std::isfinite(textX) || c0 < 0 || c0 > sampleWidth - 2) return std::nullopt;

    QImage sample(sampleWidth, sampleHeight, QImage::Format_RGBA8888_Premultiplied);
    if (sample.isNull()) return std::nullopt;
    // A new QImage holds undefined pixels, and the painter blends onto what is there, so the
    // sample has to be cleared first.
    sample.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, sampleWidth, sampleHeight), backdrop);
    }
    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 2; y <= sampleHeight - 3; ++y) {
        const uchar* line = sample.constScanLine(y);
        for (int x = c0; x <= sampleWidth - 3; ++x) {
            // This format stores its bytes as red, green, blue, alpha on every platform, so the
            // offsets do not depend on byte order.
            red += line[4 * x] / 255.0;
            green += line[4 * x + 1] / 255.0;
            blue += line[4 * x + 2] / 255.0;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return ArtworkColor{red / count, green / count, blue / count};
}

std::optional<ArtworkColor> backdropAverage(const Theme& theme, ThemeImageCache& images)
{
    const std::optional<QImage> backdrop = theme.image(QStringLiteral("backdrop"), images);
    if (!backdrop) return std::nullopt;
    return backdropAverage(*backdrop, theme.textX());
}

// A plain QMutex is not recursive. The cached functions therefore do not lock it themselves; doing
// so under a caller's lock would deadlock.
QMutex& backdropAverageLock()
{
    static QMutex lock;
    return lock;
}

std::optional<ArtworkColor> cachedBackdropAverage(const Theme& theme, ThemeImageCache& images)
{
    auto& cache = averages();
    // Looking for the entry, not its value, tells a remembered failure from a theme not yet
    // measured. The id is the whole key, so a backdrop changed under the same id keeps its old
    // average.
    if (const auto found = cache.constFind(theme.id); found != cache.constEnd()) return *found;
    const std::optional<ArtworkColor> measured = backdropAverage(theme, images);
    cache.insert(theme.id, measured);
    return measured;
}

std::optional<ArtworkColor> cachedBackdropAverage(const Theme& theme) { return cachedBackdropAverage(theme, ThemeImageCache::shared()); }

// The cover's colour goes before the backdrop's, with or without a theme. A cassette theme gets
// the crop or the plain background, never a tone.
SmallBackground::Row SmallBackground::row(const std::optional<Theme>& theme, const std::vector<ArtworkColor>& colors,
                                          WidgetRenderingMode mode, bool hasBackdrop,
                                          const std::function<std::optional<ArtworkColor>()>& average)
{
    const bool cassette = theme && theme->layout.isCassette();
    if (cassette && mode != WidgetRenderingMode::vibrant && hasBackdrop) return Row::backdropCrop;
    if (!cassette && mode == WidgetRenderingMode::fullColor && !colors.empty()) return Row::coverTone;
    // average() stands last so that the costly measurement runs only once every cheaper test has
    // passed.
    if (theme && !cassette && mode == WidgetRenderingMode::fullColor && colors.empty() && average()) return Row::backdropTone;
    return Row::plain;
}

View SmallBackground::body(const Environment& env) const
{
    // Lines up with the small face, which never mirrors.
    return content(env).environment(layoutDirection, LayoutDirection::leftToRight);
}

View SmallBackground::content(const Environment& env) const
{
    const std::optional<QImage> backdrop = theme && theme->layout.isCassette() ? theme->backdrop() : std::nullopt;
    std::optional<ArtworkColor> average;
    // Keeps the result in the outer variable, so the backdropTone case can dereference it: row()
    // returns that case only after this call gave a colour. The theme is likewise set whenever
    // row() calls it.
    const auto measure = [&]() {
        QMutexLocker locker(&backdropAverageLock());
        average = cachedBackdropAverage(*theme);
        return average;
    };
    switch (row(theme, artworkColors, env[widgetRenderingMode], backdrop.has_value(), measure)) {
    case Row::backdropCrop:
        // Both dereferences hold because row() picks the crop only for a cassette theme whose
        // backdrop was loaded.
        return View(SmallCanvasScaler{smallCrop(*theme), Image(*backdrop).resizable()}).accessibilityHidden(true);
    case Row::coverTone: {
        const ArtworkColor& c = artworkColors.front();
        return mutedGradient(c.red, c.green, c.blue);
    }
    case Row::backdropTone: return mutedGradient(average->red, average->green, average->blue);
    case Row::plain: break;
    }
    return View(WidgetBackground{std::nullopt});
}
