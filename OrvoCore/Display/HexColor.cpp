/*
 * Turns three colour channels into "#rrggbb" text; 0.5 scales to 127.5, rounds to 128 and prints
 * as 80.
 */
#include "Display/HexColor.h"

#include <algorithm>
#include <cmath>

namespace {

int channelByte(double c) { return c > 0 ? int(std::round(std::min(c, 1.0) * 255)) : 0; }

}  // namespace

QString hexColor(double red, double green, double blue)
{
    return QString::asprintf("#%02x%02x%02x", channelByte(red), channelByte(green), channelByte(blue));
}
