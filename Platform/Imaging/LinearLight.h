#pragma once
// Pixel work in linear light, as a colour-managed compositor does it: averages and blurs of
// light rather than of gamma-encoded numbers, so that an average of black and white is the grey
// of half the light and a blurred edge between two colours keeps the brightness a viewer
// expects. Images are sRGB, premultiplied ARGB32 (others are converted first).

#include <QImage>
#include <QRgb>

#include <array>
#include <optional>
#include <vector>

namespace imaging {

// The average of the image's pixels in linear light, premultiplied: red, green, blue and alpha
// in 0…1, transparent pixels counting as nothing. Nothing for an empty image.
std::optional<std::array<double, 4>> linearAverage(const QImage& image);

// A premultiplied linear-light colour (red, green, blue, alpha in 0…1) as an sRGB pixel: the
// colour unpremultiplied, encoded and premultiplied again in bytes.
QRgb srgbPixelFromLinear(double red, double green, double blue, double alpha);

// A blur whose strength varies over the image: the pixel at (x, y) is blurred by a Gaussian of
// standard deviation amount(x, y) × maxSigma pixels, with `amount` one value of 0…1 per pixel,
// row after row, the image's size. It is made of whole blurs at levels of sigma a factor of two
// apart (at most six) between which each pixel takes its share by its own sigma, which looks as
// a true per-pixel kernel does; where the amount is 0 the pixel is the image's own, exactly.
// Beyond the image lies nothing, so a strong blur fades at its edges. The result is the image's
// size; a plane of another size, or a maxSigma that is not positive, gives the image back.
QImage variableBlur(const QImage& image, const std::vector<float>& amount, double maxSigma);

}  // namespace imaging
