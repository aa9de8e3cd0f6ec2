#pragma once
// Small integer helpers shared by the pixel loops of this library.

#include <algorithm>

namespace imaging::detail {

// x / 255 rounded, exact for 0…255·255.
constexpr int div255(int x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// A 0…1 value to a byte, rounded and clamped.
inline int toByte(double v)
{
    return static_cast<int>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

}  // namespace imaging::detail
