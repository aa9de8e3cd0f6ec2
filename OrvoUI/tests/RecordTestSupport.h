#pragma once
// Rendering and pixel helpers for the record and platter tests.

#include <Render.h>
#include <View.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdlib>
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
