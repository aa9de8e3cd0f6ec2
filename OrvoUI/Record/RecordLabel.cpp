/*
 * Decides what the centre of the record shows and draws it. content() turns the player state, the
 * resting scene and the options into one case, and body() either draws an empty label or takes the
 * round cover from roundLabelArt() and applies that case's effects. The effects are view
 * modifiers, so all cases share one cached image. LabelRim is separate and takes its sizes from
 * its caller.
 */
#include "Record/RecordLabel.h"

#include "Surfaces/SurfaceEnvironment.h"

#include <Color.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

using namespace views;

namespace {

// A track id with this prefix gets the empty label where another track would get the loading one.
const QString kAdvertisementPrefix = QStringLiteral("spotify:ad:");

// Widget hosts may draw off the GUI thread, so the one entry is guarded. It is keyed by the image's
// key, not its address, which a freed image can hand on to a new one.
struct RoundArtCache {
    std::mutex mutex;
    std::optional<qint64> inputKey;
    QImage result;
};
RoundArtCache& roundArtCache()
{
    static RoundArtCache cache;
    return cache;
}

}  // namespace

// The first rule that fits wins. Without a track the cover needs lastPlayed.showsCover, and
// without an image nothing else is tried. A resting scene comes before the picture disc rule.
// hasArtwork means an image is at hand, while state.hasArtwork() asks the state itself: if only
// the image is there, a track shows it as loading.
RecordLabel::Content RecordLabel::content(const PlayerState& state, bool hasArtwork, bool isPicture,
                                          const RestingScene& restingPick, const LastPlayedOptions& lastPlayed)
{
    const RestingScene scene = restingPick.shown(state);
    if (!(state.trackID || lastPlayed.showsCover) || !hasArtwork) return Content::empty;
    if (!scene.isPlain()) return scene.showsCoverInFull() ? Content::plain : Content::faded;
    if (!state.trackID && isPicture) return Content::pictureAtRest;
    if (state.hasArtwork()) return Content::plain;
    if (state.trackID && !state.trackID->startsWith(kAdvertisementPrefix)) return Content::loading;
    return Content::empty;
}

View RecordLabel::body(const Environment& env) const
{
    const Content shown = content(state, artwork.has_value(), isPicture, env[restingScene], env[lastPlayedOptions]);
    // Every other case requires hasArtwork, so artwork holds a value when it is dereferenced
    // below.
    if (shown == Content::empty) return emptyLabel(env[emptyLabelStyle], isGlass);

    // The image is resizable and fills whatever frame the host sets, so its pixel size does not
    // affect the layout.
    const View art = Image(roundLabelArt(*artwork))
                         .resizable()
                         .widgetAccentedRenderingMode(WidgetAccentedRenderingMode::fullColor)
                         .aspectRatio(std::nullopt, ContentMode::fill);
    switch (shown) {
    case Content::plain: return art;
    case Content::faded: return art.saturation(0.3).colorMultiply(Color::rgb(0.72, 0.68, 0.62));
    case Content::pictureAtRest: return art.saturation(0.6).brightness(-0.14);
    case Content::loading: return art.blur(5).saturation(0.8).brightness(-0.1);
    case Content::empty: break;
    }
    return emptyLabel(env[emptyLabelStyle], isGlass);
}

View RecordLabel::emptyLabel(EmptyLabelStyle style, bool isGlass)
{
    if (style == EmptyLabelStyle::glass) {
        const RadialGradient light{Gradient{Color::white(1, 0.32), Color::white(1, 0.1)}, UnitPoint{0.35, 0.3}, 0, 30};
        return Circle()
            .fill(light)
            .overlay(Circle().stroke(Color::white(1, 0.45), 0.8))
            .overlay(Circle().trim(0.55, 0.8).stroke(Color::white(1, 0.7), 1.2).padding(3));
    }
    const Color face = isGlass ? Color::white(1, 0.1) : Color::white(0.086);
    return Circle().fill(face).overlay(Circle().stroke(Color::white(1, 0.06), 1));
}

View LabelRim::body() const
{
    // The spindle follows the record, not the label: a record of 200 points has one of 7 points at
    // every label size.
    const double w = spindleSize(recordSize);
    const RadialGradient metal{Gradient{Color::white(0.08), Color::white(0.3)}, UnitPoint{0.35, 0.3}, 0, 0.7 * w};
    return ZStack({
               Circle().strokeBorder(Color::black().opacity(0.25), 1),
               Circle().inset(1.25).stroke(Color::white(1, 0.2), 0.5),
               Circle().fill(metal).overlay(Circle().strokeBorder(Color::white(1, 0.35), 0.5)).frame(w, w),
           })
        .frame(diameter, diameter)
        .allowsHitTesting(false);
}

QImage roundLabelArt(const QImage& image)
{
    RoundArtCache& cache = roundArtCache();
    {
        // The lock is dropped before drawing, so a slow cover does not hold up other threads. Two
        // threads may then draw the same cover, and the later one simply replaces the entry.
        std::lock_guard lock(cache.mutex);
        if (cache.inputKey && *cache.inputKey == image.cacheKey()) return cache.result;
    }
    if (image.isNull()) return image;
    const int width = image.width(), height = image.height();
    const int side = std::min(width, height);
    if (side <= 0) return image;

    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    // An image that cannot be allocated is answered with the uncut cover, and nothing is cached.
    if (result.isNull()) return image;
    if (image.colorSpace().isValid()) {  // every colour space an image carries here is an RGB one
        // The pixel values are copied as they are, so the result needs the same colour space to
        // look the same.
        result.setColorSpace(image.colorSpace());
    }
    // A new QImage has undefined pixels; the corners outside the clip keep this transparency.
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, side, side));
        painter.setClipPath(clip);
        // The centred square: half the surplus, truncated, is cut on the left; rows are measured from
        // the bottom edge, so an odd surplus of rows loses its larger half at the top.
        const int x = (side - width) / 2;
        // For 100 × 103 this is -1 and y becomes -2: two rows go at the top and one at the bottom.
        const int yFromBottom = (side - height) / 2;
        const int y = side - height - yFromBottom;
        // Both rectangles are in whole image pixels and of equal size, so nothing is scaled,
        // whatever the image's device pixel ratio.
        painter.drawImage(QRectF(x, y, width, height), image, QRectF(0, 0, width, height));
    }
    result.setDevicePixelRatio(1);

    std::lock_guard lock(cache.mutex);
    // Key and result change under one lock, or a reader could match the new key with the old
    // picture.
    cache.inputKey = image.cacheKey();
    cache.result = result;
    return result;
}
