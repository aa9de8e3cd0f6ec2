/*
 * Converts single sRGB channels to and from linear light, and whole colours to and from OKLab.
 * Going in, the channels are made linear, mixed by one matrix, cube-rooted and mixed by a second;
 * coming back, the inverse steps run in reverse order, so the constants of both directions must
 * change together.
 */
#include "OKLab.h"

#include <algorithm>
#include <cmath>

namespace imaging {

double linearFromSrgb(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// A negative c takes the straight branch, so std::pow never raises a negative base to a fractional
// power; that NaN would pass through the clamps in srgbFromOklab.
double srgbFromLinear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

OKLab oklabFromSrgb(double red, double green, double blue)
{
    const double r = linearFromSrgb(red), g = linearFromSrgb(green), b = linearFromSrgb(blue);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

void srgbFromOklab(const OKLab& c, double& red, double& green, double& blue)
{
    // Cubing undoes the cube root and keeps the sign of a negative sum.
    const double l = std::pow(c.l + 0.3963377774 * c.a + 0.2158037573 * c.b, 3);
    const double m = std::pow(c.l - 0.1055613458 * c.a - 0.0638541728 * c.b, 3);
    const double s = std::pow(c.l - 0.0894841775 * c.a - 1.2914855480 * c.b, 3);
    red = std::clamp(srgbFromLinear(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s), 0.0, 1.0);
    green = std::clamp(srgbFromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s), 0.0, 1.0);
    blue = std::clamp(srgbFromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s), 0.0, 1.0);
}

}  // namespace imaging
