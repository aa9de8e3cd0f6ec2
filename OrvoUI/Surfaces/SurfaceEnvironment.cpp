/*
 * Supplies fallback deck colours: the accent is the same for light and dark, and the button and
 * its edge share one colour.
 */
#include "Surfaces/SurfaceEnvironment.h"

PaletteColors PaletteColors::neutral(bool isLight)
{
    using views::Color;
    const Color text = isLight ? Color::rgb255(29, 29, 31) : Color::rgb255(245, 245, 247);
    const Color button = isLight ? Color::rgb255(58, 58, 60) : Color::rgb255(44, 44, 46);
    return {text, isLight ? Color::rgb255(110, 110, 115) : Color::rgb255(152, 152, 157), Color::rgb255(30, 215, 96),
            button, button};
}
