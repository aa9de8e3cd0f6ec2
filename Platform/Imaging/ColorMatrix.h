#pragma once
// Colour effects as 4×5 colour matrices acting on un-premultiplied RGBA in 0…1.
//
// Row i gives output channel i (r, g, b, a) as m[i][0]·r + m[i][1]·g + m[i][2]·b + m[i][3]·a + m[i][4].

#include <QColor>
#include <QImage>

#include <array>

namespace imaging {

struct ColorMatrix {
    std::array<std::array<double, 5>, 4> m{};

    static ColorMatrix identity();
    // 0 = grey, 1 = unchanged, above 1 more saturated (Rec. 709 luma weights).
    static ColorMatrix saturation(double amount);
    // Adds `amount` to r, g and b.
    static ColorMatrix brightness(double amount);
    // Scales r, g and b about mid grey: 1 = unchanged, 0 = flat grey.
    static ColorMatrix contrast(double amount);
    // Multiplies every channel by the colour's.
    static ColorMatrix colorMultiply(QColor color);
    // 0 = unchanged, 1 = fully grey (Rec. 709 luma).
    static ColorMatrix grayscale(double amount);
    // Rotates hue by `degrees` keeping luminance (the W3C hue-rotate matrix).
    static ColorMatrix hueRotation(double degrees);
    // Alpha becomes the colour's luminance; the colour becomes black.
    static ColorMatrix luminanceToAlpha();

    // The matrix that applies `first`, then this one.
    ColorMatrix after(const ColorMatrix& first) const;
    // One colour through the matrix (results clamped to 0…1).
    QColor apply(QColor color) const;

    bool operator==(const ColorMatrix&) const = default;
};

// a * b applies b first, then a.
ColorMatrix operator*(const ColorMatrix& a, const ColorMatrix& b);

// Every pixel through the matrix, on un-premultiplied values; the image becomes premultiplied
// ARGB32.
void applyColorMatrix(QImage& image, const ColorMatrix& matrix);

}  // namespace imaging
