#pragma once
// The perceptual OKLab colour space and the sRGB transfer function, shared by colour mixing in the
// view layer and by the comparisons of colours taken from pictures.

namespace imaging {

struct OKLab {
    double l = 0;  // lightness, 0 for black and 1 for white
    double a = 0;  // green (negative) to red (positive)
    double b = 0;  // blue (negative) to yellow (positive)
};

// One gamma-encoded sRGB channel (0…1) to linear light, and back.
double linearFromSrgb(double c);
double srgbFromLinear(double c);

// Gamma-encoded sRGB (0…1 each) to OKLab.
OKLab oklabFromSrgb(double red, double green, double blue);
// OKLab to gamma-encoded sRGB, each channel clamped to 0…1 (colours outside the gamut are clipped).
void srgbFromOklab(const OKLab& colour, double& red, double& green, double& blue);

}  // namespace imaging
