#pragma once
// Blend modes and compositing of one image onto another, following the W3C compositing rules.

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <optional>

namespace imaging {

enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    softLight,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    difference,
    exclusion,
    hardLight,
    plusLighter,
    plusDarker,
    destinationOut,
    destinationIn,
    sourceAtop,
    color,
    hue,
    saturation,
    luminosity,
};

// QPainter's composition mode for a blend mode, or nothing when QPainter has none that matches
// (the non-separable modes and plusDarker), which compose() then does pixel by pixel.
std::optional<QPainter::CompositionMode> painterCompositionMode(BlendMode mode);

// Draws `source` onto `backdrop` with its top left at `at`, blended by `mode` and faded by
// `opacity` (0…1). The backdrop is converted to premultiplied ARGB32 if it is not already.
void compose(QImage& backdrop, const QImage& source, QPoint at, BlendMode mode, double opacity = 1);

// A new image: `top` composed over `bottom` at the origin (the result has bottom's size).
QImage blend(const QImage& bottom, const QImage& top, BlendMode mode = BlendMode::normal, double opacity = 1);

// Linear mix of two images of the same size, premultiplied: (1 − t)·a + t·b per channel.
// Images of different sizes mix over `a`'s size with b scaled to it.
QImage mix(const QImage& a, const QImage& b, double t);

}  // namespace imaging
