/*
 * Renders a view to a bitmap and swaps it for the cached one when the pixels match, so an
 * unchanged picture keeps its identity. FlatRecord and FlatStill ask flattens first, then render
 * through flatImage or stillImage, and draw their live content when flattening is off or the
 * render yields nothing. The two caches share one mutex.
 */
#include "Record/FlatStill.h"

#include "Record/DodazSpin.h"

#include <EnvironmentValues.h>
#include <ImageView.h>
#include <Render.h>

#include <QHash>

#include <algorithm>
#include <mutex>

using namespace views;

namespace {

// The caches are shared by every host in the process, and widget hosts may render off the GUI thread.
std::mutex cacheMutex;
// Holds only the latest flat record, so an image is handed out again only if the render just
// before it had equal pixels.
std::optional<QImage> lastFlatImage;
// The reference leads to shared state, so cacheMutex must be held for as long as it is used.
QHash<QString, QImage>& flatStills()
{
    static QHash<QString, QImage> stills;
    return stills;
}

// The cached image when its pixels equal the new ones, else the new image, which replaces the entry.
QImage reuse(std::optional<QImage>& entry, QImage fresh)
{
    // Returning the old QImage shares its data, and that is what preserves the identity; returning
    // the equal new one would look like a change.
    if (entry && *entry == fresh) return *entry;
    entry = fresh;
    return fresh;
}

std::optional<QImage> rendered(const View& view, double scale, const Environment& env)
{
    QImage image = renderImage(view, scale, env);
    // An empty render becomes nothing, so it never replaces a good cache entry and the caller can
    // fall back to live content.
    if (image.isNull() || image.sizeInBytes() == 0) return std::nullopt;
    return image;
}

}  // namespace

bool flattens(const Environment& env)
{
    return env[flattensRecord] && env[widgetRenderingMode] == WidgetRenderingMode::fullColor;
}

// Never below 2: a display scale of 1 renders at 2, while 3 stays 3.
double flatScale(const Environment& env) { return std::max(env[displayScale], 2.0); }

std::optional<QImage> flatImage(const View& view, double scale, const Environment& env)
{
    std::optional<QImage> image = rendered(view, scale, env);
    if (!image) return std::nullopt;
    // Locked only after rendering, so a slow render on one thread does not hold up another.
    std::lock_guard lock(cacheMutex);
    return reuse(lastFlatImage, std::move(*image));
}

std::optional<QImage> stillImage(const View& view, const QString& slot, double scale, const Environment& env)
{
    std::optional<QImage> image = rendered(view, scale, env);
    if (!image) return std::nullopt;
    std::lock_guard lock(cacheMutex);
    QHash<QString, QImage>& stills = flatStills();
    std::optional<QImage> entry;
    if (const auto it = stills.constFind(slot); it != stills.constEnd()) entry = *it;
    const QImage out = reuse(entry, std::move(*image));
    // reuse worked on a local copy of the entry, so the result has to be written back to the slot.
    stills.insert(slot, out);
    return out;
}

View FlatRecord::body(const Environment& env) const
{
    if (flattens(env)) {
        const double scale = flatScale(env);
        if (const std::optional<QImage> image = flatImage(content, scale, env)) {
            return Image(*image, scale).accessibilityHidden(true);
        }
    }
    return content.drawingGroup();
}

View FlatStill::body(const Environment& env) const
{
    if (flattens(env)) {
        const double scale = flatScale(env);
        // Flattening views inside the still draw their layers: the still is the one bitmap.
        const Environment inner = env.setting(flattensRecord, false);
        if (const std::optional<QImage> image = stillImage(content.padding(bleed), slot, scale, inner)) {
            // The hidden content keeps its layout size, so the margin does not push neighbours
            // away. With a bleed of 10, content 100 points wide is rendered 120 wide and shifted
            // by -10, which puts the picture exactly over the content.
            return content.hidden().overlay(Image(*image, scale).accessibilityHidden(true).offset(-bleed, -bleed),
                                            Alignment::topLeading());
        }
    }
    return content;
}
