/*
 * Derives a calm tone from one colour and bases both the gradient and the light-or-dark choice on
 * it.
 */
#include "Faces/MutedTone.h"

#include "ShapeStyle.h"

#include <algorithm>
#include <cmath>

using namespace views;

HSB mutedTone(double red, double green, double blue)
{
    const HSB c = Color::rgb(red, green, blue).hsb();
    // A saturation of 0.5 becomes 0.3, while 0.9 would give 0.54 and is held at 0.38.
    return {c.hue, std::min(0.6 * c.saturation, 0.38), std::min(0.78, std::max(0.34, c.brightness)), 1};
}

View mutedGradient(double red, double green, double blue)
{
    const HSB t = mutedTone(red, green, blue);
    // The tone's brightness range keeps both ends valid: 0.78 gives 0.85 and 0.73, and 0.34 gives
    // 0.41 and 0.29.
    const LinearGradient tone{Gradient{Color::hsb(t.hue, 0.85 * t.saturation, std::min(1.0, t.brightness + 0.07)),
                                       Color::hsb(t.hue, t.saturation, t.brightness - 0.05)},
                              UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
    const RadialGradient light{Gradient{Color::white().opacity(0.1), Color::clear()}, UnitPoint::topLeading(), 0, 190};
    return View(tone).overlay(View(light));
}

bool isLightTone(double red, double green, double blue)
{
    const HSB t = mutedTone(red, green, blue);
    const ResolvedColor c = Color::hsb(t.hue, t.saturation, t.brightness).resolve();
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // Luminance weighs linear light, so the sRGB curve is undone first. Near 0.18, black and white
    // text contrast about equally.
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue) > 0.18;
}
