/*
 * Provides the deck's image effects through the shared blur and shadow calls, with focusBlur
 * handing its image back unchanged.
 */
#include "FullScreenDeck.h"

#include "Blur.h"

#include <cmath>

// Plain versions of the effects on the shared image toolbox, until the deck's own arrive.

QImage FullScreenDeck::focusBlur(const QImage& image, const std::vector<double>&, const QString&, const std::vector<double>&, double)
{
    return image;
}

std::optional<QImage> FullScreenDeck::blurred(const QImage& image, double sigma)
{
    // A null image gives no result, and the blur call takes twice the sigma as its radius.
    if (image.isNull()) return std::nullopt;
    return imaging::gaussianBlur(image, sigma * 2, imaging::BlurEdge::clamp);
}

std::optional<QImage> FullScreenDeck::shadowImage(const QImage& image, const QColor& color, double radius, double scale)
{
    if (image.isNull()) return std::nullopt;
    // Room for the soft edge on each side: radius 10 at scale 2 pads 60 pixels, then blurs with
    // radius 40.
    const int pad = int(std::ceil(3 * radius * scale));
    auto s = imaging::shadowImage(imaging::padded(image, pad), color, 0);
    return imaging::gaussianBlur(s.image, radius * scale * 2);
}

std::optional<std::vector<double>> FullScreenDeck::averageColor(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    // Smooth scaling to one pixel does the averaging.
    const QImage one = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QColor c = one.pixelColor(0, 0);
    return std::vector<double>{c.redF(), c.greenF(), c.blueF()};
}
