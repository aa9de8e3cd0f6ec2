#pragma once
// Comparing two drawings of the same thing, for tests of a faster way against a slower one, and how
// much of a screenshot shows a colour.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

// The largest difference of any channel (alpha included) between the two images' pixels.
inline int worstDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                              std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// The share of the pixels sampled in the rectangle (every second one across and down) whose channels
// all lie within `tolerance` of the colour's.
inline double shareNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    int near = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++near;
        }
    return all ? double(near) / all : 0;
}

}  // namespace testsupport
