#pragma once
// Reading rendered previews the way a person looks at them: the colour at a point given in points,
// and how much of an area or a line is of some colour.

#include <Render.h>
#include <View.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <vector>

namespace buildertest {

// The un-premultiplied colour at a point in points of an image drawn at its device pixel ratio.
inline QColor colorAt(const QImage& image, QPointF at)
{
    const double s = image.devicePixelRatio();
    const QPoint p(int(at.x() * s), int(at.y() * s));
    if (!image.rect().contains(p)) return QColor(0, 0, 0, 0);
    return image.pixelColor(p);
}

using PixelTest = std::function<bool(const QColor&)>;

// The share of the pixels of `area` (points) that pass.
inline double shareIn(const QImage& image, const QRectF& area, const PixelTest& test)
{
    const double s = image.devicePixelRatio();
    const QRect px = QRectF(area.topLeft() * s, area.size() * s).toAlignedRect().intersected(image.rect());
    if (px.isEmpty()) return 0;
    int hits = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (test(image.pixelColor(x, y))) ++hits;
    return double(hits) / double(px.width() * px.height());
}

inline bool anyIn(const QImage& image, const QRectF& area, const PixelTest& test) { return shareIn(image, area, test) > 0; }

inline PixelTest near(const QColor& c, int tolerance = 40, int minAlpha = 200)
{
    return [c, tolerance, minAlpha](const QColor& p) {
        return p.alpha() >= minAlpha && std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
               std::abs(p.blue() - c.blue()) <= tolerance;
    };
}
inline PixelTest whiteish(int minAlpha = 150)
{
    return [minAlpha](const QColor& p) { return p.alpha() >= minAlpha && p.red() > 200 && p.green() > 200 && p.blue() > 200; };
}
inline PixelTest visible(int minAlpha = 30)
{
    return [minAlpha](const QColor& p) { return p.alpha() >= minAlpha; };
}

// The leftmost and rightmost columns (points) along a row where a pixel passes; {-1, -1} when none.
inline std::pair<double, double> extentAlong(const QImage& image, double y, const PixelTest& test)
{
    const double s = image.devicePixelRatio();
    const int row = int(y * s);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (!test(image.pixelColor(x, row))) continue;
        if (first < 0) first = x;
        last = x;
    }
    if (first < 0) return {-1, -1};
    return {first / s, (last + 1) / s};
}

// Pictures side by side on a dark board, each at its scale, for a person to look at.
inline QImage sheetOf(const std::vector<QImage>& pictures, int gap = 16)
{
    int w = gap, h = 0;
    for (const auto& p : pictures) {
        w += p.width() + gap;
        h = std::max(h, p.height());
    }
    QImage sheet(w, h + 2 * gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(48, 48, 52));
    QPainter painter(&sheet);
    int x = gap;
    for (auto p : pictures) {
        p.setDevicePixelRatio(1);
        painter.drawImage(x, gap, p);
        x += p.width() + gap;
    }
    return sheet;
}

}  // namespace buildertest
