#pragma once
// Helpers for view tests: render and read pixels in points, compare colours loosely.

#include "Views.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace viewtest {

// The colour (not premultiplied) of the pixel under the point (x, y) of an image rendered at any scale.
inline QColor pixelAt(const QImage& image, double x, double y)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(x * s)), int(std::floor(y * s)));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline bool isClear(const QColor& c, int tolerance = 2) { return c.alpha() <= tolerance; }

inline QImage draw(const views::View& v, QSizeF size, double scale = 1, const views::Environment& env = {})
{
    return views::render(v, size, scale, env);
}

}  // namespace viewtest

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgba(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
}
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "QRectF(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* os) { *os << "QSizeF(" << s.width() << "x" << s.height() << ")"; }
QT_END_NAMESPACE
