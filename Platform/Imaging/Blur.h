#pragma once
// Gaussian blur and drop shadows for the view layer's effects, on premultiplied ARGB images.
//
// One rule turns a blur radius into a Gaussian everywhere: sigma = radius / 2, and a blur
// reaches 3 sigma (1.5 × radius) beyond what it blurs (what spreads further stays below one
// 8-bit step). The blur itself is three successive box
// passes per axis whose combined variance equals sigma² (the usual box approximation: within a
// few percent of a true Gaussian, and its cost does not grow with the radius).

#include <QColor>
#include <QImage>
#include <QPoint>

#include <optional>

namespace imaging {

// What the blur sees beyond the image's edges.
enum class BlurEdge {
    transparent,  // nothing: a view's blur fades out at its bounds
    clamp,        // the edge pixels repeated: an opaque blur that keeps its edges solid
};

// The Gaussian's standard deviation for a blur radius (radius / 2; never negative).
double sigmaForRadius(double radius);

// How many pixels a blur of this radius spreads past its source (ceil of 3 sigma); size
// offscreen layers by this on every side so nothing is cut off.
int blurOutset(double radius);

// A blurred copy of the same size, premultiplied ARGB32. A radius of zero or less returns the
// image converted but otherwise unchanged. With `transparent` edges, pad the image by
// blurOutset(radius) first (see padded) to keep the whole spread.
QImage gaussianBlur(const QImage& source, double radius, BlurEdge edge = BlurEdge::transparent);

// Blurs `w` × `h` pixels of four floats each (premultiplied, in any channel order and scale,
// row after row) from `in` into `out` (the same place or apart) by a Gaussian of standard
// deviation `sigma` pixels: a sigma, not a radius. For pixel work in other units than 8-bit
// sRGB (linear light).
void gaussianBlurPixels(const float* in, float* out, int w, int h, double sigma, BlurEdge edge);

// The image in the middle of a transparent margin of `margin` pixels on every side.
QImage padded(const QImage& source, int margin);

// A shadow: the source's alpha tinted with a colour and blurred.
struct Shadow {
    QImage image;   // premultiplied ARGB32, larger than the source by the blur's outset
    QPoint offset;  // where the image's top left lies relative to the source's top left
};

// The shadow of `source` in `color` (its alpha multiplies the source's alpha) blurred by `radius`.
Shadow shadowImage(const QImage& source, QColor color, double radius);

// The shadow of a wide blur computed on fewer pixels: the source's alpha averaged down f times
// (f × f pixels to one, transparent past its edges), blurred by `reducedRadius` (in reduced
// pixels), enlarged f times with bilinear filtering and tinted last. This is shadowImage of the
// shrunk source, enlarged, on the alpha alone: a shadow's channels are all its tint times one
// alpha, so one channel is shrunk, blurred and enlarged instead of four. The image and offset
// are in full-size pixels; f ≤ 1 gives shadowImage.
Shadow reducedShadowImage(const QImage& source, QColor color, double reducedRadius, int f);

// The colour (premultiplied, at the image's highest alpha) every pixel of `image` is a share of,
// within rounding; nothing when the pixels are of more than one colour or all transparent. A
// plain fill drawn with antialiasing is one such image.
std::optional<QRgb> singleTint(const QImage& image);

// gaussianBlur() (transparent edges) of an image whose pixels are shares of one colour, `tint`
// from singleTint(), enlarged f times (f ≥ 1) to `size` with bilinear filtering: only the alphas
// are blurred and enlarged, then tinted.
QImage blurredTint(const QImage& image, QRgb tint, double radius, int f, QSize size);

}  // namespace imaging
