#pragma once
// Rendering and pixel helpers for the record and platter tests.

#include <Render.h>
#include <View.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>

namespace recordtest {

// The colour (not premultiplied) under the point (x, y) of an image rendered at any scale.
inline QColor pixelAt(const QImage& image, double x, double y)
{
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(std::floor(x * s)), int(std::floor(y * s)));
}

inline bool isClear(const QColor& c, int tolerance = 2) { return c.alpha() <= tolerance; }

inline QImage draw(const views::View& v, QSizeF size, double scale = 2, const views::Environment& env = {})
{
    return views::render(v, size, scale, env);
}

// The number of pixels with any ink.
inline int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    }
    return n;
}

// A mean colour, 0…255 a channel.
struct MeanColour {
    double red = 0, green = 0, blue = 0;

    double grey() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
    // The largest difference of one channel.
    double distance(const MeanColour& o) const
    {
        return std::max({std::abs(red - o.red), std::abs(green - o.green), std::abs(blue - o.blue)});
    }
};

// The mean colour of the pixels of an image (drawn at any scale) whose centres, in points, pass `inside`.
inline MeanColour meanColour(const QImage& image, const std::function<bool(QPointF)>& inside)
{
    const double s = image.devicePixelRatio();
    MeanColour m;
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inside(QPointF((x + 0.5) / s, (y + 0.5) / s))) continue;
            const QColor c = image.pixelColor(x, y);
            m.red += c.red();
            m.green += c.green();
            m.blue += c.blue();
            ++n;
        }
    }
    if (n == 0) return m;
    m.red /= n;
    m.green /= n;
    m.blue /= n;
    return m;
}

// The folder drawing sheets are written to, in the build folder.
inline QString sheetsDir()
{
    const QString dir = QDir::cleanPath(QStringLiteral(ORVO_TEST_BINARY_DIR "/../sheets"));
    QDir().mkpath(dir);
    return dir;
}

}  // namespace recordtest

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << "rgba(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
}
QT_END_NAMESPACE
