#pragma once
// Calm backgrounds from one colour of a cover or a backdrop: a muted tone of it, a two-tone
// gradient in that tone, and whether the tone is light enough for dark text.

#include "Color.h"
#include "View.h"

// Hue kept; saturation at most 0.38; brightness within 0.34…0.78. Components are sRGB in 0…1.
views::HSB mutedTone(double red, double green, double blue);

// From the top-leading to the bottom-trailing corner, slightly lighter then slightly darker than
// the muted tone, under a faint white light from the top-leading corner. Fills its frame.
views::View mutedGradient(double red, double green, double blue);

// The muted tone's relative luminance is above 0.18.
bool isLightTone(double red, double green, double blue);
